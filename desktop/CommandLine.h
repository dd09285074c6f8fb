#pragma once

#include <optional>
#include <string>
#include <vector>

namespace desktop {

// What the command line asks of one run of the desktop program.
struct Options {
    int width = 540;
    int height = 810;
    std::string dataDir;  // empty: the user's data folder
    std::string assetDir;
    std::optional<long> seed;
    bool headless = false;
    std::string scriptFile;  // "-" reads commands from standard input
    std::string recordFile;
    std::string replayFile;
    bool dump = false;
    bool mute = false;
    bool verbose = false;
    bool help = false;
    bool demo = false;  // the engine demo instead of the game
    int frames = 0;     // > 0: stop after that many frames
    std::string shotFile;
    std::string shotDir;
    std::string picturesDir;  // empty: under the data folder when headless or driven, else the user's
};

struct ParsedCommandLine {
    Options options;
    std::string error;  // empty when the command line is usable
};

// Reads argv[1..]; every flag may be given as "--flag VALUE" or "--flag=VALUE".
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);
ParsedCommandLine parseCommandLine(int argc, char** argv);

// The text printed by --help.
std::string helpText();

}  // namespace desktop
