/*
 * Feeds argument lists straight to parseCommandLine and checks either the options or the error
 * text that comes back. An accepted list must leave the error empty and pass its row's own check;
 * a refused one must mention its row's reason. The lists hold no program name, just the arguments
 * after it, and each row is parsed afresh, so rows don't depend on one another.
 */
#include "desktop/CommandLine.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using desktop::Options;
using desktop::parseCommandLine;

namespace {

TEST(CommandLineTest, FlagsSetTheirOptions) {
    struct Case {
        std::vector<std::string> args;
        std::function<void(const Options&)> check;
    };
    // The first size row packs both numbers into one: 320 * 10000 + 480 = 3200480, while swapped
    // sides would give 4800320 and fail.
    const std::vector<Case> cases = {
        {{},
         [](const Options& o) {
             EXPECT_EQ(o.width, 540);
             EXPECT_EQ(o.height, 810);
             EXPECT_FALSE(o.headless);
             EXPECT_FALSE(o.seed.has_value());
             // The default asset folder is only required to be non-empty; its value is not pinned
             // here.
             EXPECT_FALSE(o.assetDir.empty());
         }},
        {{"--size", "320x480"},
         [](const Options& o) { EXPECT_EQ(o.width * 10000 + o.height, 320 * 10000 + 480); }},
        {{"--size=1080x1920"}, [](const Options& o) { EXPECT_EQ(o.height, 1920); }},
        {{"--seed", "-12"}, [](const Options& o) { EXPECT_EQ(o.seed, -12); }},
        {{"--headless", "--script", "-"}, [](const Options& o) { EXPECT_EQ(o.scriptFile, "-"); }},
        {{"--headless", "--frames", "3", "--shot", "a.png", "--shot-dir", "out"},
         [](const Options& o) {
             EXPECT_EQ(o.frames, 3);
             EXPECT_EQ(o.shotFile, "a.png");
             EXPECT_EQ(o.shotDir, "out");
         }},
        {{"--record", "r.txt", "--dump", "--mute", "-v", "--data-dir", "d", "--assets", "a"},
         [](const Options& o) {
             EXPECT_EQ(o.recordFile, "r.txt");
             EXPECT_TRUE(o.dump && o.mute && o.verbose);
             EXPECT_FALSE(o.demo);
             EXPECT_EQ(o.dataDir, "d");
             EXPECT_EQ(o.assetDir, "a");
         }},
        {{"--headless", "--replay", "r.txt"}, [](const Options& o) { EXPECT_EQ(o.replayFile, "r.txt"); }},
        {{"--help"}, [](const Options& o) { EXPECT_TRUE(o.help); }},
        {{"--demo"}, [](const Options& o) { EXPECT_TRUE(o.demo); }},
        {{"-h", "--headless"},
         [](const Options& o) { EXPECT_TRUE(o.help) << "help needs nothing else to run"; }},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        const desktop::ParsedCommandLine parsed = parseCommandLine(c.args);
        // EXPECT rather than ASSERT, so a row with an unexpected error still has its options
        // checked.
        EXPECT_EQ(parsed.error, "");
        c.check(parsed.options);
    }
}

TEST(CommandLineTest, UnusableCommandLinesAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    // A well-formed "10x10" is refused with the same reason as malformed text, and "--script="
    // with nothing after the sign counts as a missing value.
    const std::vector<Case> cases = {
        {{"--fly"}, "unknown option '--fly'"},
        {{"--size"}, "--size needs a value"},
        {{"--size", "big"}, "--size wants WxH"},
        {{"--size", "10x10"}, "--size wants WxH"},
        {{"--size", "640x"}, "--size wants WxH"},
        {{"--seed", "1.5"}, "--seed wants an integer"},
        {{"--frames", "0"}, "--frames wants a positive number"},
        {{"--script="}, "--script needs a value"},
        {{"--headless"}, "--headless needs --script, --replay or --frames"},
        {{"--replay", "r", "--script", "s"}, "cannot be used together"},
        {{"--replay", "r", "--record", "s"}, "cannot be used together"},
        {{"--headless=yes"}, "unknown option '--headless=yes'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        const desktop::ParsedCommandLine parsed = parseCommandLine(c.args);
        // A substring match leaves the wording around the reason free; the full message is printed
        // when the reason is absent.
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << parsed.error;
    }
}

}  // namespace
