#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "desktop/ScriptCommand.h"

namespace engine {
class App;
class Node;
}  // namespace engine

namespace desktop {

class HostOverlay;
class InputRouter;

// Runs script commands against a running game: touches and the back key go through engine::InputDriver,
// the tests' own driver, into the App's input router, where the host's screens take them first and a
// recording sees them; host commands go through the desktop's InputRouter. Time passes through
// `stepFrame`, and paths, dumps and expectations read the running scene.
class ScriptRunner {
public:
    struct Environment {
        engine::App* app = nullptr;
        InputRouter* input = nullptr;
        HostOverlay* overlay = nullptr;  // may be null
        // Runs one frame; false when the program must stop (window closed, frame limit reached).
        std::function<bool()> stepFrame;
        // Folder for relative shot names ("" = the current folder).
        std::string shotDir;
        // Where dumps without a file go; also "shot FILE" lines when announceShots is set.
        std::ostream* out = nullptr;
        bool announceShots = false;
    };

    struct Result {
        bool ok = true;
        bool stop = false;  // quit, or the program is closing
        std::string error;  // without the line number
    };

    explicit ScriptRunner(Environment env);

    // Parses and runs one line; blank and comment lines do nothing.
    Result runLine(const std::string& line, int lineNumber);
    Result execute(const ScriptCommand& command);

    // A whole script: every line is parsed before the first runs, so a malformed line stops the run
    // before anything happens. Errors go to stderr as "NAME:LINE: reason". Returns the exit status.
    int runText(const std::string& text, const std::string& name);
    int runFile(const std::string& path);
    // Commands as they arrive on `in` (the "--script -" protocol): after each, one flushed line on
    // `replies`: "ok N" or "error N: reason". Ends at the end of input or on quit. Returns 0.
    int runInteractive(std::istream& in, std::ostream& replies);

    // The reply line of the "--script -" protocol for one command.
    static std::string replyLine(const Result& result, int lineNumber);

    // The file a relative shot name goes to.
    std::string shotPath(const std::string& name) const;

    // The properties `expect` knows.
    static std::vector<std::string> expectProperties();
    // Whether a property value (as the dump shows it) equals the text of an expectation. Numbers
    // agree within 0.01; arrays may be written "[1, 2]", "1,2" or "1 2"; strings need no quotes.
    static bool valueMatches(const std::string& actualJson, const std::string& expected);

private:
    Result touch(const ScriptCommand& command);
    Result expect(const ScriptCommand& command);
    Result dump(const ScriptCommand& command);
    bool frames(int count);
    void syncOverlay();

    Environment m_env;
};

}  // namespace desktop
