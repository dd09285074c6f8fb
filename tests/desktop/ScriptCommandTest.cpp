/*
 * Checks the parser that turns one line of script text into a command. It has three outcomes: a
 * command carrying its line number, nothing with an empty error for blank and comment lines, and
 * nothing with a reason for malformed ones. A caller therefore has to look at the error to tell a
 * line to skip from a line to refuse.
 */
#include "desktop/ScriptCommand.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using desktop::ScriptCommand;
using Verb = ScriptCommand::Verb;

namespace {

TEST(ScriptCommandTest, WellFormedLinesGiveTheirCommand) {
    // Fields that a verb does not use are listed with their defaults and, apart from seconds,
    // compared as well, so a value that strays into the wrong field fails. A target given as a
    // path leaves the point at (0, 0).
    struct Case {
        const char* line;
        Verb verb;
        engine::Vec2 point;
        std::string path;
        engine::Vec2 point2;
        std::string path2;
        int id;
        double seconds;
        std::string name;
        std::string property;
        std::string value;
    };
    // Two numbers make a point and a single word makes a path; quotes turn 12 into a path and keep
    // the blank in my node/x. One more number is the finger: move -5 7 3 gives the point (-5, 7)
    // and finger 3. A drag without a duration takes 0.5 seconds. The value of expect runs to the
    // end of the line, so [255, 0, 0] keeps its blanks.
    const std::vector<Case> cases = {
        {"wait 1.5", Verb::Wait, {}, "", {}, "", 0, 1.5, "", "", ""},
        {"  wait 0  ", Verb::Wait, {}, "", {}, "", 0, 0.0, "", "", ""},
        {"tap 10 20.5", Verb::Tap, {10, 20.5f}, "", {}, "", 0, 0, "", "", ""},
        {"tap girl/face/biyan", Verb::Tap, {}, "girl/face/biyan", {}, "", 0, 0, "", "", ""},
        {"tap tool1/shuangfushui[2]", Verb::Tap, {}, "tool1/shuangfushui[2]", {}, "", 0, 0, "", "", ""},
        {"tap \"12\"", Verb::Tap, {}, "12", {}, "", 0, 0, "", "", ""},
        {"tap \"my node/x\"", Verb::Tap, {}, "my node/x", {}, "", 0, 0, "", "", ""},
        {"down 1 2", Verb::Down, {1, 2}, "", {}, "", 0, 0, "", "", ""},
        {"move -5 7 3", Verb::Move, {-5, 7}, "", {}, "", 3, 0, "", "", ""},
        {"up 1 2 1", Verb::Up, {1, 2}, "", {}, "", 1, 0, "", "", ""},
        {"down host/gate/hold 2", Verb::Down, {}, "host/gate/hold", {}, "", 2, 0, "", "", ""},
        {"drag a b", Verb::Drag, {}, "a", {}, "b", 0, 0.5, "", "", ""},
        {"drag a b 2", Verb::Drag, {}, "a", {}, "b", 0, 2.0, "", "", ""},
        {"drag 1 2 3 4 0.25", Verb::Drag, {1, 2}, "", {3, 4}, "", 0, 0.25, "", "", ""},
        {"back", Verb::Back, {}, "", {}, "", 0, 0, "", "", ""},
        {"host video-ready", Verb::Host, {}, "", {}, "", 0, 0, "video-ready", "", ""},
        {"shot out/a.png", Verb::Shot, {}, "", {}, "", 0, 0, "out/a.png", "", ""},
        {"dump", Verb::Dump, {}, "", {}, "", 0, 0, "", "", ""},
        {"dump -", Verb::Dump, {}, "", {}, "", 0, 0, "-", "", ""},
        {"dump tree.json", Verb::Dump, {}, "", {}, "", 0, 0, "tree.json", "", ""},
        {"expect demo/lamp tag 3", Verb::Expect, {}, "demo/lamp", {}, "", 0, 0, "", "tag", "3"},
        {"expect a color [255, 0, 0]", Verb::Expect, {}, "a", {}, "", 0, 0, "", "color", "[255, 0, 0]"},
        {"expect a name \"two words\"", Verb::Expect, {}, "a", {}, "", 0, 0, "", "name", "two words"},
        {"quit", Verb::Quit, {}, "", {}, "", 0, 0, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        // The 7 is arbitrary: the parser sees one line at a time and has to take its number from
        // the caller.
        std::optional<ScriptCommand> cmd = ScriptCommand::parse(c.line, 7, &error);
        ASSERT_TRUE(cmd.has_value()) << error;
        EXPECT_EQ(cmd->line, 7);
        EXPECT_EQ(cmd->verb, c.verb);
        EXPECT_EQ(cmd->point, c.point);
        EXPECT_EQ(cmd->path, c.path);
        EXPECT_EQ(cmd->point2, c.point2);
        EXPECT_EQ(cmd->path2, c.path2);
        EXPECT_EQ(cmd->id, c.id);
        // For the other verbs the seconds in the table are a filler and place no demand on the
        // parser.
        if (c.verb == Verb::Wait || c.verb == Verb::Drag) {
            EXPECT_DOUBLE_EQ(cmd->seconds, c.seconds);
        }
        EXPECT_EQ(cmd->name, c.name);
        EXPECT_EQ(cmd->property, c.property);
        EXPECT_EQ(cmd->value, c.value);
    }
}

TEST(ScriptCommandTest, BlankAndCommentLinesAreNoCommands) {
    // A lone carriage return counts as blank, so empty lines in files with Windows line ends are
    // no errors.
    for (const char* line : {"", "   ", "\t", "# tap 1 2", "   # wait 3", "\r"}) {
        SCOPED_TRACE(line);
        // Starts with text in it so that the test notices a parser that leaves an old error in
        // place.
        std::string error = "untouched";
        EXPECT_FALSE(ScriptCommand::parse(line, 1, &error).has_value());
        EXPECT_EQ(error, "");
    }
}

TEST(ScriptCommandTest, MalformedLinesSayWhatIsWrong) {
    struct Case {
        const char* line;
        const char* reason;
    };
    // At 60 frames a second, 40000000 seconds of dragging are 2.4e9 frames, past the int limit of
    // 2147483647, and 1e12 seconds are far beyond it. A float ends near 3.4e38, so 1e39 is refused
    // instead of becoming infinity.
    const std::vector<Case> cases = {
        {"jump 1 2", "unknown command 'jump'"},
        {"\"tap\" 1 2", "unknown command 'tap'"},
        {"wait", "'wait' wants a number of seconds"},
        {"wait soon", "'wait' wants a number of seconds"},
        {"wait -1", "'wait' wants a number of seconds"},
        {"wait 1 2", "'wait' wants a number of seconds"},
        // Frame counts past what an int holds: waits that would wrap round or never end.
        {"wait 1e12", "'wait' wants a number of seconds"},
        {"drag a b 1e12", "drag seconds must be a number"},
        {"drag 1 2 3 4 40000000", "drag seconds must be a number"},
        // Points are floats: a coordinate beyond their range cannot be touched.
        {"tap 1e39 2", "'tap' wants X Y or PATH"},
        {"down 1 -1e300", "'down' wants X Y [ID] or PATH [ID]"},
        {"tap", "'tap' wants X Y or PATH"},
        {"tap 1 2 3", "'tap' wants X Y or PATH"},
        {"tap a b", "'tap' wants X Y or PATH"},
        {"down 1", "'down' wants X Y [ID] or PATH [ID]"},
        {"move 1 2 3 4", "'move' wants X Y [ID] or PATH [ID]"},
        {"up 1 2 x", "finger ID must be a whole number"},
        {"up 1 2 1.5", "finger ID must be a whole number"},
        {"down a -1", "finger ID must be a whole number"},
        {"drag a", "'drag' wants PATH PATH [SECONDS]"},
        {"drag a b c", "drag seconds must be a number >= 0"},
        {"drag 1 2 3", "'drag' wants PATH PATH [SECONDS]"},
        {"drag 1 2 3 4 -1", "drag seconds must be a number >= 0"},
        {"back now", "'back' takes nothing"},
        {"quit 0", "'quit' takes nothing"},
        {"host", "'host' wants one event name"},
        {"host a b", "'host' wants one event name"},
        {"shot", "'shot' wants one file name"},
        {"shot a.jpg", "must end in .png"},
        {"dump a b", "'dump' wants at most one file name"},
        {"expect a tag", "'expect' wants PATH PROPERTY VALUE"},
        {"tap \"open", "a quote is not closed"},
        // An empty path would touch the point (0, 0).
        {"tap \"\"", "an empty path names no node"},
        {"down \"\" 1", "an empty path names no node"},
        {"drag \"\" \"\"", "an empty path names no node"},
        {"drag a \"\" 1", "an empty path names no node"},
        {"expect \"\" count 0", "an empty path names no node"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        EXPECT_FALSE(ScriptCommand::parse(c.line, 3, &error).has_value());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
