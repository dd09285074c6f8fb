#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/input/Touch.h"
#include "engine/resource/Image.h"
#include "engine/resource/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "game/app/KivoMainLayer.h"
#include "game/app/KivoScreenManager.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/ui/KivoBaseView.h"
#include "game/ui/KivoDropView.h"
#include "game/ui/KivoUIView.h"
#include "tests/game/GameFixture.h"

namespace kivo::test {
namespace {

using Kind = engine::RecordingAudio::EventKind;

class BaseViewTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        launch();
        // A screen without a view: the tests own the main layer, nothing switches under them.
        KivoScreenManager::getInstance()->changeScene(10, false);
        advance(1.2);  // past the first cover
    }
    std::shared_ptr<engine::Sprite> square(float size, const std::string& key = "square") {
        engine::Image image(static_cast<int>(size), static_cast<int>(size), engine::Color4B{200, 40, 40, 255});
        return engine::Sprite::createWithTexture(app().textureCache().addImage(image, key));
    }
};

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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box->setVisible(c.boxVisible);
        piece->setVisible(c.pieceVisible);
        piece->setOpacity(c.opacity);
        bool hit = c.rectSize > 0 ? view->getIsClickNodeRect(piece.get(), c.point, c.rectSize)
                                  : view->getIsClickNode(piece.get(), c.point);
        EXPECT_EQ(hit, c.hit);
    }
    EXPECT_FALSE(view->getIsClickNode(nullptr, {0, 0}));
    EXPECT_FALSE(view->getIsClickNodeRect(nullptr, {0, 0}, 10));
}

TEST_F(BaseViewTest, PlayEffectIsThrottledToOnePerHalfSecond) {
    auto view = KivoBaseView::create();
    KivoMainLayer::getInstance()->addChild(view);
    m_audio->clear();
    view->onPlayEffect("shua.mp3");
    EXPECT_EQ(m_audio->count(Kind::EffectPlay), 0u) << "the tick starts at 0";
    frames(30);  // 10 ticks of 0.05 s
    EXPECT_EQ(view->getEffectTick(), 10);
    view->onPlayEffect("shua.mp3");
    view->onPlayEffect("shua.mp3");
    EXPECT_EQ(m_audio->count(Kind::EffectPlay), 1u);
    frames(27);
    view->onPlayEffect("shua.mp3");
    EXPECT_EQ(m_audio->count(Kind::EffectPlay), 1u);
    frames(3);
    view->onPlayEffect("shua.mp3");
    EXPECT_EQ(m_audio->count(Kind::EffectPlay), 2u);

    auto dialog = KivoUIView::create();
    KivoMainLayer::getInstance()->addChild(dialog);
    frames(60);
    dialog->onPlayEffect("shua.mp3");
    EXPECT_EQ(m_audio->count(Kind::EffectPlay), 2u) << "a dialog view has no tick";
}

class RecordingView : public KivoBaseView {
public:
    KIVO_CREATE_FUNC(RecordingView)
    bool onTouchBegan(engine::Touch*, engine::Event*) override { return ++began, true; }
    void onTouchEnded(engine::Touch*, engine::Event*) override { ++ended; }
    int began = 0;
    int ended = 0;
};

TEST_F(BaseViewTest, ACancelledTouchRunsTheEndOfTouchLogic) {
    auto view = RecordingView::create();
    KivoMainLayer::getInstance()->addChild(view);
    test().down(100, 100);
    test().cancel(100, 100);
    EXPECT_EQ(view->began, 1);
    EXPECT_EQ(view->ended, 1);
}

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
    dialog->removeFromParent();
    test().tap(10, 10);
    EXPECT_EQ(below->began, 1);
}

class DropViewTest : public BaseViewTest {
protected:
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
    engine::Node* dropping() const { return KivoEffectLayer::getInstance()->getChildByName("drop_view"); }

    std::shared_ptr<KivoDropView> view;
    std::shared_ptr<engine::Sprite> tool;
    std::shared_ptr<engine::Sprite> shadow;
};

TEST_F(DropViewTest, ADefaultDropFliesBackInPointThreeSecondsAndShowsTheTool) {
    engine::Touch touch(0, {300, 500});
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
    frames(17);
    ASSERT_NE(dropping(), nullptr);
    EXPECT_FALSE(tool->isVisible());
    frames(1);
    EXPECT_EQ(dropping(), nullptr);
    EXPECT_TRUE(tool->isVisible());
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_EQ(view->getDropNode(), nullptr);
}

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

TEST_F(DropViewTest, WhileDraggingASecondFingerIsSwallowedByTheEffectLayer) {
    auto other = RecordingView::create();
    KivoMainLayer::getInstance()->addChild(other);
    engine::Touch touch(0, {300, 500});
    view->setDropNode(tool.get());
    view->onDropBegin(&touch, "", true, false);
    test().tap(50, 50, 1);
    EXPECT_EQ(other->began, 0);
    view->onDropEnd(&touch);
    advance(0.3);
    test().tap(50, 50, 1);
    EXPECT_EQ(other->began, 1);
}

TEST_F(DropViewTest, NoDragInProgressIsHarmlessAndANewDragReplacesTheStreak) {
    engine::Touch touch(0, {300, 500});
    view->onDropMove(&touch);
    view->onDropEnd(&touch);
    view->onRemoveDropView(DROP_NODE_SHOW);

    auto lone = square(20, "lone");  // no shadow sibling
    view->addChild(lone);
    view->setDropNode(lone.get());
    view->onDropBegin(&touch, "", false, true);
    size_t withOneStreak = KivoEffectLayer::getInstance()->getChildrenCount();
    view->onDropBegin(&touch, "", false, true);
    // The second picture is new, the old streak is gone: one more child, not two.
    EXPECT_EQ(KivoEffectLayer::getInstance()->getChildrenCount(), withOneStreak + 1);
}

}  // namespace
}  // namespace kivo::test
