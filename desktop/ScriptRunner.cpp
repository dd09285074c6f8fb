/*
 * Carries out parsed script commands against a running game and reports each as a Result. Scripts
 * come as a file or text, parsed whole before the first command runs, or line by line from a
 * stream; both ways end in execute(), which does the simple verbs itself and hands the rest to
 * touch(), dump() and expect(). This code steps frames only in frames(), used by wait and drag, so
 * a script needs a wait to let time pass between other commands. `ok` and `stop` are separate: a
 * quit or a closing program ends the run without being an error.
 */
#include "desktop/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "desktop/HostOverlay.h"
#include "desktop/InputRouter.h"
#include "desktop/Screenshot.h"
#include "engine/app/App.h"
#include "engine/app/InputDriver.h"
#include "engine/app/SceneDump.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/NodeQuery.h"
#include "engine/scene/Scene.h"

namespace desktop {
namespace {

using Json = nlohmann::json;
using Verb = ScriptCommand::Verb;

// A failure does not set `stop`: runText() ends on it by itself, while runInteractive() replies
// and reads on.
ScriptRunner::Result failure(std::string reason) { return {false, false, std::move(reason)}; }

std::string trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// "1, 2", "1 2" or "[1 2]" as a JSON array (a single number as a number); nothing otherwise.
std::optional<Json> numberList(const std::string& text) {
    std::string cleaned = trim(text);
    if (cleaned.size() >= 2 && cleaned.front() == '[' && cleaned.back() == ']') {
        cleaned = cleaned.substr(1, cleaned.size() - 2);
    }
    for (char& c : cleaned) {
        if (c == ',') c = ' ';
    }
    std::istringstream in(cleaned);
    Json list = Json::array();
    for (std::string word; in >> word;) {
        try {
            size_t used = 0;
            const double value = std::stod(word, &used);
            if (used != word.size()) return std::nullopt;
            list.push_back(value);
        } catch (...) {
            return std::nullopt;
        }
    }
    if (list.empty()) return std::nullopt;
    if (list.size() == 1) return list[0];
    return list;
}

// `expectedText` is the expectation as written. A string property is compared with it when the
// text was read as something else: a label "007" against 007 (not JSON, so numberList() makes it
// 7) still matches by its characters. Other mixed kinds do not match, and neither does a null or
// an object.
bool same(const Json& actual, const Json& expected, const std::string& expectedText) {
    if (actual.is_number() && expected.is_number()) {
        // The small extra lets a difference of 0.01 pass when binary rounding puts it just above,
        // as with 0.51 against 0.5.
        return std::fabs(actual.get<double>() - expected.get<double>()) <= 0.01 + 1e-9;
    }
    if (actual.is_boolean() && expected.is_boolean()) return actual.get<bool>() == expected.get<bool>();
    if (actual.is_array() && expected.is_array()) {
        if (actual.size() != expected.size()) return false;
        for (size_t i = 0; i < actual.size(); ++i) {
            if (!same(actual[i], expected[i], expected[i].dump())) return false;
        }
        return true;
    }
    if (actual.is_string()) {
        if (expected.is_string()) return actual.get<std::string>() == expected.get<std::string>();
        return actual.get<std::string>() == trim(expectedText);
    }
    return false;
}

}  // namespace

ScriptRunner::ScriptRunner(Environment env) : m_env(std::move(env)) {}

std::vector<std::string> ScriptRunner::expectProperties() {
    return {"name",  "tag",      "type",    "visible", "opacity",  "color", "position", "box",
            "scale", "rotation", "picture", "z",       "children", "count", "text"};
}

// The expectation is tried as JSON first, then as a list of numbers, and last as plain text. So
// true is a boolean, [1, 2] and 1 2 are both arrays, and Main menu becomes a string. An actual
// value that is not JSON matches nothing.
bool ScriptRunner::valueMatches(const std::string& actualJson, const std::string& expected) {
    Json actual;
    try {
        actual = Json::parse(actualJson);
    } catch (...) {
        return false;
    }
    Json wanted;
    try {
        wanted = Json::parse(expected);
    } catch (...) {
        if (std::optional<Json> list = numberList(expected)) {
            wanted = *list;
        } else {
            wanted = trim(expected);
        }
    }
    if (same(actual, wanted, expected)) return true;
    // "1 2" is not JSON but may still mean an array.
    if (actual.is_array() && !wanted.is_array()) {
        if (std::optional<Json> list = numberList(expected)) return same(actual, *list, expected);
    }
    return false;
}

std::string ScriptRunner::replyLine(const Result& result, int lineNumber) {
    if (result.ok) return "ok " + std::to_string(lineNumber);
    return "error " + std::to_string(lineNumber) + ": " + result.error;
}

std::string ScriptRunner::shotPath(const std::string& name) const {
    if (name.empty() || name.front() == '/' || m_env.shotDir.empty()) return name;
    std::string dir = m_env.shotDir;
    if (dir.back() != '/') dir += '/';
    return dir + name;
}

void ScriptRunner::syncOverlay() {
    if (m_env.overlay) m_env.overlay->sync();
}

// Stops at the first frame that asks to end; an unset stepFrame counts as that. A count of 0 steps
// nothing and succeeds.
bool ScriptRunner::frames(int count) {
    for (int i = 0; i < count; ++i) {
        if (!m_env.stepFrame || !m_env.stepFrame()) return false;
    }
    return true;
}

ScriptRunner::Result ScriptRunner::runLine(const std::string& line, int lineNumber) {
    std::string error;
    std::optional<ScriptCommand> command = ScriptCommand::parse(line, lineNumber, &error);
    // parse() leaves `error` empty for blank and comment lines, which therefore count as success.
    if (!command) return error.empty() ? Result{} : failure(error);
    return execute(*command);
}

ScriptRunner::Result ScriptRunner::execute(const ScriptCommand& command) {
    // `app` and `input` must be set, as they are used without a check; the overlay, the output
    // stream and stepFrame may be missing.
    engine::App& app = *m_env.app;
    const engine::App::Scope scope(app);
    InputRouter& input = *m_env.input;
    switch (command.verb) {
        case Verb::Wait: {
            // At 60 steps a second, 0.5 s gives 30 frames, and less than half a step gives none.
            // parse() limits a wait to a day, 5184000 frames, which fits an int.
            const int count = static_cast<int>(std::lround(command.seconds / engine::App::kFixedStep));
            if (!frames(count)) return {true, true, {}};
            return {};
        }
        case Verb::Tap:
        case Verb::Down:
        case Verb::Move:
        case Verb::Up:
        case Verb::Drag: return touch(command);
        case Verb::Back: engine::InputDriver(app).back(); return {};
        case Verb::Host: {
            std::string error;
            if (!input.apply(InputEvent::hostCommand(command.name), &error)) return failure(error);
            return {};
        }
        case Verb::Shot: {
            // The overlay is synced before the scene is drawn, as it also is before touches, dumps
            // and expectations use the scene.
            syncOverlay();
            const std::string path = shotPath(command.name);
            std::string error;
            if (!Screenshot::save(app, path, &error)) return failure(error);
            // Printed only after the save succeeded, with the shot folder already in the path;
            // endl flushes, so a program reading the output sees it at once.
            if (m_env.announceShots && m_env.out) *m_env.out << "shot " << path << std::endl;
            return {};
        }
        case Verb::Dump: return dump(command);
        case Verb::Expect: return expect(command);
        case Verb::Quit: return {true, true, {}};
    }
    return failure("unknown command");
}

// Touches go through the same driver as the tests' touches, into the App's input router, where the
// host's screens stand in front of the game and the recorder listens.
ScriptRunner::Result ScriptRunner::touch(const ScriptCommand& command) {
    engine::InputDriver driver(*m_env.app);
    syncOverlay();
    auto resolve = [&](const std::string& path, engine::Vec2 point,
                       std::string& error) -> std::optional<engine::Vec2> {
        if (path.empty()) return point;
        return driver.pointOf(path, &error);
    };
    std::string error;
    std::optional<engine::Vec2> at = resolve(command.path, command.point, error);
    if (!at) return failure(error);
    switch (command.verb) {
        case Verb::Tap: driver.tap(*at, command.id); return {};
        case Verb::Down: driver.down(*at, command.id); return {};
        case Verb::Move: driver.move(*at, command.id); return {};
        case Verb::Up: driver.up(*at, command.id); return {};
        case Verb::Drag: {
            // Both ends are looked up before the finger goes down.
            std::optional<engine::Vec2> to = resolve(command.path2, command.point2, error);
            if (!to) return failure(error);
            driver.down(*at, command.id);
            // A frame runs before each move, so the down gets a frame of its own, and the up
            // follows the last move with no frame between. When the program closes during the
            // drag, the command returns without an up.
            for (engine::Vec2 p : engine::InputDriver::dragPoints(*at, *to, command.seconds)) {
                if (!frames(1)) return {true, true, {}};
                driver.move(p, command.id);
            }
            driver.up(*to, command.id);
            return {};
        }
        default: return failure("not a touch command");
    }
}

ScriptRunner::Result ScriptRunner::dump(const ScriptCommand& command) {
    syncOverlay();
    engine::Scene* scene = m_env.app->getRunningScene();
    if (!scene) return failure("no running scene to dump");
    if (command.name.empty() || command.name == "-") {
        // The indent is 2 for reading and -1 for '-', which keeps the tree on one line. Without an
        // output stream the dump succeeds and writes nothing.
        if (m_env.out)
            *m_env.out << engine::SceneDump::toText(*scene, command.name == "-" ? -1 : 2) << std::endl;
        return {};
    }
    std::ofstream file(command.name, std::ios::out | std::ios::trunc);
    if (!file) return failure("cannot write " + command.name);
    file << engine::SceneDump::toText(*scene, 2) << "\n";
    // The stream buffers, so a full disk may show only when it is flushed.
    if (!file.flush()) return failure("cannot write " + command.name);
    return {};
}

ScriptRunner::Result ScriptRunner::expect(const ScriptCommand& command) {
    syncOverlay();
    engine::Scene* scene = m_env.app->getRunningScene();
    if (!scene) return failure("no running scene");
    const std::vector<std::string> known = expectProperties();
    if (std::find(known.begin(), known.end(), command.property) == known.end()) {
        std::string list;
        for (const std::string& p : known) list += (list.empty() ? "" : ", ") + p;
        return failure("unknown property '" + command.property + "' (known: " + list + ")");
    }
    std::string actual;
    std::string error;
    if (command.property == "count") {
        // No matches without an error count as 0, so "expect PATH count 0" can state that a node
        // is absent; the other properties fail without a node.
        std::vector<engine::Node*> matches = engine::findNodes(*scene, command.path, &error);
        if (!error.empty()) return failure(error);
        actual = std::to_string(matches.size());
    } else {
        engine::Node* node = engine::InputDriver(*m_env.app).find(command.path, &error);
        if (!node) return failure(error);
        if (command.property == "children") {
            actual = std::to_string(node->getChildrenCount());
        } else if (command.property == "text") {
            const auto* label = dynamic_cast<const engine::Label*>(node);
            if (!label)
                return failure(command.path + " is a " + node->getTypeName() +
                               ", not a label: it has no text");
            // Dumping adds the quotes and escapes that valueMatches() needs to parse the text. It
            // also keeps digits as text: a label "05" does not match 5.
            actual = Json(label->getString()).dump();
        } else {
            actual = engine::SceneDump::toJson(*node, false)[command.property].dump();
        }
    }
    if (!valueMatches(actual, command.value)) {
        return failure("expect " + command.path + " " + command.property + ": expected " + command.value +
                       ", got " + actual);
    }
    return {};
}

// The first pass logs each malformed line and returns 2 if there was one; the second returns 1 at
// the first failed command. Reaching the end and a stop both give 0.
int ScriptRunner::runText(const std::string& text, const std::string& name) {
    std::vector<ScriptCommand> commands;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    bool malformed = false;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::string error;
        std::optional<ScriptCommand> command = ScriptCommand::parse(line, lineNumber, &error);
        if (command) {
            commands.push_back(*command);
        } else if (!error.empty()) {
            engine::logError(name, ":", lineNumber, ": ", error);
            malformed = true;
        }
    }
    if (malformed) return 2;
    for (const ScriptCommand& command : commands) {
        const Result result = execute(command);
        if (!result.ok) {
            // Blank and comment lines are not in the list, so the number comes from the command,
            // not from its index.
            engine::logError(name, ":", command.line, ": ", result.error);
            return 1;
        }
        if (result.stop) break;
    }
    return 0;
}

int ScriptRunner::runFile(const std::string& path) {
    std::error_code ec;
    // On Linux a folder can be opened as a stream and then yields no text, which would pass as an
    // empty script with status 0.
    if (std::filesystem::is_directory(path, ec)) {
        engine::logError("cannot read the script ", path, ": it is a folder");
        return 2;
    }
    std::ifstream file(path);
    if (!file) {
        engine::logError("cannot read the script ", path);
        return 2;
    }
    std::stringstream text;
    text << file.rdbuf();
    return runText(text.str(), path);
}

// A failed line is answered and the loop goes on. Blank lines get an "ok" too, so replies pair up
// with lines, and a quit is answered before the loop ends.
int ScriptRunner::runInteractive(std::istream& in, std::ostream& replies) {
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        const Result result = runLine(line, lineNumber);
        replies << replyLine(result, lineNumber) << std::endl;
        if (result.stop) break;
    }
    return 0;
}

}  // namespace desktop
