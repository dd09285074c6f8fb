/*
 * Plays timelines decoded from small layouts written as JSON and checks, frame by frame, what they
 * do to a node tree. The fixture encodes animatedLayout() as CBOR, and makeTree() and
 * makeTimeline() both decode those same bytes, so the child order of the tree and the node paths
 * of the tracks agree. A test starts playback with gotoFrameAndPlay() and runAction(), then runs
 * the test App, where one App frame moves the timeline by one frame. Refused layouts are
 * recognised by a null pointer and exactly one line on stderr.
 */
#include "engine/layout/Timeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/layout/LayoutReader.h"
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

// The ease belongs to the span that starts at its key: "in" on the key at frame 0 shapes the way
// to the next key. The ease of a track's last key has no span left to shape.
json key(int frame, json value, const char* ease = "linear") {
    return {{"frame", frame}, {"value", std::move(value)}, {"ease", ease}};
}

// 90 frames: "box" moves from (0, 0) to (90, 180) and fades out linearly, swells to twice its size
// at frame 45 with an ease-in and back, and turns a full circle with a back-out; "star" changes
// picture at frame 60 and is hidden from frame 30 to frame 60.
json animatedLayout() {
    // Tracks name a node by child indexes counted from the root, so {0} is box and {1} is star;
    // the order of the children and these numbers must change together. The path star[4] joins the
    // name with the tag, so it depends on tag 4 above.
    return {
        {"format", "kivo-layout"},
        {"version", 1},
        {"root",
         {{"name", "root"},
          {"children",
           {{{"name", "box"}},
            {{"type", "sprite"}, {"name", "star"}, {"tag", 4}, {"picture", "pics/a.png"}}}}}},
        {"timeline",
         {{"frames", 90},
          {"tracks",
           {{{"node", {0}}, {"property", "position"}, {"keys", {key(0, {0, 0}), key(90, {90, 180})}}},
            {{"node", {0}}, {"property", "opacity"}, {"keys", {key(0, 255), key(90, 0)}}},
            {{"node", {0}}, {"property", "scale"}, {"keys", {key(0, 1, "in"), key(45, {2, 2}), key(90, 1)}}},
            {{"node", {0}}, {"property", "rotation"}, {"keys", {key(0, 0, "backOut"), key(90, 360)}}},
            // Written by hand: the node by its path only.
            {{"path", "star[4]"},
             {"property", "picture"},
             {"keys", {key(0, "pics/a.png", "step"), key(60, "pics/b.png", "step")}}},
            {{"node", {1}},
             {"property", "visible"},
             {"keys", {key(0, true, "step"), key(30, false, "step"), key(60, true, "step")}}}}}}}};
}

// gtest builds a new fixture object for each test, so the App, its scene and the encoded layout
// start fresh and no timeline or node carries over.
class TimelineTest : public ::testing::Test {
protected:
    // The pictures must exist and their folder must be a search path before a tree is made,
    // because the layout names them by relative paths such as pics/a.png.
    void SetUp() override {
        const std::string& dir = m_app.writableDir();
        kivo::test::writeLayoutPictures(dir);
        m_app.app().fileSystem().addSearchPath(dir);
        m_bytes = json::to_cbor(animatedLayout());
    }

    // A tree from the layout, in the running scene.
    std::shared_ptr<Node> makeTree() {
        // The tree joins the running scene so that the App's frames reach the actions run on it.
        // If the bytes are refused, null is passed on and the scene stays as it was.
        auto root = LayoutReader::createNodeFromMemory(m_bytes.data(), m_bytes.size());
        if (root) m_app.scene()->addChild(root);
        return root;
    }
    // Each call decodes a separate timeline with its own current frame and callback. It knows no
    // nodes yet; runAction() later gives it the tree to drive.
    std::shared_ptr<Timeline> makeTimeline() {
        return Timeline::createFromMemory(m_bytes.data(), m_bytes.size());
    }

    kivo::test::TestApp m_app;
    std::vector<uint8_t> m_bytes;
};

TEST_F(TimelineTest, PlaysOnceInExactlyItsLengthAndEndsOnTheLastKeys) {
    struct Case {
        const char* name;
        bool playBeforeRunning;  // started first and run on a node afterwards, or the other way round
    };
    // Both orders must give the same 90 frames: neither call may restart the timeline, use up a
    // frame or lose the play state set by the other.
    for (const Case& c : {Case{"play, then run", true}, Case{"run, then play", false}}) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Node> root = makeTree();
        ASSERT_TRUE(root);
        Node* box = root->getChildByName("box");
        std::shared_ptr<Timeline> timeline = makeTimeline();
        ASSERT_TRUE(timeline);
        EXPECT_EQ(timeline->getDuration(), 90);
        int lastFrameCalls = 0;
        timeline->setLastFrameCallFunc([&] { ++lastFrameCalls; });
        if (c.playBeforeRunning) {
            timeline->gotoFrameAndPlay(0, false);
            root->runAction(timeline);
        } else {
            root->runAction(timeline);
            timeline->gotoFrameAndPlay(0, false);
        }

        // One frame short of the end, so a timeline that finishes early or calls back early is
        // caught here, and one that finishes late is caught after the next frame.
        m_app.frames(89);
        EXPECT_EQ(timeline->getCurrentFrame(), 89);
        EXPECT_TRUE(timeline->isPlaying());
        EXPECT_FALSE(timeline->isDone());
        EXPECT_EQ(lastFrameCalls, 0);
        EXPECT_EQ(root->getNumberOfRunningActions(), 1u);

        m_app.frames(1);  // 1.5 s
        EXPECT_EQ(timeline->getCurrentFrame(), 90);
        EXPECT_FALSE(timeline->isPlaying());
        EXPECT_EQ(lastFrameCalls, 1);
        EXPECT_EQ(root->getNumberOfRunningActions(), 0u);
        // These comparisons are exact on purpose: on the last frame a node must hold the value of
        // the last key itself, with no rounding left over from blending.
        EXPECT_EQ(box->getPosition(), Vec2(90, 180));
        EXPECT_EQ(box->getOpacity(), 0);
        EXPECT_EQ(box->getScaleX(), 1.0f);
        EXPECT_EQ(box->getRotation(), 360.0f);

        // Finished: the nodes are the game's again.
        box->setPosition(5, 5);
        // A timeline still attached to the tree would write (90, 180) back over the new position
        // during these frames, or call back a second time.
        m_app.frames(10);
        EXPECT_EQ(box->getPosition(), Vec2(5, 5));
        EXPECT_EQ(lastFrameCalls, 1);
        root->removeFromParent();
    }
}

TEST_F(TimelineTest, BlendsKeysWithTheirEasesAndStepsPicturesAndVisibility) {
    std::shared_ptr<Node> root = makeTree();
    Node* box = root->getChildByName("box");
    auto* star = root->getChildByName<Sprite>("star");
    std::shared_ptr<Timeline> timeline = makeTimeline();
    timeline->gotoFrameAndPlay(0, false);
    root->runAction(timeline);

    // Scale goes from 1 to 2 over frames 0 to 45, so a straight line gives 1 + 30/45 = 1.667 at
    // frame 30. The ease-in squares the progress and gives 1 + 0.667 * 0.667 = 1.444, well under
    // the limit of 1.567 used below.
    const float linearHalfwayScale = 1.0f + 30.0f / 45.0f;
    struct Checkpoint {
        int frame;
        Vec2 position;
        uint8_t opacity;
        bool scaleBelowLinear;  // the ease-in lags behind a straight line
        bool starVisible;
        const char* starPicture;
    };
    // Opacity is rounded to the nearest whole number: frame 29 gives 255 * 61/90 = 172.8, so 173,
    // and frame 45 gives 127.5, so 128. The pairs 29/30 and 59/60 stand on both sides of a step
    // key, which must switch exactly on its own frame.
    const std::vector<Checkpoint> checkpoints = {
        {0, {0, 0}, 255, false, true, "pics/a.png"},     {29, {29, 58}, 173, false, true, "pics/a.png"},
        {30, {30, 60}, 170, true, false, "pics/a.png"},  {45, {45, 90}, 128, false, false, "pics/a.png"},
        {59, {59, 118}, 88, false, false, "pics/a.png"}, {60, {60, 120}, 85, false, true, "pics/b.png"},
    };
    int frame = 0;
    for (const Checkpoint& c : checkpoints) {
        SCOPED_TRACE(c.frame);
        // Only the difference to the previous checkpoint is run, so the table has to stay in
        // ascending order. The first entry runs no frames at all.
        m_app.frames(c.frame - frame);
        frame = c.frame;
        ASSERT_EQ(timeline->getCurrentFrame(), c.frame);
        EXPECT_NEAR(box->getPositionX(), c.position.x, 1e-3);
        EXPECT_NEAR(box->getPositionY(), c.position.y, 1e-3);
        EXPECT_EQ(box->getOpacity(), c.opacity);
        if (c.scaleBelowLinear) {
            EXPECT_LT(box->getScaleX(), linearHalfwayScale - 0.1f);
        }
        EXPECT_EQ(star->isVisible(), c.starVisible);
        EXPECT_EQ(star->getFileName(), c.starPicture);
    }

    // The middle key is met exactly, and the back-out turns past the full circle before settling.
    timeline->gotoFrameAndPause(45);
    // No App frame has run since the jump, so gotoFrameAndPause() itself has to apply the values
    // to the nodes.
    EXPECT_EQ(box->getScaleX(), 2.0f);
    EXPECT_EQ(box->getScaleY(), 2.0f);
    float highest = 0.0f;
    // The paused timeline is still on the node, so it plays on without another runAction().
    // Looping must be off, or the while below would never end. At frame 61 the back-out stands
    // near 391 degrees, past the 370 asked for.
    timeline->gotoFrameAndPlay(60, false);
    while (timeline->isPlaying()) {
        m_app.frames(1);
        highest = std::max(highest, box->getRotation());
    }
    EXPECT_GT(highest, 370.0f);
    EXPECT_EQ(box->getRotation(), 360.0f);
}

TEST_F(TimelineTest, EasesFollowTheLayoutFormatsCurves) {
    // Each node turns from 0 to 100 degrees over 10 frames with one ease; seen at frame 3 (t = 0.3).
    struct Case {
        const char* ease;
        float atFrame3;
    };
    // With t = 0.3, "in" is t * t = 0.09 and "out" is 1 - 0.7 * 0.7 = 0.51, each times 100
    // degrees. "backIn" first swings below zero, and "step" holds the old value until the next
    // key.
    const std::vector<Case> cases = {
        {"linear", 30.0f},     {"in", 9.0f},         {"out", 51.0f},          {"inout", 18.0f},
        {"sineIn", 10.8993f},  {"sineOut", 45.399f}, {"sineInOut", 20.6107f}, {"backIn", -8.02f},
        {"backOut", 90.7132f}, {"step", 0.0f},
    };
    json children = json::array();
    json tracks = json::array();
    // The index i serves as the node path in the track, so child and track must be added in the
    // same pass. The ease doubles as the node's name for the lookups below.
    for (size_t i = 0; i < cases.size(); ++i) {
        children.push_back({{"name", cases[i].ease}});
        tracks.push_back(
            {{"node", {i}}, {"property", "rotation"}, {"keys", {key(0, 0, cases[i].ease), key(10, 100)}}});
    }
    json layout = {{"root", {{"name", "root"}, {"children", children}}},
                   {"timeline", {{"frames", 10}, {"tracks", tracks}}}};
    std::vector<uint8_t> bytes = json::to_cbor(layout);
    auto root = LayoutReader::createNodeFromMemory(bytes.data(), bytes.size());
    ASSERT_TRUE(root);
    m_app.scene()->addChild(root);
    auto timeline = Timeline::createFromMemory(bytes.data(), bytes.size());
    ASSERT_TRUE(timeline);
    timeline->gotoFrameAndPlay(0, false);
    root->runAction(timeline);
    m_app.frames(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ease);
        EXPECT_NEAR(root->getChildByName(c.ease)->getRotation(), c.atFrame3, 1e-3);
    }
    // Frame 10 is the last key, where each ease has to arrive at exactly 100, including "step",
    // which jumps there.
    m_app.frames(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ease);
        EXPECT_EQ(root->getChildByName(c.ease)->getRotation(), 100.0f);
    }
}

TEST_F(TimelineTest, LoopsBackToItsStartFrameAndNeverFinishes) {
    struct Case {
        int startFrame;
        int framesRun;
        int expectedFrame;
        int expectedRounds;
    };
    // A loop is 90 minus the start frame long. From 30 it is 60 frames, so 75 frames make one
    // round and 15 more, ending on 30 + 15 = 45; from 0, 280 frames make three rounds and 10 more.
    const std::vector<Case> cases = {
        {0, 90, 0, 1},  // the wrap shows the start frame
        {0, 100, 10, 1}, {0, 180, 0, 2},
        {0, 280, 10, 3}, {30, 60, 30, 1},  // a loop from frame 30 runs 30..90
        {30, 75, 45, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.startFrame) + " + " + std::to_string(c.framesRun));
        std::shared_ptr<Node> root = makeTree();
        Node* box = root->getChildByName("box");
        std::shared_ptr<Timeline> timeline = makeTimeline();
        int rounds = 0;
        timeline->setLastFrameCallFunc([&] { ++rounds; });
        timeline->gotoFrameAndPlay(c.startFrame, true);
        root->runAction(timeline);
        m_app.frames(c.framesRun);
        EXPECT_EQ(timeline->getCurrentFrame(), c.expectedFrame);
        EXPECT_EQ(rounds, c.expectedRounds);
        EXPECT_TRUE(timeline->isPlaying());
        EXPECT_EQ(root->getNumberOfRunningActions(), 1u);
        // Position tells the frame really applied to the node, since box moves by (1, 2) per
        // frame.
        EXPECT_NEAR(box->getPositionX(), c.expectedFrame, 1e-3);
        EXPECT_NEAR(box->getPositionY(), 2.0f * c.expectedFrame, 1e-3);
        root->removeFromParent();
        // Removed with its node: stopped for good.
        EXPECT_FALSE(timeline->isPlaying());
    }
}

TEST_F(TimelineTest, FindsNodesByNameAndSkipsThoseThatAreGone) {
    std::shared_ptr<Node> root = makeTree();
    Node* box = root->getChildByName("box");
    // Another node drawn first changes the drawing order, not what the tracks find.
    auto other = Node::create();
    other->setName("other");
    root->addChild(other, -1);
    // Drawing puts the children in z order, with other in front at -1. Tracks that looked up {0}
    // in that order would now move other instead of box.
    m_app.app().render();
    ASSERT_EQ(root->getSortedChildren().front(), other.get());

    std::shared_ptr<Timeline> timeline = makeTimeline();
    timeline->gotoFrameAndPlay(0, false);
    root->runAction(timeline);
    m_app.frames(10);
    EXPECT_NEAR(box->getPositionX(), 10.0f, 1e-3);
    // The tracks of star lose their node in mid-play, while those of box must carry on.
    root->getChildByName("star")->removeFromParent();
    m_app.frames(10);
    EXPECT_NEAR(box->getPositionX(), 20.0f, 1e-3);

    // A tree the layout does not describe gets nothing, and nothing breaks.
    auto stranger = Node::create();
    m_app.scene()->addChild(stranger);
    std::shared_ptr<Timeline> unmatched = makeTimeline();
    unmatched->gotoFrameAndPlay(0, false);
    stranger->runAction(unmatched);
    // The timeline counts its frames to the end even when none of its tracks has a node.
    m_app.frames(90);
    EXPECT_EQ(unmatched->getCurrentFrame(), 90);
    EXPECT_EQ(stranger->getPosition(), Vec2(0, 0));
}

TEST_F(TimelineTest, TheLastFrameCallbackMayRemoveTheNode) {
    std::shared_ptr<Node> root = makeTree();
    std::weak_ptr<Node> watch = root;
    std::shared_ptr<Timeline> timeline = makeTimeline();
    // The callback holds the node weakly, since a shared pointer here would keep it alive and
    // defeat the test. The locked pointer goes at the end of the if, so the node can be destroyed
    // before the callback returns.
    timeline->setLastFrameCallFunc([&] {
        if (auto node = watch.lock()) node->removeFromParent();
    });
    // Looping, so the timeline would go on to a new round if the removal did not stop it.
    timeline->gotoFrameAndPlay(0, true);
    root->runAction(timeline);
    root.reset();  // the scene holds the only reference
    m_app.frames(90);
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(timeline->isPlaying());
    // Further frames show that nothing still reaches for the destroyed node.
    m_app.frames(5);
}

TEST_F(TimelineTest, RefusesLayoutsWithoutATimeline) {
    // The node tree stays valid, so the missing timeline alone is the reason for the refusal.
    json still = animatedLayout();
    still.erase("timeline");
    std::vector<uint8_t> bytes = json::to_cbor(still);
    std::shared_ptr<Timeline> timeline;
    std::string log = stderrOf([&] { timeline = Timeline::createFromMemory(bytes.data(), bytes.size()); });
    EXPECT_FALSE(timeline);
    EXPECT_EQ(loggedLines(log), 1) << log;

    log = stderrOf([&] { timeline = Timeline::create("layouts/nothere.csb"); });
    EXPECT_FALSE(timeline);
    EXPECT_EQ(loggedLines(log), 1) << log;

    // The writable folder is also a search path, so the relative name finds this file. It holds
    // the same bytes as the fixture, hence the same length of 90.
    kivo::test::writeBytes(m_app.writableDir() + "/layouts/anim.csb", m_bytes);
    timeline = Timeline::create("layouts/anim.csb");
    ASSERT_TRUE(timeline);
    EXPECT_EQ(timeline->getDuration(), 90);
}

}  // namespace
}  // namespace engine
