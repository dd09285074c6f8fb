/*
 * Pins the text form of NodePath in both directions: parse() splits a string into segments of a
 * name and an optional tag, or gives a reason for refusing it, and toString() spells the segments
 * back in one canonical form.
 */
#include "engine/format/NodePath.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(NodePath, ParsesOrReportsMalformedPaths) {
    struct Case {
        const char* path;
        const char* canonical;  // null when the path is malformed
    };
    // "*[2]" becomes "[2]", because a tag without a name already matches any name; a star without
    // a tag stays. A leading slash is kept. A tag is digits with an optional minus, so "+1" and "
    // 1" are refused, and so is 99999999999, which does not fit a 32-bit int.
    const Case cases[] = {
        {"a", "a"},
        {"girl/face/biyan", "girl/face/biyan"},
        {"tool1/shuangfushui[2]", "tool1/shuangfushui[2]"},
        {"[-1]", "[-1]"},
        {"*[2]", "[2]"},
        {"/a/*/b[30]", "/a/*/b[30]"},
        {"with space", "with space"},
        {"", nullptr},
        {"/", nullptr},
        {"a//b", nullptr},
        {"a/", nullptr},
        {"//a", nullptr},
        {"a[", nullptr},
        {"a[]", nullptr},
        {"a[x]", nullptr},
        {"a[1.5]", nullptr},
        {"a[ 1]", nullptr},
        {"a[+1]", nullptr},
        {"a[1]b", nullptr},
        {"a[1][2]", nullptr},
        {"a]", nullptr},
        {"[1", nullptr},
        {"a[99999999999]", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.path + "\"");
        std::string error;
        std::optional<NodePath> path = NodePath::parse(c.path, &error);
        if (c.canonical) {
            ASSERT_TRUE(path) << error;
            EXPECT_EQ(path->toString(), c.canonical);
            EXPECT_EQ(error, "");
        } else {
            EXPECT_FALSE(path);
            // rfind() with position 0 tests the start alone, leaving the reason after the path
            // free to change.
            EXPECT_EQ(error.rfind(std::string("bad node path \"") + c.path + "\": ", 0), 0u)
                << "the message names the path: " << error;
        }
    }
}

TEST(NodePath, SpellsItselfWithOrWithoutItsLastTag) {
    std::optional<NodePath> path = NodePath::parse("tool1[3]/shuangfushui[2]");
    ASSERT_TRUE(path);
    ASSERT_EQ(path->segments().size(), 2u);
    EXPECT_EQ(path->segments()[1].name, "shuangfushui");
    EXPECT_EQ(path->segments()[1].tag, 2);
    // Only the last segment loses its tag; the [3] of the first one stays.
    EXPECT_EQ(path->toString(false), "tool1[3]/shuangfushui");
    std::optional<NodePath> anyTagged = NodePath::parse("[5]");
    ASSERT_TRUE(anyTagged);
    EXPECT_EQ(anyTagged->toString(false), "*") << "without its tag a nameless segment matches anything";
}

}  // namespace
}  // namespace engine
