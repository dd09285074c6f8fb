#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace kivo::soak {

// Plays the game with a MonkeyPlayer through `kivo --headless --script -`, one seed a run, and
// judges the run: a crash (the program ended before its quit, or by a signal), a sanitizer report
// on stderr, or a hang (no answer to a command in time). A failing run is shortened to a script
// that still fails the same way, saved for replay with `kivo --headless --script FILE`.
struct SoakConfig {
    std::string kivo;    // the program (a sanitizer build)
    std::string assets;  // its compiled assets
    int width = 340;
    int height = 512;
    int events = 1000;
    int replyTimeoutMs = 30000;  // a command not answered in this time is a hang
    int shrinkSeconds = 120;     // time given to shortening one failure
    std::string outDir;          // data folders and reproduction scripts
};

struct SoakResult {
    uint64_t seed = 0;
    int events = 0;    // events played
    int lines = 0;     // script lines sent
    int restarts = 0;  // times the player left the game and it started again on its saved progress
    std::set<std::string> screens;
    std::string failure;       // "" when the run held; else "crash", "sanitizer" or "hang"
    std::string detail;        // the first lines of the report
    std::string reproduction;  // path of the shortened script ("" when none)
    int reproductionLines = 0;
};

SoakResult runMonkey(const SoakConfig& config, uint64_t seed);

// What a failure looks like in a run's end: "" for none, "crash", "sanitizer" or "hang".
std::string classifyEnd(int status, int signal, bool timedOut, const std::string& stderrText);

}  // namespace kivo::soak
