/*
 * Checks the validation of bone atlases and skeletons: good documents come back with defaults
 * filled in, and bad ones give an exact message that says where the fault lies. A skeleton is
 * validated against an atlas, because its slots name atlas regions. The bad skeletons are mostly
 * the shared good pieces below with one piece swapped, so that a message can be traced to that
 * piece.
 */
#include "tools/assetc/BonesValidator.h"

#include <gtest/gtest.h>

#include "tests/engine/format/FormatErrorText.h"

namespace assetc {
namespace {

using kivo::test::formatErrorText;

using nlohmann::json;

// The regions reach different edges: "arm" goes furthest right (50 + 20 = 70) and "body" furthest
// along y (0 + 80 = 80). The smallest image size expected below needs both.
const json kAtlas = json::parse(R"({"imagePath": "girl.png", "regions": [
    {"name": "body", "x": 0, "y": 0, "w": 50, "h": 80},
    {"name": "arm", "x": 50, "y": 10, "w": 20, "h": 60}]})");

// Joins JSON text, so each argument must be a complete array. Malformed text throws here, before
// the validator sees it. The armature is always "girl", the name with which the nested messages
// begin.
json skeleton(const std::string& bones, const std::string& slots, const std::string& animations) {
    return json::parse(R"({"armatures": [{"name": "girl", "bones": )" + bones + R"(, "slots": )" + slots +
                       R"(, "animations": )" + animations + "}]}");
}

// "root" must stay ahead of "arm", since a parent has to be listed before its children. Fields are
// left out on purpose so that the defaults can be checked.
const std::string kBones =
    R"([{"name": "root"}, {"name": "arm", "parent": "root", "x": 10, "rotation": 30}])";
const std::string kSlots =
    R"([{"name": "body", "bone": "root", "region": "body"}, {"name": "arm", "bone": "arm", "region": "arm", "y": 5}])";
// The last key sits on frame 30, equal to "frames", which is the highest frame allowed. The middle
// key omits x, y and scaleX to show that they get defaults.
const std::string kAnimations = R"([{"name": "wave", "frames": 30, "tracks": [{"bone": "arm", "keys": [
    {"frame": 0}, {"frame": 15, "rotation": 20, "scaleY": 1.1}, {"frame": 30}]}]}])";

TEST(BonesValidator, AtlasAndSkeletonAreNormalised) {
    BonesValidator::Atlas atlas = BonesValidator::validateAtlas(kAtlas, "chars/girl_tex.json");
    EXPECT_EQ(atlas.document, kAtlas);
    EXPECT_EQ(atlas.image.path, "girl.png");
    // Taken from the folder part of the path given, "chars/girl_tex.json".
    EXPECT_EQ(atlas.image.baseDir, "chars") << "the image is looked up beside the atlas";
    EXPECT_FALSE(atlas.image.useSearchPaths);
    // The image must cover the far edge of the regions, so the width comes from "arm" and the
    // height from "body": 0 + 80 is more than 10 + 60.
    EXPECT_EQ(atlas.image.minWidth, 70);
    EXPECT_EQ(atlas.image.minHeight, 80);

    json out = BonesValidator::validateSkeleton(skeleton(kBones, kSlots, kAnimations), atlas.document);
    const json& arm = out["armatures"][0];
    // Left-out scales become 1 while offsets and rotation become 0, so a bone with only a name is
    // not shrunk to nothing. A bone without a parent gets an empty string.
    EXPECT_EQ(arm["bones"][0], json({{"name", "root"},
                                     {"parent", ""},
                                     {"x", 0},
                                     {"y", 0},
                                     {"rotation", 0},
                                     {"scaleX", 1},
                                     {"scaleY", 1}}));
    EXPECT_EQ(arm["bones"][1]["parent"], "root");
    EXPECT_EQ(
        arm["slots"][1],
        json({{"name", "arm"}, {"bone", "arm"}, {"region", "arm"}, {"x", 0}, {"y", 5}, {"rotation", 0}}));
    EXPECT_EQ(arm["animations"][0]["playTimes"], 0) << "0 repeats forever";
    EXPECT_EQ(arm["animations"][0]["tracks"][0]["keys"][1],
              json({{"frame", 15}, {"x", 0}, {"y", 0}, {"rotation", 20}, {"scaleX", 1}, {"scaleY", 1.1}}));
}

TEST(BonesValidator, RejectsDataTheRuntimeCouldNotPlay) {
    struct Case {
        const char* name;
        json source;
        const char* message;
    };
    // Bones, tracks and keys without a usable name are numbered from 1 in the messages. Cases that
    // replace the bones pass empty slots, so no slot can fail first. In "bone name twice" the
    // animation still names the absent bone "arm", so bones have to be checked before tracks.
    // Frame 11 of 10 is rejected, as the range includes 10 itself.
    const Case cases[] = {
        {"no armatures", json::parse(R"({"armatures": []})"), "\"armatures\" must not be empty"},
        {"no animations", skeleton(kBones, kSlots, "[]"),
         "armature \"girl\": \"animations\" must not be empty"},
        {"parent listed later",
         skeleton(R"([{"name": "arm", "parent": "root"}, {"name": "root"}])", "[]", kAnimations),
         "armature \"girl\": bone \"arm\": parent \"root\" is not a bone listed before this one"},
        {"bone name twice", skeleton(R"([{"name": "root"}, {"name": "root"}])", "[]", kAnimations),
         "armature \"girl\": bone \"root\": the name is used twice"},
        {"slot on a missing region",
         skeleton(kBones, R"([{"name": "s", "bone": "arm", "region": "leg"}])", kAnimations),
         "armature \"girl\": slot \"s\": no region \"leg\" in the atlas"},
        {"slot on a missing bone",
         skeleton(kBones, R"([{"name": "s", "bone": "leg", "region": "arm"}])", kAnimations),
         "armature \"girl\": slot \"s\": no bone \"leg\""},
        {"track of a missing bone",
         skeleton(kBones, kSlots,
                  R"([{"name": "a", "frames": 10, "tracks": [{"bone": "leg", "keys": [{"frame": 0}]}]}])"),
         "armature \"girl\": animation \"a\": track 1: no bone \"leg\""},
        {"key after the end",
         skeleton(kBones, kSlots,
                  R"([{"name": "a", "frames": 10, "tracks": [{"bone": "arm", "keys": [{"frame": 11}]}]}])"),
         "armature \"girl\": animation \"a\": track 1: key 1: \"frame\" 11 must be 0..10"},
        {"keys out of order",
         skeleton(
             kBones, kSlots,
             R"([{"name": "a", "frames": 10, "tracks": [{"bone": "arm", "keys": [{"frame": 5}, {"frame": 2}]}]}])"),
         "armature \"girl\": animation \"a\": track 1: key 2: frame 2 is not after the previous key's frame "
         "5"},
        {"negative play count", skeleton(kBones, kSlots, R"([{"name": "a", "frames": 10, "playTimes": -1}])"),
         "armature \"girl\": animation \"a\": \"playTimes\" -1 must be 0..1000000"},
        {"misspelt key field",
         skeleton(
             kBones, kSlots,
             R"([{"name": "a", "frames": 10, "tracks": [{"bone": "arm", "keys": [{"frame": 0, "rot": 1}]}]}])"),
         "armature \"girl\": animation \"a\": track 1: key 1: unknown field \"rot\""},
    };
    for (const Case& c : cases) {
        // Adds the case name to a failure, which would otherwise point at the same line for the
        // whole table. EXPECT lets the remaining cases run after a failure.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatErrorText([&] { BonesValidator::validateSkeleton(c.source, kAtlas); }), c.message);
    }
}

TEST(BonesValidator, RejectsBrokenAtlases) {
    struct Case {
        const char* name;
        const char* source;
        const char* message;
    };
    // Region names must be unique because slots find regions by name; the two "r" regions differ
    // in position and still clash. A width of 0 fails as the lower limit is 1.
    const Case cases[] = {
        {"no image", R"({"regions": []})", "missing \"imagePath\""},
        {"image outside the folder", R"({"imagePath": "../a.png", "regions": []})",
         "\"imagePath\" must be a .png path relative to this file's folder, not \"../a.png\""},
        {"empty region",
         R"({"imagePath": "a.png", "regions": [{"name": "r", "x": 0, "y": 0, "w": 0, "h": 4}]})",
         "region \"r\": \"w\" 0 must be 1..16384"},
        {"region name twice",
         R"({"imagePath": "a.png", "regions": [{"name": "r", "x": 0, "y": 0, "w": 1, "h": 1}, {"name": "r", "x": 1, "y": 0, "w": 1, "h": 1}]})",
         "region \"r\": the name is used twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            formatErrorText([&] { BonesValidator::validateAtlas(json::parse(c.source), "a_tex.json"); }),
            c.message);
    }
}

}  // namespace
}  // namespace assetc
