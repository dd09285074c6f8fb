/*
 * Reads skeleton and atlas JSON through SkeletonDocument, checking defaults, the form written back
 * and the text of refusals. skeleton() supplies one fixed armature into which a test puts its own
 * slot; tests that need other faults edit the returned JSON before reading it. A slot's region can
 * be checked only when the atlas is passed along with the skeleton.
 */
#include "engine/format/SkeletonDocument.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/engine/format/FormatErrorText.h"

namespace engine {
namespace {

using nlohmann::json;

// Already in the form that toJson() writes, because a test below expects it back unchanged.
const json kAtlas = json::parse(
    R"({"imagePath": "girl.png", "regions": [{"name": "body", "x": 0, "y": 0, "w": 5, "h": 8}]})");

// Parses a fresh document on each call, so a test may alter its copy. The order of the bones
// matters to the tests: "root" has index 0 and "arm" index 1.
json skeleton(const json& slot) {
    json doc = json::parse(R"({"armatures": [{"name": "girl",
        "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 0.1}],
        "animations": [{"name": "wave", "frames": 30, "tracks": [{"bone": "arm", "keys": [{"frame": 0}, {"frame": 30, "rotation": 20}]}]}]}]})");
    doc["armatures"][0]["slots"] = json::array({slot});
    return doc;
}

using kivo::test::formatErrorText;

TEST(SkeletonDocument, FieldsLeftOutTakeTheirDefaultsAndReadBackAsWritten) {
    SkeletonData data =
        SkeletonDocument::readSkeleton(skeleton({{"name", "s"}, {"bone", "arm"}, {"region", "body"}}));
    const ArmatureData& arm = data.armatures.at(0);
    // The parent is named in the JSON and held as an index into the bones; writing turns index 0
    // back into "root".
    EXPECT_EQ(arm.bones[1].parent, 0);
    EXPECT_EQ(arm.bones[0].scale, Vec2(1, 1));
    EXPECT_EQ(arm.animations[0].playTimes, 0) << "0 repeats forever";
    // Has one entry for each bone, giving the index of its track in this animation, or -1 for
    // none: "root" has no track and "arm" has track 0.
    EXPECT_EQ(arm.animations[0].trackOfBone, (std::vector<int>{-1, 0}));
    json written = SkeletonDocument::toJson(data);
    EXPECT_EQ(written["armatures"][0]["bones"][1], json({{"name", "arm"},
                                                         {"parent", "root"},
                                                         {"x", 0.1},
                                                         {"y", 0},
                                                         {"rotation", 0},
                                                         {"scaleX", 1},
                                                         {"scaleY", 1}}));
    EXPECT_EQ(
        written["armatures"][0]["slots"][0],
        json({{"name", "s"}, {"bone", "arm"}, {"region", "body"}, {"x", 0}, {"y", 0}, {"rotation", 0}}));
    EXPECT_EQ(SkeletonDocument::toJson(SkeletonDocument::readSkeleton(written)), written);
    EXPECT_EQ(SkeletonDocument::toJson(SkeletonDocument::readAtlas(kAtlas)), kAtlas);
}

TEST(SkeletonDocument, TheStrictChecksAndTheAtlasRefuseWhatTheGameLetsBy) {
    FormatChecks strict;
    strict.rejectUnknownFields = true;
    AtlasData atlas = SkeletonDocument::readAtlas(kAtlas);
    json misspelt = skeleton({{"name", "s"}, {"bone", "arm"}, {"region", "body"}, {"rot", 1}});
    json elsewhere = skeleton({{"name", "s"}, {"bone", "arm"}, {"region", "leg"}});
    EXPECT_EQ(formatErrorText([&] { SkeletonDocument::readSkeleton(misspelt); }), "(no error)");
    EXPECT_EQ(formatErrorText([&] { SkeletonDocument::readSkeleton(misspelt, strict); }),
              "armature \"girl\": slot \"s\": unknown field \"rot\"");
    EXPECT_EQ(formatErrorText([&] { SkeletonDocument::readSkeleton(elsewhere); }), "(no error)")
        << "without its atlas a skeleton cannot know the regions";
    // The empty braces are the default checks, so the region is refused because an atlas was
    // passed and not because of strictness.
    EXPECT_EQ(formatErrorText([&] { SkeletonDocument::readSkeleton(elsewhere, {}, &atlas); }),
              "armature \"girl\": slot \"s\": no region \"leg\" in the atlas");
}

TEST(SkeletonDocument, RefusesWhatNoRuntimeCouldPlay) {
    json deep = skeleton({{"name", "s"}, {"bone", "arm"}, {"region", "body"}});
    json& bones = deep["armatures"][0]["bones"];
    // Hangs b0 on "root", b1 on b0 and so on up to b63. With "root" at depth 1, b62 is at 64 and
    // still allowed, while b63 is at 65. The expected message has these numbers written out, so it
    // must change along with kMaxBoneDepth.
    for (int i = 0; i < SkeletonDocument::kMaxBoneDepth; ++i)
        bones.push_back(
            {{"name", "b" + std::to_string(i)}, {"parent", i ? "b" + std::to_string(i - 1) : "root"}});
    json twoTracks = skeleton({{"name", "s"}, {"bone", "arm"}, {"region", "body"}});
    json& tracks = twoTracks["armatures"][0]["animations"][0]["tracks"];
    // The copy names "arm" again, under its one-based number, track 2.
    tracks.push_back(tracks[0]);
    EXPECT_EQ(formatErrorText([&] { SkeletonDocument::readSkeleton(deep); }),
              "armature \"girl\": bone \"b63\": bones nested deeper than 64");
    EXPECT_EQ(formatErrorText([&] { SkeletonDocument::readSkeleton(twoTracks); }),
              "armature \"girl\": animation \"wave\": track 2: bone \"arm\" has two tracks");
    // The brackets are never closed, yet the error is about depth, so the limit must act before
    // the parser reaches the end of the text.
    const std::string nested(100000, '[');
    EXPECT_EQ(formatErrorText([&] {
                  SkeletonDocument::parseJson(reinterpret_cast<const uint8_t*>(nested.data()), nested.size());
              }),
              "values nested deeper than 32");
    EXPECT_EQ(formatErrorText(
                  [&] { SkeletonDocument::readAtlas(json::parse(R"({"imagePath": "", "regions": []})")); }),
              "\"imagePath\" must not be empty");
}

}  // namespace
}  // namespace engine
