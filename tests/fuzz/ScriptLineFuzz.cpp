// Script lines: every line of the input is parsed as one command, and up to 16 commands that stay
// inside the run (no files written, waits of three frames at most, no leaving) are also run against
// the engine demo, so paths, expected values and touches are read and acted on as a script's are.
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

#include "desktop/DemoScene.h"
#include "desktop/DesktopSession.h"
#include "desktop/ScriptCommand.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

using Verb = desktop::ScriptCommand::Verb;

// One session for the whole run; its dumps go nowhere.
desktop::DesktopSession& session() {
    static std::ostringstream* sink = new std::ostringstream;
    static desktop::DesktopSession* instance = [] {
        desktop::DesktopSession::Config config;
        config.app.windowSize = engine::Size(180, 270);
        config.app.assetRoot = KIVO_FUZZ_ASSETS;
        config.app.mute = true;
        config.app.drawFrames = false;
        config.recordOnly = true;
        config.out = sink;
        auto* made = desktop::DesktopSession::create(config).release();  // lives as long as the process
        made->start(desktop::DemoScene::start);
        return made;
    }();
    sink->str({});
    return *instance;
}

bool staysInside(const desktop::ScriptCommand& command) {
    switch (command.verb) {
        case Verb::Shot:
        case Verb::Quit: return false;
        case Verb::Dump: return command.name == "-";
        // Leaving would end the session for every input after this one.
        case Verb::Host: return command.name != "exit-yes";
        case Verb::Wait:
        case Verb::Drag: return command.seconds <= 0.05;
        default: return true;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kivo::fuzz::quietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int lineNumber = 0;
    // Every line is parsed; the first few that can be are run, so an input stays quick.
    int runs = 0;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string line(text.substr(start, end - start));
        std::string error;
        const std::optional<desktop::ScriptCommand> command =
            desktop::ScriptCommand::parse(line, ++lineNumber, &error);
        if (command && runs < 16 && staysInside(*command)) {
            ++runs;
            (void)session().runner().execute(*command);
        }
        start = end + 1;
    }
    return 0;
}
