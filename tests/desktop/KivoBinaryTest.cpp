// The built program, driven from outside as other programs and `make run` drive it.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/resource/Image.h"
#include "tests/support/ChildProcess.h"
#include "tests/desktop/DesktopFixture.h"
#include "tests/support/LogCapture.h"

using kivo::test::ChildProcess;
using kivo::test::TempFolder;
using Json = nlohmann::json;

namespace {

// Each test starts the real executable as a child process and gives it a temporary folder for
// data, scripts and pictures. The environment is changed in the test process itself, for the child
// to inherit, and the tests judge exit status, output streams and files.
class KivoBinaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Pictures and progress of these runs stay in the temporary folder.
        setenv("HOME", dir.path().c_str(), 1);
        // These two would take precedence over HOME and lead the program out of the temporary
        // folder.
        unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_CONFIG_HOME");
    }

    // The engine demo in a small window by default: frames are cheap, and a later --size wins.
    std::vector<std::string> command(std::vector<std::string> extra, const std::string& data = "data") {
        // The order matters: --headless sits at index 1, and the tests that want a window erase
        // that element by position.
        std::vector<std::string> argv = {KIVO_BINARY,  "--headless", "--mute",   "--demo",
                                         "--size",     "180x270",    "--assets", KIVO_TEST_ASSETS,
                                         "--data-dir", dir / data};
        // The extra arguments come last so that a flag given twice, such as --assets or --size,
        // takes the test's value.
        argv.insert(argv.end(), extra.begin(), extra.end());
        return argv;
    }

    struct Run {
        int status = 0;
        std::string out;
        std::string err;
    };
    Run run(const std::vector<std::string>& argv) {
        ChildProcess child(argv);
        EXPECT_TRUE(child.started());
        Run r;
        r.status = child.finish(&r.out, &r.err);
        return r;
    }

    std::string write(const std::string& name, const std::string& text) {
        // The temporary stream is destroyed at the end of this statement, so the text is flushed
        // and the file closed before a child gets the path.
        std::ofstream(dir / name) << text;
        return dir / name;
    }

    // The first node named `name` in a dump, depth first.
    static const Json* findNode(const Json& node, const std::string& name) {
        // The result points into the JSON passed in, so that document has to stay alive and
        // unchanged while the pointer is used. A node that matches is returned before its children
        // are looked at.
        if (node.value("name", "") == name) return &node;
        // Indexing a const JSON object with an absent key is undefined, so leaves have to return
        // here.
        if (!node.contains("children")) return nullptr;
        for (const Json& child : node["children"]) {
            if (const Json* found = findNode(child, name)) return found;
        }
        return nullptr;
    }

    TempFolder dir{"kivo-desktop"};
};

// Each command line gets one closing reply, ok or error, with a running number. The test must read
// every reply in order, since a line left unread would be taken for the answer to the next
// command.
TEST_F(KivoBinaryTest, AnotherProgramDrivesTheGameStepByStep) {
    ChildProcess kivo(command({"--script", "-"}));
    ASSERT_TRUE(kivo.started());

    kivo.send("dump -");
    const Json before = Json::parse(kivo.readLine());
    ASSERT_EQ(kivo.readLine(), "ok 1");
    const Json* button = findNode(before, "button");
    ASSERT_NE(button, nullptr);
    // A box is x, y, width, height, and the tap goes to its middle: [60, 100, 40, 20] would give
    // 60 + 40 / 2 = 80 and 100 + 20 / 2 = 110.
    const Json& box = (*button)["box"];
    const double x = box[0].get<double>() + box[2].get<double>() / 2;
    const double y = box[1].get<double>() + box[3].get<double>() / 2;
    EXPECT_EQ((*findNode(before, "lamp"))["tag"], 0);

    kivo.send("tap " + std::to_string(x) + " " + std::to_string(y));
    EXPECT_EQ(kivo.readLine(), "ok 2");
    kivo.send("expect demo/lamp tag 1");
    EXPECT_EQ(kivo.readLine(), "ok 3");

    // No command pending: no time passes, however long the driver takes.
    kivo.send("dump -");
    const Json first = Json::parse(kivo.readLine());
    EXPECT_EQ(kivo.readLine(), "ok 4");
    // At 60 frames a second, 300 ms of running time would be 18 frames, in which the jumping ball
    // could move.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kivo.send("dump -");
    const Json second = Json::parse(kivo.readLine());
    EXPECT_EQ(kivo.readLine(), "ok 5");
    EXPECT_EQ((*findNode(first, "ball"))["box"], (*findNode(second, "ball"))["box"]);
    EXPECT_EQ((*findNode(second, "lamp"))["color"], Json::array({255, 210, 60}));

    kivo.send("wait 0.5");
    EXPECT_EQ(kivo.readLine(), "ok 6");
    kivo.send("dump -");
    const Json third = Json::parse(kivo.readLine());
    EXPECT_EQ(kivo.readLine(), "ok 7");
    EXPECT_NE((*findNode(first, "ball"))["box"], (*findNode(third, "ball"))["box"])
        << "the ball jumps while time runs";

    // A command that fails still uses up a number and leaves the session going: quit is answered
    // as 9 and the program exits with 0.
    kivo.send("tap nowhere");
    EXPECT_EQ(kivo.readLine(), "error 8: no node matches \"nowhere\"");
    kivo.send("quit");
    EXPECT_EQ(kivo.readLine(), "ok 9");
    EXPECT_FALSE(kivo.timedOut);
    EXPECT_EQ(kivo.finish(), 0);
}

// Status 0 means the run did what was asked, 1 that a command failed while the script ran, and 2
// that the run was refused before it began, for a bad flag, script or assets folder.
TEST_F(KivoBinaryTest, ScriptFilesAndFlagsEndWithTheirStatus) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* inOut;  // "" for no check
        const char* inErr;
    };
    const std::string good = write("good.script", "tap demo/button\nshot one.png\nexpect demo/lamp tag 1\n");
    const std::string failing =
        write("failing.script", "tap demo/button\nexpect demo/lamp tag 9\nshot never.png\n");
    const std::string malformed = write("malformed.script", "wait 1\ntap 1\n");
    const std::string missing = write("missing.script", "wait 0.1\ntap demo/nothing\n");
    // The order of the cases matters: the first one creates the shots folder, which later cases
    // use as a script that is a folder and as an assets folder with nothing compiled in it.
    const std::vector<Case> cases = {
        {"a script that holds", {"--script", good, "--shot-dir", dir / "shots"}, 0, "shot ", ""},
        {"a failing expect names the path and both values",
         {"--script", failing},
         1,
         "",
         "failing.script:2: expect demo/lamp tag: expected 9, got 1"},
        {"a malformed line names its line",
         {"--script", malformed},
         2,
         "",
         "malformed.script:2: 'tap' wants X Y or PATH"},
        {"a path that matches nothing",
         {"--script", missing},
         1,
         "",
         "missing.script:2: no node matches \"demo/nothing\""},
        {"a script file that is not there",
         {"--script", dir / "absent.script"},
         2,
         "",
         "cannot read the script"},
        {"a script that is a folder", {"--script", dir / "shots"}, 2, "", "it is a folder"},
        {"an assets folder that is not there",
         {"--assets", dir / "no-assets", "--frames", "1"},
         2,
         "",
         "not a compiled asset folder"},
        {"an assets folder without compiled assets",
         {"--assets", dir / "shots", "--frames", "1"},
         2,
         "",
         "not a compiled asset folder"},
        {"help", {"--help"}, 0, "--script FILE", ""},
        {"an unknown flag", {"--fly"}, 2, "", "unknown option '--fly'"},
        {"a bad size", {"--size", "huge", "--frames", "1"}, 2, "", "--size wants WxH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Run r = run(command(c.args));
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.out.find(c.inOut), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.inErr), std::string::npos) << r.err;
        // An error is one line, not the first of a flood.
        if (c.status == 2) {
            EXPECT_EQ(kivo::test::loggedLines(r.err), 1) << r.err;
        }
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "shots/one.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "never.png"));
}

TEST_F(KivoBinaryTest, DrivenRunsKeepTheirPicturesAwayFromTheUsersFolder) {
    namespace fs = std::filesystem;
    // Counts in subfolders too. A folder that does not exist sets ec, which skips the loop and
    // gives 0 instead of an exception, so the check on the Pictures folder works when nothing has
    // created it.
    auto pngsIn = [](const fs::path& folder) {
        int count = 0;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->path().extension() == ".png") ++count;
        }
        return count;
    };
    const std::string photo = write("photo.script", "tap demo/photo\nwait 0.5\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        // Each case gets a data folder of its own, so a picture from one run cannot be counted for
        // the other.
        std::string data;
        fs::path expected;
    };
    const std::vector<Case> cases = {
        {"a script keeps them under its data folder", {"--script", photo}, "one", dir / "one/pictures"},
        {"or where --pictures-dir says",
         {"--script", photo, "--pictures-dir", dir / "chosen"},
         "two",
         dir / "chosen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Run r = run(command(c.args, c.data));
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(pngsIn(c.expected), 1);
    }
    EXPECT_EQ(pngsIn(dir / "Pictures"), 0) << "the user's pictures folder (HOME is the test folder)";
}

// The first run plays the script and records the input, the second gets its input from the
// recording, and both dump their final tree. They use separate data folders so that progress saved
// by the first cannot change the second.
TEST_F(KivoBinaryTest, ReplayOfARecordingEndsInTheSameScene) {
    const std::string script = write("play.script",
                                     "wait 0.4\n"
                                     "tap demo/button\n"
                                     "drag demo/ball demo/button 0.3\n"
                                     "down demo/button\n"
                                     "wait 0.2\n"
                                     "up demo/button\n"
                                     "back\n"
                                     "host close\n"
                                     "host video-ready\n"
                                     "wait 0.5\n"
                                     "tap demo/video\n"
                                     "wait 1.25\n"
                                     "tap host/video/close\n"
                                     "tap demo/more\n"
                                     "wait 0.7\n");
    const std::string recording = dir / "play.rec";
    const Run recorded =
        run(command({"--script", script, "--record", recording, "--dump", "--seed", "7"}, "first"));
    ASSERT_EQ(recorded.status, 0) << recorded.err;

    std::ifstream file(recording);
    std::string header;
    std::getline(file, header);
    EXPECT_EQ(header, "kivo-recording 1 seed 7 size 180x270");

    // No seed is passed: the replay has to take 7 from the header.
    const Run replayed = run(command({"--replay", recording, "--dump"}, "second"));
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    const Json a = Json::parse(recorded.out);
    const Json b = Json::parse(replayed.out);
    EXPECT_EQ(a, b);
    // The tap and the later down and up on the button count one each, giving 2. The drag adds none
    // because its press begins on the ball.
    EXPECT_EQ((*findNode(b, "lamp"))["tag"], 2);
    EXPECT_EQ((*findNode(b, "video"))["tag"], 1);
    EXPECT_NE(findNode(b, "gate"), nullptr) << "the run ended on the grown-up gate";
}

TEST_F(KivoBinaryTest, FramesAndShotRenderTheWindowSize) {
    struct Case {
        const char* name;
        bool headless;
    };
    for (const Case& c : {Case{"headless", true}, Case{"a window (dummy video driver)", false}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv =
            command({"--size", "300x400", "--frames", "5", "--shot", dir / "frame.png"});
        if (!c.headless) {
            argv.erase(argv.begin() + 1);
            // The dummy video driver has no GL to probe for. Probing a GL driver anyway can leave the
            // driver's own allocations behind, which are not this program's to free.
            setenv("SDL_RENDER_DRIVER", "software", 1);
            setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        }
        // Otherwise a run that writes no picture could pass on the one left by the case before.
        std::filesystem::remove(dir / "frame.png");
        const Run r = run(argv);
        ASSERT_EQ(r.status, 0) << r.err;
        std::optional<engine::Image> png = engine::Image::fromFile(dir / "frame.png");
        ASSERT_TRUE(png.has_value());
        EXPECT_EQ(png->width(), 300);
        EXPECT_EQ(png->height(), 400);
    }
}

TEST_F(KivoBinaryTest, AWindowThatCannotOpenIsOneLineAndExitTwo) {
    // No display to be had: SDL would fall back to a driver that shows nothing.
    const char* videoDriver = std::getenv("SDL_VIDEODRIVER");
    // The value is copied because the pointer from getenv may no longer be valid once the
    // environment changes.
    const std::string savedDriver = videoDriver ? videoDriver : "";
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("WAYLAND_DISPLAY");
    setenv("DISPLAY", ":97", 1);
    std::vector<std::string> argv = command({"--frames", "600"});
    argv.erase(argv.begin() + 1);  // not --headless
    const Run r = run(argv);
    if (!savedDriver.empty()) setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
    unsetenv("DISPLAY");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("cannot open a window"), std::string::npos) << r.err;
    EXPECT_EQ(kivo::test::loggedLines(r.err), 1) << r.err;
}

TEST_F(KivoBinaryTest, EngineDemoTourWritesAndNamesItsShots) {
    const Run r = run(command({"--script", std::string(KIVO_SOURCE_DIR) + "/assets/demo/engine-tour.script",
                               "--shot-dir", dir / "out/demo"}));
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    int shots = 0;
    for (std::string line; std::getline(lines, line);) {
        // rfind with position 0 matches only at the start of the line, so this is a prefix test.
        // It also shows that the shots went to the nested folder asked for and that nothing else
        // was printed to standard output.
        ASSERT_EQ(line.rfind("shot " + (dir / "out/demo/"), 0), 0u) << line;
        EXPECT_TRUE(std::filesystem::exists(line.substr(5))) << line;
        ++shots;
    }
    // Has to be changed together with the tour script, which takes this many shots.
    EXPECT_EQ(shots, 8);
}

}  // namespace
