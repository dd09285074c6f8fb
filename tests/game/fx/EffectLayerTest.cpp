/*
 * Checks the pointers, arrows, stars and particles that the effect layer shows for a target node,
 * and the pulse that the effect manager plays on the target itself. The fixture launches the game
 * and places one target in the main layer; a test adds an effect, finds it again by name, type or
 * place among the effect layer's children, and steps frames to compare its position, picture or
 * scale. Sixty frames make one second, so the frame counts are points on the animations'
 * timelines.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/app/App.h"
#include "engine/resource/Image.h"
#include "engine/resource/TextureCache.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/core/KivoMainLayer.h"
#include "game/core/KivoScreenManager.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/fx/KivoEffectManager.h"
#include "tests/game/GameFixture.h"

namespace kivo::test {
namespace {

class EffectLayerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        launch();
        // A screen without a view: the tests own the main layer, nothing switches under them.
        KivoScreenManager::getInstance()->changeScene(SCENE_STEP_WITHOUT_VIEW, false);
        advance(1.2);
        target = engine::Node::create();
        // With its anchor in the middle the target covers x 250 to 350 and y 375 to 425, the edges
        // that most expected positions below are made of.
        target->setContentSize({100, 50});
        target->setAnchorPoint({0.5f, 0.5f});
        target->setPosition(300, 400);
        // The target lives in the main layer while the effects go to the effect layer, so counting
        // that layer's children does not count the target.
        KivoMainLayer::getInstance()->addChild(target);
    }
    size_t childrenNamed(const std::string& name) const {
        size_t n = 0;
        for (const auto& c : KivoEffectLayer::getInstance()->getChildren()) n += c->getName() == name;
        return n;
    }
    size_t stars() const {
        size_t n = 0;
        for (const auto& c : KivoEffectLayer::getInstance()->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(c.get());
            // A child that is not a sprite gives a null cast and adds 0; the picture name then
            // tells stars from other sprites.
            n += sprite && sprite->getFileName() == "xingxing.png";
        }
        return n;
    }
    std::shared_ptr<engine::Node> target;
};

TEST_F(EffectLayerTest, PointersOfOneKindExistOnceExceptCircleHeads) {
    KivoEffectLayer* effects = KivoEffectLayer::getInstance();
    effects->addClickHead(target.get(), HEAD_CENTER);
    effects->addClickHead(target.get(), HEAD_CENTER);
    EXPECT_EQ(childrenNamed(KivoEffectLayer::kClickHead), 1u);
    effects->addMoveHead(target.get());
    effects->addMoveHead(target.get());
    EXPECT_EQ(childrenNamed(KivoEffectLayer::kMoveHead), 1u);
    effects->addCricleHead(target.get());
    effects->addCricleHead(target.get());
    // A second circle head joins the first, and one removal takes away just one of them, unlike
    // the click and move heads, where adding twice still leaves one.
    EXPECT_EQ(childrenNamed(KivoEffectLayer::kCircleHead), 2u);
    effects->removeCricleHead();
    EXPECT_EQ(childrenNamed(KivoEffectLayer::kCircleHead), 1u);
    effects->removeClickHead();
    effects->removeMoveHead();
    EXPECT_EQ(childrenNamed(KivoEffectLayer::kClickHead) + childrenNamed(KivoEffectLayer::kMoveHead), 0u);
}

TEST_F(EffectLayerTest, ClickHeadStandsAtTheTargetsCentreAndAnimates) {
    KivoEffectLayer* effects = KivoEffectLayer::getInstance();
    // The anchor in the corner moves the box to 300..400 by 400..450, so its centre, 350, 425,
    // differs from the node's position. A head placed at the plain position would fail here.
    target->setAnchorPoint({0, 0});
    effects->addClickHead(target.get(), HEAD_CENTER);
    auto* head = dynamic_cast<engine::Sprite*>(effects->getChildByName(KivoEffectLayer::kClickHead));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->getPosition(), (engine::Vec2{350, 425}));
    EXPECT_EQ(head->getAnchorPoint(), (engine::Vec2{0.25f, 0.7f}));
    EXPECT_EQ(head->getLocalZOrder(), 101);
    // The two pictures change over every 18 frames, which is 0.3 s.
    frames(18);
    EXPECT_EQ(head->getFileName(), "tishi2_gongju.png");
    frames(18);
    EXPECT_EQ(head->getFileName(), "tishi1_gongju.png");
}

TEST_F(EffectLayerTest, InstructHeadOnTopBobsDownFromThirtyAboveToRest) {
    KivoEffectLayer* effects = KivoEffectLayer::getInstance();
    effects->addInstructHead(target.get(), HEAD_TOP, HEAD_MOVE_UP, false);
    engine::Node* arrow = effects->getChildByName(KivoEffectLayer::kInstructHead);
    ASSERT_NE(arrow, nullptr);
    // The arrow stands on its lower edge, so its rest position is the top of the target, 400 + 25
    // = 425.
    EXPECT_EQ(arrow->getAnchorPoint(), (engine::Vec2{0.5f, 0.0f}));
    float small = KivoScreenManager::getInstance()->getScreenSmallScale();
    EXPECT_FLOAT_EQ(arrow->getScaleX(), small * 0.5f);
    frames(1);
    // The way from 455 down to 425 takes 60 frames, 0.5 per frame: 454.5 after the first and 425.5
    // after the 59th.
    EXPECT_NEAR(arrow->getPositionY(), 455.0f - 0.5f, 0.01);
    EXPECT_FLOAT_EQ(arrow->getPositionX(), 300.0f);
    frames(58);
    EXPECT_NEAR(arrow->getPositionY(), 425.0f + 0.5f, 0.01);
    frames(1);  // rest reached after 1 s; the next bob starts within the same frame
    EXPECT_NEAR(arrow->getPositionY(), 455.0f, 0.01);
}

TEST_F(EffectLayerTest, InstructHeadRotationsPerPosition) {
    struct Case {
        HEADPOSITION position;
        engine::Vec2 rest;
        float rotation;
    };
    // Each rest point is a corner, edge or the centre of the target's box, for example top left =
    // 300 - 50, 400 + 25. The position value 1 is not handled by the instruct head, which leaves
    // it at 0, 0 without a turn; the click head puts the same value on the target.
    const Case cases[] = {
        {HEAD_TOP_LEFT, {250, 425}, -40},
        {HEAD_BOTTOM_LEFT, {250, 375}, -140},
        {HEAD_TOP_RIGHT, {350, 425}, 40},
        {HEAD_BOTTOM_RIGHT, {350, 375}, 140},
        {HEAD_CENTER, {300, 400}, 0},
        {HEAD_BOTTOM, {300, 375}, 180},
        {static_cast<HEADPOSITION>(1), {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // The move value 2 gives no starting offset, so the rest position can be read before a
        // frame has run. Nothing is removed between rows, so the lookup by name relies on a new
        // arrow taking the place of the last one.
        KivoEffectLayer::getInstance()->addInstructHead(target.get(), c.position, static_cast<HEADMOVE>(2),
                                                        false);
        engine::Node* arrow = KivoEffectLayer::getInstance()->getChildByName(KivoEffectLayer::kInstructHead);
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->getPosition(), c.rest);
        EXPECT_FLOAT_EQ(arrow->getRotation(), c.rotation);
    }
}

TEST_F(EffectLayerTest, ScreenStarsAppearFiftyPerSecond) {
    KivoEffectLayer* effects = KivoEffectLayer::getInstance();
    effects->setIsScreenStar(true);
    frames(5);
    EXPECT_EQ(stars(), 0u);
    // Stars come in batches of five every 6 frames: none after 5 frames, 5 after 6, and ten
    // batches after 60. The first batch is then 0.9 s old, so none has expired yet and the count
    // is the full 50.
    frames(1);
    EXPECT_EQ(stars(), 5u);
    frames(54);
    EXPECT_EQ(stars(), 50u);
    effects->setIsScreenStar(false);
    advance(1.2);
    EXPECT_EQ(stars(), 0u) << "stars remove themselves after 1.1 s";
}

TEST_F(EffectLayerTest, PlayBigToSmallPulsesAndCallsBackAfterPointFourSeconds) {
    // A start scale other than 1 shows that the pulse is relative: 12 frames lead to 2.0 x 1.2 =
    // 2.4, and 12 more lead back to 2.0, where the callback runs once.
    target->setScale(2.0f);
    int done = 0;
    KivoEffectManager::getInstance()->playBigToSmall(target.get(), [&] { ++done; });
    frames(12);
    EXPECT_NEAR(target->getScale(), 2.4f, 1e-4);
    frames(11);
    EXPECT_EQ(done, 0);
    frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(target->getScale(), 2.0f);
}

TEST_F(EffectLayerTest, MoveAndCircleHeadsRunTheirPaths) {
    KivoEffectLayer* effects = KivoEffectLayer::getInstance();
    float small = KivoScreenManager::getInstance()->getScreenSmallScale();
    float third = app().getWindowSize().width / 3;
    effects->addMoveHead(target.get());
    engine::Node* hand = effects->getChildByName(KivoEffectLayer::kMoveHead);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getAnchorPoint(), (engine::Vec2{0.2f, 1.0f}));
    EXPECT_FLOAT_EQ(hand->getScaleX(), small);
    EXPECT_EQ(hand->getLocalZOrder(), 101);
    EXPECT_EQ(hand->getPosition(), (engine::Vec2{300, 400}));
    frames(30);
    EXPECT_NEAR(hand->getPositionX(), 300 + third / 2, 0.01);
    frames(30);
    EXPECT_NEAR(hand->getPositionX(), 300 + third, 0.01);
    frames(1);  // the 0.01 s jump back ends within the next frame, and the next slide has begun
    // One frame of the new slide covers at most 1/60, about 0.017, of the distance, so a tolerance
    // of 0.02 accepts a hand that has just started again.
    EXPECT_NEAR(hand->getPositionX(), 300, third * 0.02f);

    effects->addCricleHead(target.get());
    engine::Node* hop = effects->getChildByName(KivoEffectLayer::kCircleHead);
    ASSERT_NE(hop, nullptr);
    EXPECT_EQ(hop->getLocalZOrder(), 0);
    EXPECT_EQ(hop->getAnchorPoint(), (engine::Vec2{0.2f, 1.0f}));
    EXPECT_FLOAT_EQ(hop->getScaleX(), small);
    // The circle starts 50 to the right of the target. It takes 30 frames to hop over to 250 and
    // 30 to come back, so every 15th frame is a turning point or the middle of a hop.
    EXPECT_EQ(hop->getPosition(), (engine::Vec2{350, 400}));
    frames(15);
    EXPECT_NEAR(hop->getPositionX(), 300, 0.01);
    EXPECT_NEAR(hop->getPositionY(), 450, 0.01) << "a hop of 50 up";
    frames(15);
    EXPECT_NEAR(hop->getPositionX(), 250, 0.01);
    frames(15);
    EXPECT_NEAR(hop->getPositionX(), 300, 0.01);
    EXPECT_NEAR(hop->getPositionY(), 350, 0.01) << "and one of 50 down on the way back";
    frames(15);
    EXPECT_NEAR(hop->getPositionX(), 350, 0.01);
}

TEST_F(EffectLayerTest, ClickHeadOnTheRightEdgeAndInstructHeadPushedOut) {
    KivoEffectLayer* effects = KivoEffectLayer::getInstance();
    target->setScale(2.0f);
    struct Case {
        HEADPOSITION position;
        engine::Vec2 at;
    };
    // Box 100 x 50 at scale 2 with its anchor in the middle: the right edge is 100 to the right.
    for (const Case& c : {Case{HEAD_RIGHT, {400, 400}}, Case{HEAD_CENTER, {300, 400}},
                          Case{static_cast<HEADPOSITION>(1), {300, 400}}, Case{HEAD_TOP, {300, 400}}}) {
        SCOPED_TRACE(c.position);
        // The head of the row before is still there; the lookup has to yield one that stands where
        // this row wants it. Top and the unhandled value 1 both end at the centre for a click
        // head.
        effects->addClickHead(target.get(), c.position);
        engine::Node* head = effects->getChildByName(KivoEffectLayer::kClickHead);
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->getPosition(), c.at);
    }

    effects->addInstructHead(target.get(), HEAD_TOP_LEFT, HEAD_MOVE_DOWN, true);
    auto* arrow = dynamic_cast<engine::Sprite*>(effects->getChildByName(KivoEffectLayer::kInstructHead));
    ASSERT_NE(arrow, nullptr);
    engine::Size own = arrow->getContentSize();
    float s = arrow->getScaleX();
    frames(30);  // half-way back from 30 below
    // The box's top left corner is 300 - 100, 400 + 50. Pushing out moves the arrow half its own
    // scaled size further left and up, and after 30 of 60 frames 15 of the starting 30 below are
    // left.
    EXPECT_NEAR(arrow->getPositionX(), 200 - own.width * s / 2, 0.01);
    EXPECT_NEAR(arrow->getPositionY(), 450 + own.height * s / 2 - 15, 0.01);
}

TEST_F(EffectLayerTest, ParticlesAndCelebrations) {
    KivoEffectLayer* effects = KivoEffectLayer::getInstance();
    float small = KivoScreenManager::getInstance()->getScreenSmallScale();
    effects->addParticle("daxing.plist", target.get());
    // New children are appended, so the last one is the burst just added.
    engine::Node* burst = effects->getChildren().back().get();
    EXPECT_EQ(burst->getPosition(), (engine::Vec2{300, 400}));
    EXPECT_FLOAT_EQ(burst->getScaleX(), small);

    struct Case {
        const char* prefix;
        int variants;
        // A pointer to the member function lets one loop check both celebrations, which differ in
        // file prefix and number of variants.
        void (KivoEffectManager::*play)(engine::Node*);
    };
    for (const Case& c : {Case{"sanhua", 3, &KivoEffectManager::addDressUpPar},
                          Case{"wancheng", 4, &KivoEffectManager::addFinishedPar}}) {
        SCOPED_TRACE(c.prefix);
        std::set<std::string> seen;
        m_audio->clear();
        // Forty plays give each variant ample room to turn up: with an even random choice among
        // four, one would be missing in about 4 of 100000 runs.
        for (int i = 0; i < 40; ++i) {
            (KivoEffectManager::getInstance()->*c.play)(target.get());
            auto* system = dynamic_cast<engine::ParticleSystem*>(effects->getChildren().back().get());
            ASSERT_NE(system, nullptr);
            seen.insert(system->getFileName());
            EXPECT_EQ(system->getPosition(), (engine::Vec2{300, 400}));
        }
        std::set<std::string> all;
        for (int n = 1; n <= c.variants; ++n) all.insert(c.prefix + std::to_string(n) + ".plist");
        // Comparing whole sets catches a variant that is not played as well as a file name outside
        // the numbered range.
        EXPECT_EQ(seen, all);
        EXPECT_EQ(countEffect(*m_audio, "lingling.mp3"), 40u);
    }
}

}  // namespace
}  // namespace kivo::test
