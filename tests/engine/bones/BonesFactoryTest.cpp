/*
 * Checks BonesFactory and the ArmatureDisplay it builds, from parsing a skeleton and its atlas to
 * posing bones frame by frame. The fixture writes one valid picture, atlas and skeleton into a
 * writable directory and puts that directory on the search path. Tests then build the armature
 * from these files and step the app, or hand edited, broken or byte-flipped variants to a fresh
 * factory. A failed load is judged by three things: the returned value, what the factory holds
 * afterwards and the number of lines it logged.
 */
#include "engine/bones/BonesFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/bones/ArmatureDisplay.h"
#include "engine/render/Texture.h"
#include "engine/resource/FileSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/layout/LoaderTestSupport.h"
#include "tests/engine/widgets/TestPictures.h"
#include "tests/support/TestApp.h"

namespace engine {
namespace {

using kivo::test::loggedLines;
using kivo::test::stderrOf;
using nlohmann::json;

// The expected rectangles in the build test repeat these numbers, so change both together. Both
// regions lie inside the 32 by 32 picture that SetUp writes: "tip" covers x 16 to 24 and y 8 to
// 16.
const char* kAtlas = R"({
  "imagePath": "drop.png",
  "regions": [
    {"name": "body", "x": 0, "y": 0, "w": 16, "h": 24},
    {"name": "tip", "x": 16, "y": 8, "w": 8, "h": 8}
  ]
})";

// "drip": a drop whose body falls 60 units, turns a quarter and doubles its width in 30 frames;
// "sway" plays twice by default.
json skeleton() {
    // The failure cases further down reach into this document by index, so the order of entries
    // matters: bones[1] is "body", slots[0] is the slot on "body", animations[0] is "fall" and
    // animations[1] is "sway". Each bone comes after its parent, as the loader demands.
    return json::parse(R"({
      "armatures": [{
        "name": "drip",
        "bones": [
          {"name": "root"},
          {"name": "body", "parent": "root", "y": 10},
          {"name": "tip", "parent": "body", "x": 5, "rotation": 15, "scaleY": 0.5}
        ],
        "slots": [
          {"name": "body", "bone": "body", "region": "body", "y": 12},
          {"name": "tip", "bone": "tip", "region": "tip", "x": 1, "rotation": 10},
          {"name": "shine", "bone": "tip", "region": "not-in-the-atlas"}
        ],
        "animations": [
          {"name": "fall", "frames": 30, "tracks": [
            {"bone": "body", "keys": [
              {"frame": 0},
              {"frame": 30, "y": -60, "rotation": 90, "scaleX": 2}
            ]}
          ]},
          {"name": "sway", "frames": 20, "playTimes": 2, "tracks": [
            {"bone": "tip", "keys": [{"frame": 0, "x": 0}, {"frame": 20, "x": 10}]}
          ]}
        ]
      }]
    })");
}

// Holds the app and the valid files for the tests below; gtest makes a new fixture object for each
// test, so each one starts with its own m_app.
class BonesFactoryTest : public ::testing::Test {
protected:
    // The atlas gives its picture as plain "drop.png", so the picture is written into the same
    // folder as the atlas. With the writable directory as a search path, tests can use relative
    // names such as bones/drip/drip_ske.json.
    void SetUp() override {
        const std::string& dir = m_app.writableDir();
        std::filesystem::create_directories(dir + "/bones/drip");
        kivo::test::writePicture(dir, "bones/drip/drop.png", 32, 32, Color4B{40, 120, 255, 255});
        kivo::test::writeBytes(dir + "/bones/drip/drip_tex.json", kivo::test::bytesOf(kAtlas));
        kivo::test::writeBytes(dir + "/bones/drip/drip_ske.json", kivo::test::bytesOf(skeleton().dump()));
        m_app.app().fileSystem().addSearchPath(dir);
    }

    // Loads both files under the empty name, as the game does, and builds the first armature.
    std::shared_ptr<ArmatureDisplay> buildFirst(BonesFactory& factory) {
        // A step that fails ends in nullptr, so callers assert the result before they use it.
        if (!factory.parseSkeletonData("bones/drip/drip_ske.json", "")) return nullptr;
        if (!factory.parseTextureAtlasData("bones/drip/drip_tex.json", "")) return nullptr;
        std::vector<std::string> armatures = factory.armatureNames();
        if (armatures.empty()) return nullptr;
        auto display = factory.buildArmatureDisplay(armatures.front());
        // Being a child of the scene is what lets m_app.frames move the animation on. The test
        // keeps its own shared pointer besides.
        if (display) m_app.scene()->addChild(display);
        return display;
    }

    kivo::test::TestApp m_app;
};

// Compares the built tree with the numbers in kAtlas and skeleton(): bones hang from their parent
// bone, and a slot's sprite hangs from its bone with an offset of its own.
TEST_F(BonesFactoryTest, BuildsBonesAsNodesAndSlotsAsSpritesCutFromTheAtlas) {
    BonesFactory factory;
    std::shared_ptr<ArmatureDisplay> display = buildFirst(factory);
    ASSERT_TRUE(display);
    EXPECT_EQ(factory.armatureNames(), std::vector<std::string>{"drip"});
    EXPECT_EQ(factory.animationNames("drip"), (std::vector<std::string>{"fall", "sway"}));
    EXPECT_TRUE(factory.animationNames("nobody").empty());

    Node* root = display->getBone("root");
    Node* body = display->getBone("body");
    Node* tip = display->getBone("tip");
    ASSERT_TRUE(root && body && tip);
    // A bone without a parent in the file hangs from the display itself.
    EXPECT_EQ(root->getParent(), display.get());
    EXPECT_EQ(body->getParent(), root);
    EXPECT_EQ(tip->getParent(), body);
    EXPECT_EQ(root->getChildByName("body"), body);
    EXPECT_EQ(body->getPosition(), Vec2(0, 10));
    // The file gives "tip" only an x, so the missing y must come out as 0.
    EXPECT_EQ(tip->getPosition(), Vec2(5, 0));
    EXPECT_EQ(tip->getRotation(), 15.0f);
    EXPECT_EQ(tip->getScaleY(), 0.5f);

    Sprite* bodySlot = display->getSlot("body");
    Sprite* tipSlot = display->getSlot("tip");
    ASSERT_TRUE(bodySlot && tipSlot);
    EXPECT_EQ(bodySlot->getParent(), body);
    // The sprite takes the size of its region, 16 by 24, while its texture remains the whole
    // picture, 32 pixels wide. That is why both slots can share one texture below.
    EXPECT_EQ(bodySlot->getTextureRect(), Rect(0, 0, 16, 24));
    EXPECT_EQ(bodySlot->getContentSize(), Size(16, 24));
    // The position is relative to the bone: 12, and not 22, although the bone itself sits at y 10.
    EXPECT_EQ(bodySlot->getPosition(), Vec2(0, 12));
    ASSERT_TRUE(bodySlot->getTexture());
    EXPECT_EQ(bodySlot->getTexture()->getPixelsWide(), 32);
    EXPECT_EQ(tipSlot->getTexture(), bodySlot->getTexture());
    EXPECT_EQ(tipSlot->getTextureRect(), Rect(16, 8, 8, 8));
    EXPECT_EQ(tipSlot->getRotation(), 10.0f);
    // A region the atlas lacks leaves its slot empty.
    Sprite* shine = display->getSlot("shine");
    ASSERT_TRUE(shine);
    EXPECT_FALSE(shine->getTexture());

    // Slots draw in their list order, although "body" sits on the parent of the bone of the others.
    std::vector<Node*> drawn;
    display->collectInDrawOrder(drawn);
    std::vector<std::string> slotOrder;
    for (Node* node : drawn) {
        // Bones are nodes too, so only sprites are kept; each sprite carries the name of its slot.
        if (dynamic_cast<Sprite*>(node)) slotOrder.push_back(node->getName());
    }
    EXPECT_EQ(slotOrder, (std::vector<std::string>{"body", "tip", "shine"}));

    // Drawn without trouble in the scene.
    m_app.frames(1);
}

// Steps each play to one frame before its expected end, checks that it still runs, then takes the
// last frame. For "fall" played twice that is 59 frames with one round completed, and frame 60
// completes the second.
TEST_F(BonesFactoryTest, PlaysAnAnimationItsCountOfTimesAndHoldsTheLastFrame) {
    struct Case {
        const char* name;
        const char* animation;
        // 0 loops forever. -1 takes the count from the file, which is 2 for "sway"; "fall" has
        // none there and so loops.
        int playTimes;
        int framesOfOneRound;
        int expectedRounds;  // 0: loops forever
    };
    const std::vector<Case> cases = {
        {"first animation twice", "fall", 2, 30, 2},
        {"first animation once", "fall", 1, 30, 1},
        {"forever", "fall", 0, 30, 0},
        {"the file's count", "sway", -1, 20, 2},
        {"no count in the file loops", "fall", -1, 30, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BonesFactory factory;
        std::shared_ptr<ArmatureDisplay> display = buildFirst(factory);
        ASSERT_TRUE(display);
        ArmatureAnimation& animation = display->getAnimation();
        int completions = 0;
        animation.setCompleteCallback([&] { ++completions; });
        ASSERT_TRUE(animation.play(c.animation, c.playTimes));

        // A loop has no end to wait for, so five rounds are watched instead: after 149 frames of
        // "fall" four rounds are complete, after 150 five are.
        const int rounds = c.expectedRounds ? c.expectedRounds : 5;
        m_app.frames(c.framesOfOneRound * rounds - 1);
        EXPECT_TRUE(animation.isPlaying());
        EXPECT_EQ(animation.getCompletedTimes(), rounds - 1);
        m_app.frames(1);
        EXPECT_EQ(animation.getCompletedTimes(), rounds);
        EXPECT_EQ(animation.isPlaying(), c.expectedRounds == 0);
        EXPECT_EQ(animation.isCompleted(), c.expectedRounds != 0);
        // The callback belongs to the whole play and not to a round: two rounds of "fall" call it
        // once, and a loop does not call it at all.
        EXPECT_EQ(completions, c.expectedRounds ? 1 : 0);
        // A finished play shows its last frame; a loop is back at its first.
        EXPECT_EQ(animation.getCurrentFrame(), c.expectedRounds ? c.framesOfOneRound : 0);
        // Three more rounds of time must change nothing: a finished play does not start again or
        // report twice, and a loop keeps running.
        m_app.frames(c.framesOfOneRound * 3);
        EXPECT_EQ(completions, c.expectedRounds ? 1 : 0);
        EXPECT_EQ(animation.isPlaying(), c.expectedRounds == 0);
        // Takes this display out of the scene before the next case adds its own.
        display->removeFromParent();
    }
}

// Key values are offsets from the pose the bone has in the skeleton. "body" rests at y 10 and its
// key at frame 30 says -60, so it ends at 10 - 60 = -50. Halfway, at frame 15, the offset is -30
// and y is -20, with the rotation at 45 and scaleX at 1.5, midway between 1 and 2.
TEST_F(BonesFactoryTest, PosesBonesBetweenKeysOnTopOfTheirOwnPose) {
    BonesFactory factory;
    std::shared_ptr<ArmatureDisplay> display = buildFirst(factory);
    ASSERT_TRUE(display);
    Node* body = display->getBone("body");
    ASSERT_TRUE(display->getAnimation().play("fall", 1));
    struct Checkpoint {
        int frame;
        float y;
        float rotation;
        float scaleX;
    };
    int frame = 0;
    // Frame 40 lies ten frames past the end of "fall" and expects the same pose as frame 30, so
    // the bone must not drift or snap back after the play ends.
    for (const Checkpoint& c : {Checkpoint{0, 10, 0, 1}, Checkpoint{15, -20, 45, 1.5f},
                                Checkpoint{30, -50, 90, 2}, Checkpoint{40, -50, 90, 2}}) {
        SCOPED_TRACE(c.frame);
        // Checkpoints hold absolute frames while the app steps forward by a count, so only the
        // difference is run: 0, 15, 15 and 10 frames.
        m_app.frames(c.frame - frame);
        frame = c.frame;
        EXPECT_NEAR(body->getPositionY(), c.y, 1e-3);
        EXPECT_NEAR(body->getRotation(), c.rotation, 1e-3);
        EXPECT_NEAR(body->getScaleX(), c.scaleX, 1e-4);
        // The keys of "fall" never mention scaleY, so it stays at the bone's own 1 throughout.
        EXPECT_EQ(body->getScaleY(), 1.0f);
    }
    // A bone the animation leaves alone keeps its own pose.
    EXPECT_EQ(display->getBone("tip")->getRotation(), 15.0f);

    // An unknown animation name is an ordinary failure: play returns false and logs one line.
    std::string log = stderrOf([&] { EXPECT_FALSE(display->getAnimation().play("jump", 1)); });
    EXPECT_EQ(loggedLines(log), 1) << log;
}

// Applies one change to a new copy of the valid skeleton, so that a case differs from a loadable
// file in that change alone. The edit is a plain function pointer, so the lambdas passed in cannot
// capture anything.
json withEdit(void (*edit)(json&)) {
    json doc = skeleton();
    edit(doc);
    return doc;
}

// Each bad text must be refused as a whole: the load returns false with one logged line and the
// factory stays without data. Building "drip" afterwards then fails too, with one line of its own.
TEST_F(BonesFactoryTest, ASkeletonFileThatFailsBuildsNothing) {
    // Opens 100000 arrays and closes none. A parser that called itself for each bracket could
    // exhaust the stack here, where a normal refusal is expected.
    std::string deep(100000, '[');
    struct Case {
        const char* name;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"empty", ""},
        {"not json", "armatures: drip"},
        {"truncated", skeleton().dump().substr(0, 200)},
        {"nested 100000 deep", deep},
        {"not an object", "[1, 2, 3]"},
        {"no armatures", "{}"},
        {"an empty armature list", R"({"armatures": []})"},
        {"an empty animation list",
         withEdit([](json& d) { d["armatures"][0]["animations"] = json::array(); }).dump()},
        {"no bones", withEdit([](json& d) { d["armatures"][0]["bones"] = json::array(); }).dump()},
        {"a parent listed later",
         withEdit([](json& d) { d["armatures"][0]["bones"][1]["parent"] = "tip"; }).dump()},
        {"a slot on no bone",
         withEdit([](json& d) { d["armatures"][0]["slots"][0]["bone"] = "tail"; }).dump()},
        {"a track of no bone",
         withEdit([](json& d) { d["armatures"][0]["animations"][0]["tracks"][0]["bone"] = "x"; }).dump()},
        {"x as text", withEdit([](json& d) { d["armatures"][0]["bones"][1]["x"] = "left"; }).dump()},
        {"no frames", withEdit([](json& d) { d["armatures"][0]["animations"][0]["frames"] = 0; }).dump()},
        {"a key past the end", withEdit([](json& d) {
                                   // "fall" lasts 30 frames and a key on frame 30 is valid, so 31
                                   // is the first frame past the end.
                                   d["armatures"][0]["animations"][0]["tracks"][0]["keys"][1]["frame"] = 31;
                               }).dump()},
        {"keys out of order", withEdit([](json& d) {
                                  // The first key is on frame 0 as well, so this case shows that
                                  // two keys on the same frame already count as out of order.
                                  d["armatures"][0]["animations"][0]["tracks"][0]["keys"][1]["frame"] = 0;
                              }).dump()},
        {"a negative play count",
         withEdit([](json& d) { d["armatures"][0]["animations"][1]["playTimes"] = -1; }).dump()},
        {"bones 65 deep", withEdit([](json& d) {
                              json& bones = d["armatures"][0]["bones"];
                              // Hangs b0 under "root" and every further bone under the one before
                              // it, up to b63. With "root" that makes a chain of 1 + 64 = 65
                              // bones.
                              for (int i = 0; i < 64; ++i)
                                  bones.push_back({{"name", "b" + std::to_string(i)},
                                                   {"parent", i ? "b" + std::to_string(i - 1) : "root"}});
                          }).dump()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kivo::test::writeBytes(m_app.writableDir() + "/bad_ske.json", kivo::test::bytesOf(c.text));
        BonesFactory factory;
        // Starts as true so that the check below fails if the load never assigns a result.
        bool loaded = true;
        std::string log = stderrOf([&] { loaded = factory.parseSkeletonData("bad_ske.json"); });
        EXPECT_FALSE(loaded);
        EXPECT_EQ(loggedLines(log), 1) << log;
        EXPECT_FALSE(factory.hasSkeletonData());
        EXPECT_TRUE(factory.armatureNames().empty());
        log = stderrOf([&] { EXPECT_FALSE(factory.buildArmatureDisplay("drip")); });
        EXPECT_EQ(loggedLines(log), 1) << log;
    }

    // A missing file, and data loaded before a failure stays.
    BonesFactory factory;
    ASSERT_TRUE(factory.parseSkeletonData("bones/drip/drip_ske.json"));
    std::string log = stderrOf([&] { EXPECT_FALSE(factory.parseSkeletonData("bones/nothere_ske.json")); });
    EXPECT_EQ(loggedLines(log), 1) << log;
    EXPECT_EQ(factory.armatureNames(), std::vector<std::string>{"drip"});
}

// A refused atlas must not spoil the skeleton loaded before it: the armature can still be built,
// and its "body" slot exists but has no texture.
TEST_F(BonesFactoryTest, AnAtlasThatFailsIsRefusedAndTheSlotsStayEmpty) {
    struct Case {
        const char* name;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"a missing picture",
         R"({"imagePath": "nothere.png", "regions": [{"name": "a", "x": 0, "y": 0, "w": 1, "h": 1}]})"},
        {"no regions", R"({"imagePath": "drop.png", "regions": []})"},
        {"a region without width",
         R"({"imagePath": "drop.png", "regions": [{"name": "a", "x": 0, "y": 0, "w": 0, "h": 1}]})"},
        {"a region name that is a number",
         R"({"imagePath": "drop.png", "regions": [{"name": 5, "x": 0, "y": 0, "w": 1, "h": 1}]})"},
        {"garbage", "\x01\x02\xff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written into the folder of drop.png, so the cases that name that picture find it and
        // fail because of their regions.
        kivo::test::writeBytes(m_app.writableDir() + "/bones/drip/bad_tex.json", kivo::test::bytesOf(c.text));
        BonesFactory factory;
        ASSERT_TRUE(factory.parseSkeletonData("bones/drip/drip_ske.json"));
        bool loaded = true;
        std::string log =
            stderrOf([&] { loaded = factory.parseTextureAtlasData("bones/drip/bad_tex.json"); });
        EXPECT_FALSE(loaded);
        EXPECT_EQ(loggedLines(log), 1) << log;
        std::shared_ptr<ArmatureDisplay> display = factory.buildArmatureDisplay("drip");
        ASSERT_TRUE(display);
        EXPECT_FALSE(display->getSlot("body")->getTexture());
    }
}

// Loads damaged copies of valid files. Two outcomes are accepted: a refusal with exactly one
// logged line, or, for a skeleton, data sound enough to build and play. A crash in either path
// ends the test.
TEST_F(BonesFactoryTest, SurvivesRandomByteFlips) {
    struct Case {
        const char* name;
        std::vector<uint8_t> valid;
        bool atlas;
    };
    const std::vector<Case> cases = {
        {"skeleton", kivo::test::bytesOf(skeleton().dump()), false},
        {"atlas", kivo::test::bytesOf(kAtlas), true},
    };
    const std::string base = m_app.writableDir() + "/bones/drip";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int refused = 0;
        for (const std::vector<uint8_t>& bytes : kivo::test::flippedCopies(c.valid, 300, 99)) {
            BonesFactory factory;
            bool loaded = false;
            std::string log = stderrOf([&] {
                // Bytes from memory have no path of their own, so the atlas call is also given the
                // folder in which its picture lies.
                loaded = c.atlas
                             ? factory.parseTextureAtlasDataFromMemory(bytes.data(), bytes.size(), "", base)
                             : factory.parseSkeletonDataFromMemory(bytes.data(), bytes.size());
            });
            if (!loaded) {
                ++refused;
                ASSERT_EQ(loggedLines(log), 1) << log;
                continue;
            }
            // An atlas alone has no armature to build, so loading it is the whole check.
            if (c.atlas) continue;
            // The names come from the factory and not from the constants above, because a flipped
            // byte may have changed "drip" or "fall" in a file that still loads.
            std::vector<std::string> armatures = factory.armatureNames();
            ASSERT_FALSE(armatures.empty());
            auto display = factory.buildArmatureDisplay(armatures.front());
            ASSERT_TRUE(display);
            // Taking front() of the animation names relies on the rule, tested above, that an
            // armature with an empty animation list is refused.
            display->getAnimation().play(factory.animationNames(armatures.front()).front(), 1);
            // This display is not in the scene, so time is passed to its animation by hand.
            display->getAnimation().advanceTime(0.25f);
        }
        // If no copy were refused, the refusal path would have gone untested without anyone
        // noticing.
        EXPECT_GT(refused, 0);
    }
}

}  // namespace
}  // namespace engine
