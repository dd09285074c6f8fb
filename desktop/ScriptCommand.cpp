/*
 * Turns one line of script text into a ScriptCommand without touching the game. parse() drops
 * blank and comment lines, splits the rest with splitScriptWords(), looks the first word up in
 * verbs() and lets a switch check the arguments and fill in the fields. The quoted flags run
 * beside the words by index, since they decide whether a word may be read as a number. No command
 * comes back both for a line with nothing to do and for a malformed one; callers tell them apart
 * by whether `error` is empty.
 */
#include "desktop/ScriptCommand.h"

#include <cmath>
#include <limits>
#include <map>

namespace desktop {
namespace {

using Verb = ScriptCommand::Verb;

// The map keeps the names sorted, so verbNames() lists them alphabetically. A new verb needs an
// entry here and a case in parse().
const std::map<std::string, Verb>& verbs() {
    static const std::map<std::string, Verb> table = {
        {"wait", Verb::Wait}, {"tap", Verb::Tap},   {"down", Verb::Down},     {"move", Verb::Move},
        {"up", Verb::Up},     {"drag", Verb::Drag}, {"back", Verb::Back},     {"host", Verb::Host},
        {"shot", Verb::Shot}, {"dump", Verb::Dump}, {"expect", Verb::Expect}, {"quit", Verb::Quit},
    };
    return table;
}

// The whole word has to be used up: "12px" stops after 2 of 4 characters and is refused. stod
// throws on text that is no number or is out of range, but reads "inf" and "nan", which isfinite
// turns away. `out` may be changed even when the answer is false.
bool toNumber(const std::string& word, double& out) {
    if (word.empty()) return false;
    try {
        size_t used = 0;
        out = std::stod(word, &used);
        return used == word.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// Goes through double, so "3" and "3.0" both give 3, while 2.5, -1 and 1001 are refused. `out` is
// written only on success.
bool toId(const std::string& word, int& out) {
    double value = 0.0;
    if (!toNumber(word, value) || value < 0 || value > 1000 || value != std::floor(value)) return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

// A quote counts only at the start of a word and cannot be escaped: a"b stays one plain word, and
// "a b"c gives the two words a b and c. When a quote is left open, `words` still holds the words
// before it.
bool splitScriptWords(const std::string& line, std::vector<std::string>& words, std::vector<bool>* quoted) {
    words.clear();
    if (quoted) quoted->clear();
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        std::string word;
        bool isQuoted = false;
        if (c == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos) return false;
            word = line.substr(i + 1, close - i - 1);
            isQuoted = true;
            i = close + 1;
        } else {
            const size_t end = line.find_first_of(" \t\r\n", i);
            word = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end == std::string::npos ? line.size() : end;
        }
        words.push_back(word);
        if (quoted) quoted->push_back(isQuoted);
    }
    return true;
}

std::string ScriptCommand::verbNames() {
    std::string names;
    for (const auto& [name, verb] : verbs()) names += (names.empty() ? "" : ", ") + name;
    return names;
}

std::optional<ScriptCommand> ScriptCommand::parse(const std::string& line, int lineNumber,
                                                  std::string* error) {
    auto fail = [&](const std::string& reason) -> std::optional<ScriptCommand> {
        if (error) *error = reason;
        return std::nullopt;
    };
    if (error) error->clear();
    const size_t first = line.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || line[first] == '#') return std::nullopt;

    std::vector<std::string> words;
    std::vector<bool> quoted;
    if (!splitScriptWords(line, words, &quoted)) return fail("a quote is not closed");
    // words[0] exists because a non-blank character was found above. A quoted first word is
    // refused even when it spells a verb.
    const auto found = verbs().find(words[0]);
    if (found == verbs().end() || quoted[0]) {
        return fail("unknown command '" + words[0] + "' (commands: " + verbNames() + ")");
    }
    ScriptCommand cmd;
    cmd.verb = found->second;
    cmd.line = lineNumber;
    const std::string& verb = words[0];
    const size_t args = words.size() - 1;
    auto isNumber = [&](size_t i) {
        double v = 0.0;
        return i < words.size() && !quoted[i] && toNumber(words[i], v);
    };
    // A point's coordinates become floats, so they must lie within a float's range.
    auto isCoordinate = [&](size_t i) {
        double v = 0.0;
        return i < words.size() && !quoted[i] && toNumber(words[i], v) &&
               std::fabs(v) <= std::numeric_limits<float>::max();
    };
    auto isSeconds = [&](size_t i) {
        double v = 0.0;
        return i < words.size() && !quoted[i] && toNumber(words[i], v) && v >= 0 && v <= kMaxSeconds;
    };
    const std::string secondsRange = ">= 0 and <= " + std::to_string(static_cast<int>(kMaxSeconds));
    auto number = [&](size_t i) {
        double v = 0.0;
        toNumber(words[i], v);
        return v;
    };
    auto pointAt = [&](size_t i) {
        return engine::Vec2(static_cast<float>(number(i)), static_cast<float>(number(i + 1)));
    };

    // A quoted "" would leave a touch target empty, which reads as the point (0, 0).
    const bool touches = cmd.verb == Verb::Tap || cmd.verb == Verb::Down || cmd.verb == Verb::Move ||
                         cmd.verb == Verb::Up || cmd.verb == Verb::Drag;
    // Other empty words pass, such as expect's value, which may be "" to match an empty text.
    for (size_t i = 1; i < words.size(); ++i) {
        if (words[i].empty() && (touches || (cmd.verb == Verb::Expect && i == 1)))
            return fail("an empty path names no node");
    }

    switch (cmd.verb) {
        case Verb::Wait:
            if (args != 1 || !isSeconds(1)) return fail("'wait' wants a number of seconds " + secondsRange);
            cmd.seconds = number(1);
            return cmd;
        case Verb::Tap:
        case Verb::Down:
        case Verb::Move:
        case Verb::Up: {
            // Only the phase verbs take a finger ID; a tap keeps id 0. The argument limits below
            // are one higher for the others.
            const bool withId = cmd.verb != Verb::Tap;
            const std::string usage =
                withId ? "'" + verb + "' wants X Y [ID] or PATH [ID]" : "'tap' wants X Y or PATH";
            if (args >= 2 && isCoordinate(1) && isCoordinate(2)) {
                if (args > (withId ? 3u : 2u)) return fail(usage);
                cmd.point = pointAt(1);
                if (args == 3 && !toId(words[3], cmd.id))
                    return fail("finger ID must be a whole number 0..1000");
                return cmd;
            }
            // A number without a usable partner is not taken as a path: "tap 5" and "tap 1e39 5"
            // (beyond a float) end in the usage message. "down menu 3" is the path menu with
            // finger 3.
            if (args >= 1 && !isNumber(1)) {
                if (args > (withId ? 2u : 1u)) return fail(usage);
                cmd.path = words[1];
                if (args == 2 && !toId(words[2], cmd.id))
                    return fail("finger ID must be a whole number 0..1000");
                return cmd;
            }
            return fail(usage);
        }
        case Verb::Drag: {
            const std::string usage = "'drag' wants PATH PATH [SECONDS] or X Y X Y [SECONDS]";
            cmd.seconds = 0.5;
            // "drag 1 2 3 4 2" goes from (1, 2) to (3, 4) in 2 seconds; "drag a b 2" falls through
            // to the paths.
            if (args >= 4 && isCoordinate(1) && isCoordinate(2) && isCoordinate(3) && isCoordinate(4)) {
                if (args > 5) return fail(usage);
                cmd.point = pointAt(1);
                cmd.point2 = pointAt(3);
                if (args == 5) {
                    if (!isSeconds(5)) return fail("drag seconds must be a number " + secondsRange);
                    cmd.seconds = number(5);
                }
                return cmd;
            }
            // Both ends must be of the same kind, so "drag menu 5 6" gets the usage message.
            if (args >= 2 && !isNumber(1) && !isNumber(2)) {
                if (args > 3) return fail(usage);
                cmd.path = words[1];
                cmd.path2 = words[2];
                if (args == 3) {
                    if (!isSeconds(3)) return fail("drag seconds must be a number " + secondsRange);
                    cmd.seconds = number(3);
                }
                return cmd;
            }
            return fail(usage);
        }
        case Verb::Back:
        case Verb::Quit:
            if (args != 0) return fail("'" + verb + "' takes nothing");
            return cmd;
        case Verb::Host:
            if (args != 1) return fail("'host' wants one event name");
            cmd.name = words[1];
            return cmd;
        case Verb::Shot:
            if (args != 1) return fail("'shot' wants one file name");
            cmd.name = words[1];
            // The size is checked first so that substr cannot start before the name. Five
            // characters leave at least one before the extension, so ".png" alone is refused.
            if (cmd.name.size() < 5 || cmd.name.substr(cmd.name.size() - 4) != ".png") {
                return fail("'shot' writes PNG pictures: the file name must end in .png");
            }
            return cmd;
        case Verb::Dump:
            if (args > 1) return fail("'dump' wants at most one file name ('-' for one line on stdout)");
            if (args == 1) cmd.name = words[1];
            return cmd;
        case Verb::Expect:
            if (args < 3) return fail("'expect' wants PATH PROPERTY VALUE");
            cmd.path = words[1];
            cmd.property = words[2];
            // Words are joined again with single blanks and without their quotes, so a position
            // may be written as two words: 10 20 gives "10 20".
            for (size_t i = 3; i < words.size(); ++i) cmd.value += (i > 3 ? " " : "") + words[i];
            return cmd;
    }
    return fail("unknown command '" + verb + "'");
}

}  // namespace desktop
