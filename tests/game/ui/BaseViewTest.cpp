/*
 * Drives views on a launched game, with synthetic touches and counted frames, and reads back
 * visibility, positions, colours, listener counts and recorded sounds. The base fixture parks the
 * game on a screen without a view, and the tests put their own views on the main layer. A derived
 * fixture adds a drop view holding a tool and its shadow; its tests hand touches straight to the
 * drop methods, in the order set node, begin, move, end, then look for the flying picture in the
 * effect layer. Timing expectations count frames of 1/60 s, so changing a duration in the views
 * means recounting them here.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/App.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/resource/Image.h"
#include "engine/resource/TextureCache.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/Sprite.h"
#include "game/core/KivoMainLayer.h"
#include "game/core/KivoScreenManager.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/ui/KivoBaseView.h"
#include "game/ui/KivoDropView.h"
#include "game/ui/KivoUIView.h"
#include "tests/game/GameFixture.h"

namespace kivo::test {
namespace {

using Kind = engine::RecordingAudio::EventKind;

// Shared ground for the view tests: a running game whose main layer belongs to the test, plus a
// way to make coloured sprites without asset files.
class BaseViewTest : public GameFixture {
protected:
    // The base SetUp comes first because launch() and the scene change need the application it
    // prepares; the views are added by the tests after the cover has gone.
    void SetUp() override {
        GameFixture::SetUp();
        launch();
        // A screen without a view: the tests own the main layer, nothing switches under them.
        KivoScreenManager::getInstance()->changeScene(SCENE_STEP_WITHOUT_VIEW, false);
        advance(1.2);  // past the first cover
    }
    // Builds a solid square in memory and registers it with the texture cache under key. Give
    // squares of different sizes different keys within a test, as the callers do; tool and shadow
    // can share "tool" because both are 40 wide.
    std::shared_ptr<engine::Sprite> square(float size, const std::string& key = "square") {
        engine::Image image(static_cast<int>(size), static_cast<int>(size),
                            engine::Color4B{200, 40, 40, 255});
        return engine::Sprite::createWithTexture(app().textureCache().addImage(image, key));
    }
};

// One box and one piece serve the whole table; a row changes their state, asks the view, and
// compares. Ancestor visibility, the node's own visibility and its opacity each get a row in which
// that alone turns a hit into a miss.
TEST_F(BaseViewTest, HitTests) {
    auto view = KivoBaseView::create();
    auto box = engine::Node::create();
    box->setPosition(100, 100);
    box->setScale(2.0f);
    auto piece = square(50);
    piece->setPosition(25, 25);  // centred in its parent's (0..50) square: world 100..200
    box->addChild(piece);
    view->addChild(box);
    KivoMainLayer::getInstance()->addChild(view);

    struct Case {
        const char* name;
        bool boxVisible;
        bool pieceVisible;
        uint8_t opacity;
        engine::Vec2 point;
        float rectSize;  // 0: point test
        bool hit;
    };
    const Case cases[] = {
        {"inside", true, true, 255, {150, 150}, 0, true},
        {"on the edge", true, true, 255, {200, 200}, 0, true},
        {"outside", true, true, 255, {201, 150}, 0, false},
        {"invisible ancestor", false, true, 255, {150, 150}, 0, false},
        {"invisible itself", true, false, 255, {150, 150}, 0, false},
        {"opacity 0", true, true, 0, {150, 150}, 0, false},
        {"opacity 1 is still hit", true, true, 1, {150, 150}, 0, true},
        // The square is measured in the parent's space (scale 2 here): 212 is 6 units past the edge.
        {"square reaches the box", true, true, 255, {212, 150}, 14, true},
        {"square too small", true, true, 255, {212, 150}, 10, false},
    };
    // A row sets both visibilities and the opacity, so nothing carries over from the row before
    // and rows can be reordered.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box->setVisible(c.boxVisible);
        piece->setVisible(c.pieceVisible);
        piece->setOpacity(c.opacity);
        // The square is centred on the point, so half its size counts. World x 212 is (212 - 100)
        // / 2 = 56 in the box's space, and the piece ends at 50: size 14 reaches back to 49 and
        // hits, size 10 reaches 51 and misses.
        bool hit = c.rectSize > 0 ? view->getIsClickNodeRect(piece.get(), c.point, c.rectSize)
                                  : view->getIsClickNode(piece.get(), c.point);
        EXPECT_EQ(hit, c.hit);
    }
    // A missing node is answered with a miss by both checks, so callers may ask before the node
    // exists.
    EXPECT_FALSE(view->getIsClickNode(nullptr, {0, 0}));
    EXPECT_FALSE(view->getIsClickNodeRect(nullptr, {0, 0}, 10));
}

// The view counts ticks of 0.05 s, three frames apiece, and lets a sound through once ten have
// passed since the last one. A new view has to wait as well, since its count starts at 0.
TEST_F(BaseViewTest, PlayEffectIsThrottledToOnePerHalfSecond) {
    auto view = KivoBaseView::create();
    KivoMainLayer::getInstance()->addChild(view);
    // Drops whatever the launch recorded, so the counts below belong to this test.
    m_audio->clear();
    view->onPlayEffect("shua.mp3");
    EXPECT_EQ(m_audio->count(Kind::EffectPlay), 0u) << "the tick starts at 0";
    frames(30);  // 10 ticks of 0.05 s
    EXPECT_EQ(view->getEffectTick(), 10);
    view->onPlayEffect("shua.mp3");
    // Same frame as the call before: the sound that just played has started the wait again, so
    // this one is dropped.
    view->onPlayEffect("shua.mp3");
    EXPECT_EQ(m_audio->count(Kind::EffectPlay), 1u);
    // 27 frames are 9 ticks, or 0.45 s, one tick short of the next sound; the 3 frames further
    // down complete the tenth.
    frames(27);
    view->onPlayEffect("shua.mp3");
    EXPECT_EQ(m_audio->count(Kind::EffectPlay), 1u);
    frames(3);
    view->onPlayEffect("shua.mp3");
    EXPECT_EQ(m_audio->count(Kind::EffectPlay), 2u);

    auto dialog = KivoUIView::create();
    KivoMainLayer::getInstance()->addChild(dialog);
    // A full second, twice the wait a screen view needs, so the silence that follows cannot be put
    // down to waiting too briefly.
    frames(60);
    dialog->onPlayEffect("shua.mp3");
    EXPECT_EQ(m_audio->count(Kind::EffectPlay), 2u) << "a dialog view has no tick";
}

// Counts touch beginnings and ends. It claims the touch by returning true, which is what entitles
// it to the end of that touch and keeps listeners asked later from seeing it.
class RecordingView : public KivoBaseView {
public:
    KIVO_CREATE_FUNC(RecordingView)
    bool onTouchBegan(engine::Touch*, engine::Event*) override { return ++began, true; }
    void onTouchEnded(engine::Touch*, engine::Event*) override { ++ended; }
    int began = 0;
    int ended = 0;
};

// RecordingView overrides the end handler but no cancel handler, so ended can reach 1 only if the
// base view passes a cancelled touch on to onTouchEnded. A view can therefore keep its clean-up in
// that one method.
TEST_F(BaseViewTest, ACancelledTouchRunsTheEndOfTouchLogic) {
    auto view = RecordingView::create();
    KivoMainLayer::getInstance()->addChild(view);
    test().down(100, 100);
    test().cancel(100, 100);
    EXPECT_EQ(view->began, 1);
    EXPECT_EQ(view->ended, 1);
}

// Both views claim what they are offered, so exactly one counter moves per tap and shows which
// view was asked first.
TEST_F(BaseViewTest, DialogViewsAreAskedBeforeSceneGraphViews) {
    auto below = RecordingView::create();
    KivoMainLayer::getInstance()->addChild(below);
    struct Dialog : KivoUIView {
        KIVO_CREATE_FUNC(Dialog)
        bool onTouchBegan(engine::Touch*, engine::Event*) override { return ++began, true; }
        int began = 0;
    };
    auto dialog = Dialog::create();
    // Added under the other view in drawing order: its fixed priority still puts it first.
    KivoMainLayer::getInstance()->addChild(dialog, -1);
    test().tap(10, 10);
    EXPECT_EQ(dialog->began, 1);
    EXPECT_EQ(below->began, 0);
    // With the dialog gone the same tap has to arrive at the view below; this also shows that
    // below was able to receive it all along.
    dialog->removeFromParent();
    test().tap(10, 10);
    EXPECT_EQ(below->began, 1);
}

TEST_F(BaseViewTest, GrayLayerCoversTheWindowAndWhiteningTintsANodeAndItsChildren) {
    auto view = KivoBaseView::create();
    KivoMainLayer::getInstance()->addChild(view);
    view->addGrayLayer();
    // addGrayLayer returns nothing to hold on to, so the sprite is picked up as the last child in
    // the view's list.
    auto* gray = dynamic_cast<engine::Sprite*>(view->getChildren().back().get());
    ASSERT_NE(gray, nullptr);
    EXPECT_EQ(gray->getFileName(), "common/hui.png");
    EXPECT_EQ(gray->getLocalZOrder(), 0);
    engine::Size window = app().getWindowSize();
    // The bounding box is in the view's space and includes the sprite's scale, so this checks the
    // covered area and not the picture's own size.
    engine::Rect box = gray->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 0, 0.01);
    EXPECT_NEAR(box.origin.y, 0, 0.01);
    EXPECT_NEAR(box.size.width, window.width, 0.01);
    EXPECT_NEAR(box.size.height, window.height, 0.01);

    // Three levels, tool > part > inner, are needed to tell a tint of the node and its direct
    // children from one that goes through the whole subtree.
    auto tool = square(20, "tool");
    auto part = square(10, "part");
    auto inner = square(5, "inner");
    part->addChild(inner);
    tool->addChild(part);
    view->addChild(tool);
    // A colour that is neither the gray at the start nor the white at the end, so a tint of this
    // node would show at either point.
    inner->setColor({100, 100, 100});
    view->changeGRAYNodeToWhite(tool.get());
    // The gray is set at once, before a frame has run; the fade to white starts from there.
    for (engine::Node* n : {static_cast<engine::Node*>(tool.get()), static_cast<engine::Node*>(part.get())}) {
        EXPECT_EQ(n->getColor(), engine::Color3B::GRAY);
    }
    // 15 frames are 0.25 s, half of the 0.5 s fade: a channel going from 166 to 255 stands near
    // 210.5, and the tolerance of 1 allows for rounding to a byte.
    frames(15);
    EXPECT_NEAR(tool->getColor().r, (166 + 255) / 2.0, 1);
    EXPECT_NEAR(part->getColor().g, (166 + 255) / 2.0, 1);
    frames(15);
    EXPECT_EQ(tool->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(part->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(inner->getColor(), (engine::Color3B{100, 100, 100})) << "only direct children";
}

// A listener that outlived its dialog would still be asked ahead of scene-graph views, so the test
// checks both the count and that a tap gets through to the view below.
TEST_F(BaseViewTest, ADialogViewDropsItsListenerWhenItLeaves) {
    auto below = RecordingView::create();
    KivoMainLayer::getInstance()->addChild(below);
    auto dialog = KivoUIView::create();
    engine::TouchDispatcher& touches = app().touchDispatcher();
    // Taken after below has registered and before the dialog enters, so the difference is the
    // dialog's listener alone.
    size_t before = touches.listenerCount();
    KivoMainLayer::getInstance()->addChild(dialog);
    EXPECT_EQ(touches.listenerCount(), before + 1);
    dialog->removeFromParent();
    EXPECT_EQ(touches.listenerCount(), before);
    test().tap(10, 10);
    EXPECT_EQ(below->began, 1);
}

// Adds a drop view with a tool at (100, 200) and a shadow beside it. The shadow bears the agreed
// name and the tool's tag, 3; the tests expect the pair to hide and return together.
class DropViewTest : public BaseViewTest {
protected:
    // The base SetUp must run first, since the view goes onto the main layer of a launched game.
    void SetUp() override {
        BaseViewTest::SetUp();
        view = KivoDropView::create();
        KivoMainLayer::getInstance()->addChild(view);
        tool = square(40, "tool");
        tool->setPosition(100, 200);
        tool->setTag(3);
        shadow = square(40, "tool");
        shadow->setName(KivoDropView::kShadowName);
        shadow->setTag(3);
        view->addChild(shadow);
        view->addChild(tool);
    }
    // Finds the dragged picture by its name in the effect layer. Null means that no picture is
    // out, which is how the tests see that a drag is over.
    engine::Node* dropping() const { return KivoEffectLayer::getInstance()->getChildByName("drop_view"); }

    std::shared_ptr<KivoDropView> view;
    std::shared_ptr<engine::Sprite> tool;
    std::shared_ptr<engine::Sprite> shadow;
};

// Follows one drag from start to finish. The tool and its shadow stay hidden through the flight
// home as well, and reappear in the frame that removes the picture, so the player does not see two
// of them.
TEST_F(DropViewTest, ADefaultDropFliesBackInPointThreeSecondsAndShowsTheTool) {
    engine::Touch touch(0, {300, 500});
    // The node must be named before the drag begins, because onDropBegin is given only the touch
    // and the options.
    view->setDropNode(tool.get());
    view->onDropBegin(&touch, "", false, true);
    EXPECT_FALSE(tool->isVisible());
    EXPECT_FALSE(shadow->isVisible());
    ASSERT_NE(dropping(), nullptr);
    EXPECT_EQ(dropping()->getPosition(), (engine::Vec2{300, 500}));

    touch.moveTo({320, 520});
    view->onDropMove(&touch);
    EXPECT_EQ(dropping()->getPosition(), (engine::Vec2{320, 520}));

    view->onDropEnd(&touch);
    // The flight takes 0.3 s, or 18 frames: after 17 the picture is still out and the tool hidden,
    // and one more ends it.
    frames(17);
    ASSERT_NE(dropping(), nullptr);
    EXPECT_FALSE(tool->isVisible());
    frames(1);
    EXPECT_EQ(dropping(), nullptr);
    EXPECT_TRUE(tool->isVisible());
    EXPECT_TRUE(shadow->isVisible());
    // The view lets go of the tool by itself once the flight is over, so the next drag has to name
    // its node again.
    EXPECT_EQ(view->getDropNode(), nullptr);
}

// This ending is for a tool that was used up where it was dropped: the picture goes, but neither
// the tool nor its shadow is shown again.
TEST_F(DropViewTest, DropNodeHideLeavesTheToolHidden) {
    engine::Touch touch(0, {300, 500});
    view->setDropNode(tool.get());
    view->onDropBegin(&touch, "", false, false);
    view->onRemoveDropView(DROP_NODE_HIDE);
    advance(0.3);
    EXPECT_EQ(dropping(), nullptr);
    EXPECT_FALSE(tool->isVisible());
    EXPECT_FALSE(shadow->isVisible());
}

// The other view claims whatever reaches it, so its count of 0 means that something asked earlier
// took the tap. The block has to lift when the drag is over, or the screen would stay deaf.
TEST_F(DropViewTest, WhileDraggingASecondFingerIsSwallowedByTheEffectLayer) {
    auto other = RecordingView::create();
    KivoMainLayer::getInstance()->addChild(other);
    engine::Touch touch(0, {300, 500});
    view->setDropNode(tool.get());
    view->onDropBegin(&touch, "", true, false);
    // The last argument is the finger: 1 here, while the drag is held by touch 0.
    test().tap(50, 50, 1);
    EXPECT_EQ(other->began, 0);
    view->onDropEnd(&touch);
    // Waits out the flight home before tapping again.
    advance(0.3);
    test().tap(50, 50, 1);
    EXPECT_EQ(other->began, 1);
}

TEST_F(DropViewTest, NoDragInProgressIsHarmlessAndANewDragReplacesTheStreak) {
    // No node has been set yet, so the three calls that follow have nothing to move, end or
    // remove. There is nothing to compare afterwards; the test asks that they return.
    engine::Touch touch(0, {300, 500});
    view->onDropMove(&touch);
    view->onDropEnd(&touch);
    view->onRemoveDropView(DROP_NODE_SHOW);

    auto lone = square(20, "lone");  // no shadow sibling
    view->addChild(lone);
    view->setDropNode(lone.get());
    view->onDropBegin(&touch, "", false, true);
    // Counted with the first picture and its streak in place, to be compared after a second begin
    // that no end came before.
    size_t withOneStreak = KivoEffectLayer::getInstance()->getChildrenCount();
    view->onDropBegin(&touch, "", false, true);
    // The second picture is new, the old streak is gone: one more child, not two.
    EXPECT_EQ(KivoEffectLayer::getInstance()->getChildrenCount(), withOneStreak + 1);
}

TEST_F(DropViewTest, ThePictureFollowsAtSmallScaleAndFliesBackToTheToolInsideItsTray) {
    // The tool sits in a moved and scaled tray: world (100 + 2 * 50, 300 + 2 * 20) = (200, 340).
    auto tray = engine::Node::create();
    tray->setPosition(100, 300);
    tray->setScale(2.0f);
    view->addChild(tray);
    auto inTray = square(30, "in tray");
    inTray->setPosition(50, 20);
    tray->addChild(inTray);

    // Read from the screen manager instead of written as a number, so the scale and stroke checks
    // hold for whatever window the fixture opens.
    float small = KivoScreenManager::getInstance()->getScreenSmallScale();
    engine::Touch touch(0, {500, 700});
    view->setDropNode(inTray.get());
    view->onDropBegin(&touch, "common/hui.png", true, true);
    auto* picture = dynamic_cast<engine::Sprite*>(dropping());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getFileName(), "common/hui.png");
    EXPECT_EQ(picture->getLocalZOrder(), 100);
    EXPECT_FLOAT_EQ(picture->getScaleX(), small);
    EXPECT_TRUE(inTray->isVisible()) << "visible = true keeps the tool shown";

    engine::MotionStreak* trail = nullptr;
    // The trail is looked up by type among the effect layer's children, and must be read before
    // the drag ends, since the end removes it.
    for (const auto& child : KivoEffectLayer::getInstance()->getChildren()) {
        if (auto* s = dynamic_cast<engine::MotionStreak*>(child.get())) trail = s;
    }
    ASSERT_NE(trail, nullptr);
    EXPECT_FLOAT_EQ(trail->getFadeTime(), 1.0f);
    EXPECT_FLOAT_EQ(trail->getMinSegment(), 1.0f);
    EXPECT_FLOAT_EQ(trail->getStrokeWidth(), 10.0f * small);
    EXPECT_EQ(trail->getPictureName(), "common/streak.png");
    EXPECT_EQ(trail->getLocalZOrder(), 0);
    EXPECT_EQ(trail->getPosition(), picture->getPosition());
    touch.moveTo({520, 650});
    view->onDropMove(&touch);
    EXPECT_EQ(trail->getPosition(), (engine::Vec2{520, 650}));

    view->onDropEnd(&touch);
    // Checked before another frame runs: the trail goes at once, while the picture stays for its
    // flight.
    for (const auto& child : KivoEffectLayer::getInstance()->getChildren()) {
        EXPECT_EQ(dynamic_cast<engine::MotionStreak*>(child.get()), nullptr)
            << "the trail ends with the drag";
    }
    // The flight is linear over 18 frames, so after 9 the picture is midway between (520, 650) and
    // (200, 340), at (360, 495). Landing on the tool's world position shows that the tray's offset
    // and scale were taken into account.
    frames(9);
    EXPECT_NEAR(picture->getPositionX(), (520 + 200) / 2.0f, 0.5);
    EXPECT_NEAR(picture->getPositionY(), (650 + 340) / 2.0f, 0.5);
    // Frame 17 of 18, near (217.8, 357.2). It stops one frame early because the picture is removed
    // on arrival and this raw pointer would outlive it.
    frames(8);
    EXPECT_NEAR(picture->getPositionX(), 520 - 320 * 17 / 18.0f, 0.5);
    EXPECT_NEAR(picture->getPositionY(), 650 - 310 * 17 / 18.0f, 0.5);
}

}  // namespace
}  // namespace kivo::test

namespace kivo::test {
namespace {

// A view of any kind that counts the touches offered to it and claims none, so that a second
// registration of its listener would be asked too.
template <class View>
class CountingView : public View {
public:
    KIVO_CREATE_FUNC(CountingView)
    bool onTouchBegan(engine::Touch*, engine::Event*) override { return ++began, false; }
    int began = 0;
};

// Lets one test handle differently typed views alike. began points into the view object, so it is
// valid just as long as a shared pointer holds the view.
struct CountedView {
    std::shared_ptr<KivoBaseView> view;
    const int* began;
};
// The counter is a member of CountingView, out of reach through the base pointer, so its address
// is taken while the exact type is still known.
template <class View>
CountedView makeCountingView() {
    auto view = CountingView<View>::create();
    return {view, &view->began};
}

// Whichever way a view leaves, with or without clean-up, it comes back with one listener: a tap
// reaches it once. While away it holds none, and only scene-graph views run the effect tick.
TEST_F(BaseViewTest, AViewThatLeavesAndComesBackAnswersATapOnce) {
    struct Case {
        const char* name;
        CountedView (*make)();
        bool ticks;
    };
    const Case cases[] = {
        {"screen view", makeCountingView<KivoBaseView>, true},
        {"dialog view", makeCountingView<KivoUIView>, false},
    };
    engine::TouchDispatcher& touches = app().touchDispatcher();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [view, began] = c.make();
        // The view exists but has not entered yet, so this is the count without its listener.
        const size_t before = touches.listenerCount();
        // A pass enters, then leaves in the way named, so the effect of leaving shows in the next
        // pass: the second returns after a plain removal and the third after one with clean-up.
        // That is why false comes again at the end.
        for (bool cleanup : {false, true, false}) {
            SCOPED_TRACE(cleanup ? "after clean-up" : "without clean-up");
            // The same view is used for the three passes and its counter runs on, so the checks
            // compare with the value at the start of the pass.
            const int calls = *began;
            KivoMainLayer::getInstance()->addChild(view);
            EXPECT_EQ(touches.listenerCount(), before + 1);
            test().tap(10, 10);
            // The view claims nothing, so a listener registered twice would be asked twice and
            // give calls + 2.
            EXPECT_EQ(*began, calls + 1);
            const int tick = view->getEffectTick();
            // Three frames make one tick of 0.05 s. A second tick schedule left over from an
            // earlier stay would add 2, and a dialog view adds 0.
            frames(3);
            EXPECT_EQ(view->getEffectTick(), tick + (c.ticks ? 1 : 0));

            view->removeFromParentAndCleanup(cleanup);
            EXPECT_EQ(touches.listenerCount(), before);
            test().tap(10, 10);
            // Unchanged since the tap while it was in the scene: the one after its removal did not
            // reach it.
            EXPECT_EQ(*began, calls + 1);
        }
    }
}

}  // namespace
}  // namespace kivo::test
