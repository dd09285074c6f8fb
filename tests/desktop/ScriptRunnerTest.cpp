/*
 * Runs script commands against the engine demo inside the test process and checks what they do to
 * the scene, the output and the files. Commands go in one by one, as a whole script text that
 * yields an exit status, or through a stream that gets a reply for each line. Time is counted in
 * frames and moves on with wait and drag, not between commands, so the frame count shows how long
 * a script ran. Taps are read off the lamp, whose tag goes up by one for each completed press of
 * the button.
 */
#include "desktop/ScriptRunner.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/resource/Image.h"
#include "tests/desktop/DesktopFixture.h"

using desktop::ScriptRunner;
using kivo::test::DesktopFixture;

namespace {

class ScriptRunnerTest : public DesktopFixture {
public:
    int taps() { return find("demo/lamp")->getTag(); }
    std::string joined(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& l : lines) text += l + "\n";
        return text;
    }
};

TEST_F(ScriptRunnerTest, EachCommandHasItsEffect) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::function<void(ScriptRunnerTest&)> check;
    };
    // The first case adds up as 0.5 * 60 = 30, then 0.01 * 60 = 0.6 rounded to 1, then 0, which
    // makes 31 frames.
    const std::vector<Case> cases = {
        {"wait runs round(S * 60) frames",
         {"wait 0.5", "wait 0.01", "wait 0"},
         [](ScriptRunnerTest& t) { EXPECT_EQ(t.app().frameCount(), 31u); }},
        {"tap at a point inside the button",
         {"tap 135 182"},
         [](ScriptRunnerTest& t) { EXPECT_EQ(t.taps(), 1); }},
        {"tap at a point outside it", {"tap 10 10"}, [](ScriptRunnerTest& t) { EXPECT_EQ(t.taps(), 0); }},
        {"tap at a path",
         {"tap demo/button", "tap demo/button"},
         [](ScriptRunnerTest& t) { EXPECT_EQ(t.taps(), 2); }},
        {"down and up of another finger",
         {"down demo/button 3", "wait 0.1", "up demo/button 3"},
         [](ScriptRunnerTest& t) { EXPECT_EQ(t.taps(), 1); }},
        {"moving off before the finger lifts",
         {"down demo/button", "move 5 5", "up 5 5"},
         [](ScriptRunnerTest& t) { EXPECT_EQ(t.taps(), 0); }},
        {"drag takes one frame a move",
         {"drag demo/ball demo/button 0.5"},
         [](ScriptRunnerTest& t) {
             EXPECT_EQ(t.app().frameCount(), 30u);
             EXPECT_EQ(t.taps(), 0) << "the press began on the ball, not on the button";
         }},
        {"drag between points ending on the button",
         {"drag 135 182 136 183 0.1"},
         [](ScriptRunnerTest& t) {
             // 0.1 * 60 gives 6. Start and end both lie on the button, so moving by a pixel while
             // pressed still counts as a tap.
             EXPECT_EQ(t.app().frameCount(), 6u);
             EXPECT_EQ(t.taps(), 1);
         }},
        {"back reaches the game",
         {"back"},
         [](ScriptRunnerTest& t) { EXPECT_NE(t.find("host/panel"), nullptr); }},
        {"host event, seen by the game a frame later",
         {"host video-ready", "wait 0.02"},
         [](ScriptRunnerTest& t) {
             // 0.02 * 60 = 1.2 rounds to the single frame the game needs to notice the event.
             EXPECT_EQ(t.find("demo/video")->getColor(), (engine::Color3B{70, 180, 90}));
         }},
        {"shot writes a PNG of the window into the shot folder",
         {"shot a/b.png"},
         [](ScriptRunnerTest& t) {
             // A relative name is resolved against the shot folder, and the subfolder a is created
             // on the way.
             std::optional<engine::Image> png = engine::Image::fromFile(t.dir / "shots/a/b.png");
             ASSERT_TRUE(png.has_value());
             EXPECT_EQ(png->width(), 270);
             EXPECT_EQ(png->height(), 405);
         }},
        {"shot with an absolute name",
         {},
         [](ScriptRunnerTest& t) {
             t.run("shot " + (t.dir / "abs.png"));
             EXPECT_TRUE(std::filesystem::exists(t.dir / "abs.png"));
         }},
        {"dump prints the tree as indented JSON",
         {"dump"},
         [](ScriptRunnerTest& t) {
             const std::string text = t.out.str();
             EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 10);
             const nlohmann::json tree = nlohmann::json::parse(text);
             EXPECT_EQ(tree["type"], "Scene");
             EXPECT_EQ(tree["children"][0]["name"], "demo");
         }},
        {"dump - prints one line",
         {"dump -"},
         [](ScriptRunnerTest& t) {
             const std::string text = t.out.str();
             EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
             EXPECT_EQ(nlohmann::json::parse(text)["type"], "Scene");
         }},
        {"dump into a file",
         {},
         [](ScriptRunnerTest& t) {
             t.run("dump " + (t.dir / "tree.json"));
             std::ifstream file(t.dir / "tree.json");
             EXPECT_EQ(nlohmann::json::parse(file)["children"].back()["name"], "host");
             EXPECT_EQ(t.out.str(), "");
         }},
        {"expectations that hold",
         {"tap demo/button", "expect demo/lamp tag 1", "expect demo/lamp color [255, 210, 60]",
          "expect demo/lamp color 255,210,60", "expect demo/lamp color 255 210 60",
          "expect demo/button visible true", "expect demo/button opacity 255",
          "expect demo/button type HostBox", "expect demo/button/text text Tap me",
          "expect demo/title position 135 372.6", "expect demo/ball count 1", "expect no/such/node count 0",
          "expect demo children 10", "expect demo/lamp rotation 0", "expect demo/lamp scale [1, 1]"},
         {}},
        {"quit ends the run", {"quit"}, [](ScriptRunnerTest& t) { EXPECT_TRUE(t.attempt("quit").stop); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Output and session are both renewed for each case, since the checks expect tap and frame
        // counts from zero and text from this case alone.
        out.str("");
        startSession();
        for (const std::string& line : c.lines) run(line);
        // The case made of expect commands has no check of its own, and calling an empty
        // std::function would throw.
        if (c.check) c.check(*this);
    }
}

// All cases share one session, so a command that fails but leaves a trace shows up in the tap and
// frame counts at the end.
TEST_F(ScriptRunnerTest, FailingCommandsNameTheProblem) {
    struct Case {
        const char* line;
        const char* reason;
    };
    // The expected value is quoted as written in the script, with its blanks, while the actual one
    // appears as compact JSON, as in [90,90,110]. Ordinary files and folders cannot be created
    // under /proc, which makes the shot and the dump fail for whatever user runs the tests.
    const std::vector<Case> cases = {
        {"tap no/such/node", "no node matches \"no/such/node\""},
        {"down nowhere 2", "no node matches \"nowhere\""},
        {"tap a//b", "a//b"},
        {"drag demo/button nowhere", "no node matches \"nowhere\""},
        {"drag nowhere demo/button", "no node matches \"nowhere\""},
        {"expect demo/lamp tag 5", "expect demo/lamp tag: expected 5, got 0"},
        {"expect demo/lamp color [1, 2, 3]", "expected [1, 2, 3], got [90,90,110]"},
        {"expect demo/button visible false", "expected false, got true"},
        {"expect demo/ball count 2", "expected 2, got 1"},
        {"expect demo/lamp flavour 1", "unknown property 'flavour'"},
        {"expect nowhere tag 1", "no node matches \"nowhere\""},
        {"expect demo/lamp text on", "not a label"},
        {"host exit-yes", "no exit dialog is shown"},
        {"host teleport", "unknown host command 'teleport'"},
        {"shot /proc/kivo/x.png", "/proc/kivo"},
        {"dump /proc/kivo.json", "cannot write /proc/kivo.json"},
        {"wiggle", "unknown command 'wiggle'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ScriptRunner::Result result = attempt(c.line);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    }
    EXPECT_EQ(taps(), 0) << "a failed lookup touches nothing";
    EXPECT_EQ(app().frameCount(), 0u) << "a drag with a missing end does not start";
}

TEST_F(ScriptRunnerTest, ScriptFileWithAMalformedLineRunsNothing) {
    ::testing::internal::CaptureStderr();
    const int status =
        session->runner().runText(joined({"tap demo/button", "# fine", "tap", "wait 1"}), "tour.script");
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(status, 0);
    EXPECT_NE(errors.find("tour.script:3: 'tap' wants X Y or PATH"), std::string::npos) << errors;
    EXPECT_EQ(taps(), 0);
    EXPECT_EQ(app().frameCount(), 0u);
}

// Unlike a malformed line, a failed command does not undo or prevent what stands before it: the
// first tap has happened, the third line is never reached, and the tag stays at 1.
TEST_F(ScriptRunnerTest, ScriptFileStopsAtTheFirstFailure) {
    ::testing::internal::CaptureStderr();
    const int status = session->runner().runText(
        joined({"tap demo/button", "expect demo/lamp tag 2", "tap demo/button"}), "s");
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    EXPECT_NE(errors.find("s:2: expect demo/lamp tag: expected 2, got 1"), std::string::npos) << errors;
    EXPECT_EQ(taps(), 1);
}

TEST_F(ScriptRunnerTest, ScriptFileEndsAtQuit) {
    // quit is a regular end, so the status is 0 even though a command is left over.
    EXPECT_EQ(session->runner().runText(joined({"tap demo/button", "quit", "tap demo/button"}), "s"), 0);
    EXPECT_EQ(taps(), 1);
}

TEST_F(ScriptRunnerTest, InteractiveRunAnswersEveryLine) {
    // The reply numbers count input lines, the blank one included, which is answered with ok 3.
    // Eight lines are answered up to quit, and dump adds its line of JSON, which makes the nine
    // replies expected below.
    std::istringstream in(joined({"tap demo/button", "bogus 1", "", "dump -", "expect demo/lamp tag 2",
                                  "expect demo/lamp tag 1", "wait 0.1", "quit", "tap demo/button"}));
    // Failed commands do not change the status here, since each was already answered with an
    // error.
    EXPECT_EQ(session->runner().runInteractive(in, out), 0);
    std::vector<std::string> replies;
    std::istringstream lines(out.str());
    for (std::string l; std::getline(lines, l);) replies.push_back(l);
    ASSERT_EQ(replies.size(), 9u) << out.str();
    EXPECT_EQ(replies[0], "ok 1");
    EXPECT_EQ(replies[1].rfind("error 2: unknown command 'bogus'", 0), 0u) << replies[1];
    EXPECT_EQ(replies[2], "ok 3");
    EXPECT_EQ(nlohmann::json::parse(replies[3])["type"], "Scene");
    EXPECT_EQ(replies[4], "ok 4");
    EXPECT_EQ(replies[5], "error 5: expect demo/lamp tag: expected 2, got 1");
    EXPECT_EQ(replies[6], "ok 6");
    EXPECT_EQ(replies[7], "ok 7");
    EXPECT_EQ(replies[8], "ok 8");
    EXPECT_EQ(taps(), 1) << "nothing runs after quit";
    EXPECT_EQ(app().frameCount(), 6u) << "no time passes between commands";
}

TEST(ScriptRunnerValueTest, ExpectedValuesAreComparedAsTheDumpShowsThem) {
    struct Case {
        const char* actual;
        const char* expected;
        bool matches;
    };
    // Numbers match within a small tolerance: 0.004 apart passes, 0.02 does not. Lists may be
    // written with or without brackets and commas but need the same length, and true is not 1.
    // Text matches with or without its quotes, even where it looks like the number 12.
    const std::vector<Case> cases = {
        {"3", "3", true},
        {"3", "3.004", true},
        {"3", "3.02", false},
        {"-1", "-1", true},
        {"true", "true", true},
        {"true", "1", false},
        {"[10.5,20]", "[10.5, 20]", true},
        {"[10.5,20]", "10.5, 20", true},
        {"[10.5,20]", "10.5 20", true},
        {"[10.5,20]", "10.5", false},
        {"[10.5,20]", "[10.5, 20, 1]", false},
        {"\"girl/face.png\"", "girl/face.png", true},
        {"\"girl/face.png\"", "\"girl/face.png\"", true},
        {"\"12\"", "12", true},
        {"\"\"", "\"\"", true},
        {"\"a\"", "b", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.actual) + " vs " + c.expected);
        EXPECT_EQ(ScriptRunner::valueMatches(c.actual, c.expected), c.matches);
    }
}

}  // namespace
