/*
 * Tests the script that polices which folders may include which. Each case writes a small source
 * tree into a temporary folder, the common base first and the planted files on top, then runs the
 * script on it through a shell. The exit status and the joined output come back in a Result: a
 * good tree must give 0 and silence, a bad one 1 and a line for each planted fault.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TempFolder.h"

namespace {

struct Result {
    // Stays -1 when the shell could not be started or did not exit normally, which matches neither
    // the 0 nor the 1 the cases expect.
    int status = -1;
    std::string output;
};

// Runs scripts/check-includes over `root` and collects its exit status and everything it printed.
Result checkIncludes(const std::string& root) {
    // The quotes keep a root with spaces in one piece, and 2>&1 brings the script's error messages
    // into the same pipe as its normal output.
    const std::string command = std::string(KIVO_SOURCE_DIR) + "/scripts/check-includes '" + root + "' 2>&1";
    Result result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    // A line longer than the buffer arrives in several pieces, which the appending joins again.
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
    // Reading to the end comes first, so the script is not cut off while it still writes. pclose
    // then waits for it and returns a wait status, from which the exit code has to be unpacked.
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

using Files = std::vector<std::pair<std::string, std::string>>;

void writeTree(const kivo::test::TempFolder& folder, const Files& files) {
    for (const auto& [path, text] : files) {
        const std::filesystem::path file = folder / path;
        // An output stream creates a file but no folders, so the parents must exist first.
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the script runs. A path written twice keeps the later text.
        std::ofstream(file) << text;
    }
}

}  // namespace

// Each case plants one tree; a failing one must name the file, the line and the include.
TEST(IncludeRulesTest, EachRuleFailsOnAPlantedViolationAndNamesIt) {
    // Present in every tree: a game whose folders form a diamond, which is no cycle.
    const Files base = {
        {"engine/scene/Node.h", "#pragma once\n#include <memory>\n"},
        {"game/core/KivoSingleton.h", "#pragma once\n#include \"engine/scene/Node.h\"\n"},
        {"game/fx/Sound.h", "#pragma once\n#include \"game/core/KivoSingleton.h\"\n"},
        {"game/ui/View.h",
         "#pragma once\n#include \"game/fx/Sound.h\"\n#include \"game/core/KivoSingleton.h\"\n"},
        {"game/app/Main.cpp", "#include \"game/ui/View.h\"\n#include \"game/fx/Sound.h\"\n"},
        {"game/steps/care/Tool.cpp", "#include \"game/steps/beauty/Face.h\"\n"},
        {"game/steps/beauty/Face.h", "#pragma once\n#include \"game/ui/View.h\"\n"},
        {"desktop/Window.cpp", "#include <SDL2/SDL.h>\n#include \"game/app/Main.h\"\n"},
    };
    struct Case {
        const char* name;
        Files planted;
        // Lines the report must hold (a cycle may be reported from any of its folders); none: a pass.
        std::vector<std::string> expected;
    };
    // The script goes by the path in the include text: the base tree passes although it has no
    // game/app/Main.h. Folders below steps count separately, so care and beauty are two stations
    // of the last cycle, ui to steps/care to steps/beauty to ui. The planted file there adds just
    // the first link; the base tree supplies the other two.
    const Case cases[] = {
        {"the tree as it is", {}, {}},
        {"a commented-out include is no include",
         {{"engine/scene/Sprite.cpp", "// #include \"game/app/Main.h\"\n"}},
         {}},
        {"engine includes game",
         {{"engine/scene/Sprite.cpp", "#include <vector>\n#include \"game/ui/View.h\"\n"}},
         {"engine/scene/Sprite.cpp:2: engine/ must not include game/ui/View.h"}},
        {"engine includes desktop",
         {{"engine/app/App.h", "#pragma once\n  #  include \"desktop/Window.h\"\n"}},
         {"engine/app/App.h:2: engine/ must not include desktop/Window.h"}},
        {"game includes desktop",
         {{"game/host/Host.cpp", "#include \"desktop/HostSimulator.h\"\n"}},
         {"game/host/Host.cpp:1: game/ must not include desktop/HostSimulator.h"}},
        {"game includes backend headers",
         {{"game/minigames/Bottles.cpp",
           "#include <SDL2/SDL.h>\n#include <SDL.h>\n#include \"SDL_mixer.h\"\n#include <sqlite3.h>\n"
           "#include <cairo.h>\n#include <pugixml.hpp>\n#include <box2d/box2d.h>\n#include "
           "<Box2D/Box2D.h>\n"}},
         {"game/minigames/Bottles.cpp:1: game/ must not include the backend header SDL2/SDL.h",
          "game/minigames/Bottles.cpp:2: game/ must not include the backend header SDL.h",
          "game/minigames/Bottles.cpp:3: game/ must not include the backend header SDL_mixer.h",
          "game/minigames/Bottles.cpp:4: game/ must not include the backend header sqlite3.h",
          "game/minigames/Bottles.cpp:5: game/ must not include the backend header cairo.h",
          "game/minigames/Bottles.cpp:6: game/ must not include the backend header pugixml.hpp",
          "game/minigames/Bottles.cpp:7: game/ must not include the backend header box2d/box2d.h",
          "game/minigames/Bottles.cpp:8: game/ must not include the backend header Box2D/Box2D.h"}},
        {"core includes the game above it",
         {{"game/core/KivoScene.h", "#pragma once\n#include \"game/app/Main.h\"\n"}},
         {"game/core/KivoScene.h:2: game/core/ must not include game/app/Main.h"}},
        {"two folders include each other",
         {{"game/fx/Sound.cpp", "#include \"game/fx/Sound.h\"\n#include \"game/ui/View.h\"\n"}},
         {"game/ folders include each other in a cycle: ",
          "  fx -> ui: game/fx/Sound.cpp:2 includes game/ui/View.h",
          "  ui -> fx: game/ui/View.h:2 includes game/fx/Sound.h"}},
        {"a cycle through a nested folder",
         {{"game/ui/List.cpp", "#include \"game/steps/care/Tool.h\"\n"}},
         {"game/ folders include each other in a cycle: ",
          "  ui -> steps/care: game/ui/List.cpp:1 includes game/steps/care/Tool.h",
          "  steps/care -> steps/beauty: game/steps/care/Tool.cpp:1 includes game/steps/beauty/Face.h",
          "  steps/beauty -> ui: game/steps/beauty/Face.h:2 includes game/ui/View.h"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so a planted fault cannot reach the cases after it.
        kivo::test::TempFolder folder("kivo-includes");
        writeTree(folder, base);
        writeTree(folder, c.planted);
        const Result result = checkIncludes(folder.path());
        if (c.expected.empty()) {
            EXPECT_EQ(result.status, 0);
            // A passing run must also print nothing, so a warning with status 0 would fail here.
            EXPECT_EQ(result.output, "");
            continue;
        }
        // The expected lines are looked up as parts of the output, and more may be printed. That
        // is needed where one include breaks two rules: core including app also closes a cycle, as
        // app includes ui and ui includes core.
        EXPECT_EQ(result.status, 1) << result.output;
        for (const std::string& line : c.expected)
            EXPECT_NE(result.output.find(line), std::string::npos) << line << "\nin:\n" << result.output;
    }
}
