/*
 * Checks how a list of pictures is played on a node: when each one appears, how many rounds are
 * run, and whether the first picture comes back at the end or on a stop. A setter hook first
 * stands in for real pictures, logging the frame number of each change, so timing can be compared
 * without any files. The later tests use small PNG files and a Sprite through the default setter.
 * Frame numbers follow from the delay: 0.3 s is 18 frames.
 */
#include "engine/action/Animation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/action/ActionComposite.h"
#include "engine/resource/FileSystem.h"
#include "engine/resource/Image.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/action/ActionFixture.h"
#include "tests/support/TempFolder.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// A node whose picture is only a name, set through the Animate setter hook.
class PictureNode : public Node {
public:
    // Tells the engine which picture the node shows; it is where the name to restore later, such
    // as "start", comes from.
    std::string getPictureName() const override { return picture; }
    std::string picture;
};

using Change = std::pair<int, std::string>;  // frame number, picture

class AnimateTest : public ActionFixture {
protected:
    // A setter that records every picture change with the frame it happened on.
    Animate::PictureSetter recorder(std::vector<Change>& log) {
        // Holds the log by reference, so the log must outlive the action that carries this setter.
        return [this, &log](Node& target, const std::string& file) {
            // Correct only for a PictureNode; the cast does not check the type.
            static_cast<PictureNode&>(target).picture = file;
            log.emplace_back(frameNumber(), file);
        };
    }

    std::shared_ptr<PictureNode> addPictureNode(const std::string& picture) {
        auto node = makeNode<PictureNode>();
        node->picture = picture;
        scene().addChild(node);
        return node;
    }
};

TEST_F(AnimateTest, FramesChangeOnTheirDelaysAndTheOriginalComesBack) {
    struct Case {
        std::string name;
        std::vector<std::string> frames;
        float delay;
        unsigned loops;
        bool restore;
        // Number of pictures times delay times rounds, in frames: 3 * 18 * 2 = 108 for the first
        // case.
        int doneOn;
        std::vector<Change> changes;
    };
    // The first picture shows on frame 1, the later ones on the frame that completes the delay
    // before them: 18, 36 and so on. The original returns on the finishing frame itself. One
    // picture over three rounds is set just once, since nothing changes between rounds. An empty
    // list finishes on frame 1 without a call to the setter, even with restore on.
    const std::vector<Case> cases = {
        {"three frames twice, restored",
         {"a", "b", "c"},
         0.3f,
         2,
         true,
         108,
         {{1, "a"}, {18, "b"}, {36, "c"}, {54, "a"}, {72, "b"}, {90, "c"}, {108, "start"}}},
        {"kept on the last frame", {"a", "b"}, 0.1f, 1, false, 12, {{1, "a"}, {6, "b"}}},
        {"no loops counts as one", {"a", "b"}, 0.1f, 0, false, 12, {{1, "a"}, {6, "b"}}},
        {"one frame", {"a"}, 0.5f, 3, false, 90, {{1, "a"}}},
        {"no frames", {}, 0.5f, 1, true, 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = addPictureNode("start");
        auto animation = Animation::create(c.frames, c.delay, c.loops);
        animation->setRestoreOriginalFrame(c.restore);
        std::vector<Change> log;
        const int start = frameNumber();
        node->runAction(Animate::create(animation, recorder(log)));
        EXPECT_EQ(framesUntilIdle(*node), c.doneOn);
        // The App's frame count runs on through all cases, so the log is made relative to this
        // one.
        for (auto& change : log) change.first -= start;
        EXPECT_EQ(log, c.changes);
        node->removeFromParent();
    }
}

TEST_F(AnimateTest, StoppingRestoresTheOriginalButADyingNodeIsLeftAlone) {
    std::vector<Change> log;
    auto animation = Animation::create({"a", "b"}, 0.3f);
    animation->setRestoreOriginalFrame(true);

    auto shown = addPictureNode("start");
    shown->runAction(RepeatForever::create(Animate::create(animation, recorder(log))));
    frames(20);
    // Frame 18 had switched to "b". The stop restores at once, between frames, so the change is
    // logged under the last frame run, 20.
    shown->stopAllActions();
    EXPECT_EQ(shown->picture, "start");
    EXPECT_EQ(log.back(), (Change{20, "start"}));

    // A node removed without cleanup keeps its actions registered; when it goes, they go with it.
    std::weak_ptr<Node> alive;
    {
        auto loose = addPictureNode("loose");
        alive = loose;
        loose->runAction(Animate::create(animation, recorder(log)));
        frames(1);
        EXPECT_EQ(loose->picture, "a");
        // Now only the local shared_ptr holds the node, and the end of the block destroys it with
        // its animation half done.
        loose->removeFromParentAndCleanup(false);
    }
    ASSERT_TRUE(alive.expired());
    EXPECT_EQ(log.back(), (Change{frameNumber(), "a"})) << "no picture is set on a node being destroyed";
    // One more frame must not reach the node that has gone.
    frames(1);
}

class SpriteAnimateTest : public AnimateTest {
protected:
    // The member initializers below have run by the time this body starts, so the folder and its
    // path are ready for the files.
    SpriteAnimateTest() {
        const std::vector<std::pair<std::string, Color4B>> pictures = {
            {"start.png", {255, 0, 0, 255}}, {"one.png", {0, 255, 0, 255}}, {"two.png", {0, 0, 255, 255}}};
        for (const auto& [name, colour] : pictures) {
            // EXPECT, because ASSERT returns from the function and gtest does not allow that in a
            // constructor.
            EXPECT_TRUE(Image(4, 4, colour).savePng((fs::path(m_dir) / name).string()));
        }
        m_app.fileSystem().addSearchPath(m_dir);
    }
    kivo::test::TempFolder m_folder{"kivo-animate"};
    // Reads m_folder, so it has to stay declared after it.
    std::string m_dir = m_folder.path();
};

TEST_F(SpriteAnimateTest, ASpriteShowsEachFrameAndAFlipBookForeverAlternates) {
    ASSERT_FALSE(m_dir.empty());
    auto sprite = Sprite::create("start.png");
    ASSERT_NE(sprite, nullptr);
    scene().addChild(sprite);
    // The pointer that taps: two pictures every 0.3 s, without end, first picture restored.
    auto animation = Animation::create({"one.png", "two.png"}, 0.3f);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(RepeatForever::create(Animate::create(animation)));
    std::vector<std::pair<int, std::string>> seen;
    // Both sides of each switch are sampled. A round is 36 frames, and frame 36 already shows the
    // first picture of the next round, with no restored original in between.
    for (int frame : {1, 17, 18, 35, 36, 53, 54, 72}) {
        // Steps up to an absolute frame; the fixture's App is new for this test and starts at 0.
        frames(frame - frameNumber());
        seen.emplace_back(frame, sprite->getFileName());
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{1, "one.png"},
                                                              {17, "one.png"},
                                                              {18, "two.png"},
                                                              {35, "two.png"},
                                                              {36, "one.png"},
                                                              {53, "one.png"},
                                                              {54, "two.png"},
                                                              {72, "one.png"}}));
    EXPECT_EQ(sprite->getContentSize().width, 4.0f);
    sprite->stopAllActions();
    EXPECT_EQ(sprite->getFileName(), "start.png");
}

TEST_F(SpriteAnimateTest, ANodeThatIsNotASpriteIsLeftAlone) {
    auto node = addNode();
    // No setter is given and the node has no picture to change, yet the action still takes its 0.1
    // s.
    node->runAction(Animate::create(Animation::create({"one.png"}, 0.1f)));
    EXPECT_EQ(framesUntilIdle(*node), 6);
    EXPECT_EQ(node->getPictureName(), "");
}

}  // namespace
}  // namespace engine::test
