/*
 * Checks the text form of input recordings from both ends: one test writes events through the
 * recorder and reads the file back, the others hand text straight to the parser. A recording is a
 * header line with version, seed and window size, then lines that start with a frame number,
 * closed by an end line. The parser returns either the whole recording or nothing plus an error
 * that starts with the source name and line number.
 */
#include "desktop/InputRecording.h"
#include "desktop/InputRecorder.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/desktop/DesktopFixture.h"

using desktop::InputEvent;
using desktop::InputRecording;
using Kind = InputEvent::Kind;

namespace {

// One third and two sevenths have no finite decimal form and 1e-7 is tiny, so a writer that prints
// too few digits fails the exact comparison. Frames 0, 12 and 41 occur twice, which pins that
// events of one frame keep their order.
TEST(InputRecordingTest, WrittenRecordingReadsBackExactly) {
    kivo::test::TempFolder dir{"kivo-desktop"};
    const std::vector<InputRecording::Entry> entries = {
        {0, InputEvent::touch(Kind::Down, 0, {0.1f, 809.99f})},
        {0, InputEvent::touch(Kind::Move, 0, {1.0f / 3.0f, 2.0f / 7.0f})},
        {12, InputEvent::touch(Kind::Up, 0, {-4.25f, 1e-7f})},
        {12, InputEvent::touch(Kind::Cancel, 2, {3, 4})},
        {40, InputEvent::back()},
        {41, InputEvent::hostCommand("video-ready")},
        {41, InputEvent::resize(640, 960)},
    };
    {
        desktop::InputRecorder recorder;
        ASSERT_TRUE(recorder.open(dir / "r.rec", -3, 540, 810));
        for (const auto& e : entries) recorder.record(e.frame, e.event);
        // The end lies past the last event at frame 41, so the quiet stretch up to 90 has to be
        // kept too.
        recorder.finish(90);
    }
    std::string error;
    std::optional<InputRecording> read = InputRecording::read(dir / "r.rec", &error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(read->seed, -3);
    EXPECT_EQ(read->width, 540);
    EXPECT_EQ(read->height, 810);
    EXPECT_EQ(read->entries, entries) << "floats survive the text form bit for bit";
    EXPECT_EQ(read->endFrame, 90u);
}

TEST(InputRecordingTest, BrokenRecordingsNameTheLine) {
    const std::string header = "kivo-recording 1 seed 1 size 540x810\n";
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // The frame limit is a day at 60 frames a second: 24 * 3600 * 60 = 5184000, so 5184001 is the
    // first number refused.
    const std::vector<Case> cases = {
        {"empty", "", "r:0: empty recording"},
        {"not a recording", "hello\n", "r:1: not a recording"},
        {"a later version", "kivo-recording 2 seed 1 size 540x810\n", "r:1: recording version 2"},
        {"a bad size", "kivo-recording 1 seed 1 size 540by810\n", "r:1: bad window size"},
        // The replay makes a window of this size: one too large for memory must not be tried.
        {"a window too large to make", "kivo-recording 1 seed 1 size 100000x100000\n",
         "r:1: bad window size"},
        {"a size beyond an int", "kivo-recording 1 seed 1 size 99999999999x810\n", "r:1: bad window size"},
        {"a resize too large to make", header + "5 size 100000 810\n", "r:2: 'size' wants WIDTH HEIGHT"},
        // Read as an unsigned number it would wrap to a run of 2^64 - 1 frames.
        {"a negative frame number", header + "-1 end\n", "r:2: a line must start with a frame number"},
        {"no frame number", header + "down 0 1 2\n", "r:2: a line must start with a frame number"},
        {"frames going back", header + "5 back\n4 back\n", "r:3: frame numbers go backwards"},
        {"an end before the last event", header + "9 back\n3 end\n", "r:3: frame numbers go backwards"},
        // A replay runs to its end frame: this one would never end.
        {"an end frame of 2^64 - 1", header + "18446744073709551615 end\n",
         "r:2: frame 18446744073709551615 is past"},
        {"an event past a day of frames", header + "5184001 back\n", "r:2: frame 5184001 is past"},
        {"a short touch", header + "# comment\n\n5 down 0 1\n", "r:4: 'down' wants ID X Y"},
        {"an unknown event", header + "5 jump\n", "r:2: unknown event 'jump'"},
        {"events after the end", header + "5 end\n6 back\n", "r:3: nothing may follow the end line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(InputRecording::parse(c.text, "r", &error).has_value());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// Without an end line the frame of the last event, here 70, becomes the end frame, so a run that
// broke off can still be replayed.
TEST(InputRecordingTest, RecordingCutShortPlaysToItsLastEvent) {
    std::optional<InputRecording> read =
        InputRecording::parse("kivo-recording 1 seed 1 size 540x810\n3 back\n70 back\n", "r");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->endFrame, 70u);
}

}  // namespace
