/*
 * Checks the easing curves, first as plain functions of the elapsed fraction and then wrapped
 * around real actions on nodes. An ease changes the progress its inner action sees, not the
 * duration: values may run past either end on the way, yet the action finishes on its own frame
 * and on its exact target. The expected middle values in the node tests are the curve value times
 * the distance, so they follow from the table of curve points.
 */
#include "engine/action/ActionEase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/action/ActionComposite.h"
#include "tests/engine/action/ActionFixture.h"

namespace engine::test {
namespace {

TEST(EaseCurveTest, CurvesAtKnownPoints) {
    // The curve does not depend on the inner action, so a plain delay will do. Every ease gets a
    // new one.
    auto inner = [] { return DelayTime::create(1.0f); };
    struct Case {
        std::string name;
        std::shared_ptr<ActionEase> ease;
        double t;
        double want;
    };
    // Back-in at 0.5 is 0.25 * (2.70158 * 0.5 - 1.70158) = -0.0876975, and back-out mirrors it to
    // 1.0876975. Elastic-out is 1 plus 2^(-10t) times the sine term: 1 + 0.5 * 0.5 = 1.25 at 0.1.
    // In-out with rate 2 gives 0.5 * 0.5^2 = 0.125 at a quarter and 1 - 0.125 at three quarters.
    const std::vector<Case> cases = {
        {"back-in start", EaseBackIn::create(inner()), 0.0, 0.0},
        {"back-in pulls back", EaseBackIn::create(inner()), 0.5, -0.0876975},
        {"back-in late", EaseBackIn::create(inner()), 0.9, 0.5911720},
        {"back-in end", EaseBackIn::create(inner()), 1.0, 1.0},
        {"back-out start", EaseBackOut::create(inner()), 0.0, 0.0},
        {"back-out overshoots", EaseBackOut::create(inner()), 0.5, 1.0876975},
        {"back-out early", EaseBackOut::create(inner()), 0.1, 0.4088280},
        {"back-out end", EaseBackOut::create(inner()), 1.0, 1.0},
        {"elastic-out start", EaseElasticOut::create(inner()), 0.0, 0.0},
        // With p = 0.3 the sine term is sin(pi/6) = 0.5 at t = 0.1 and sin(5pi/6) = 0.5 at t = 0.5.
        {"elastic-out first swing", EaseElasticOut::create(inner()), 0.1, 1.25},
        {"elastic-out later swing", EaseElasticOut::create(inner()), 0.5, 1.015625},
        {"elastic-out at a crossing", EaseElasticOut::create(inner()), 0.075, 1.0},
        {"elastic-out end", EaseElasticOut::create(inner()), 1.0, 1.0},
        // A longer period: p = 0.4 gives sin(pi/2) = 1 at t = 0.2.
        {"elastic-out period 0.4", EaseElasticOut::create(inner(), 0.4f), 0.2, 1.25},
        {"in, rate 2", EaseIn::create(inner(), 2.0f), 0.5, 0.25},
        {"in, rate 3", EaseIn::create(inner(), 3.0f), 0.5, 0.125},
        {"out, rate 2", EaseOut::create(inner(), 2.0f), 0.25, 0.5},
        {"in-out, first half", EaseInOut::create(inner(), 2.0f), 0.25, 0.125},
        {"in-out, middle", EaseInOut::create(inner(), 2.0f), 0.5, 0.5},
        {"in-out, second half", EaseInOut::create(inner(), 2.0f), 0.75, 0.875},
        {"sine-in", EaseSineIn::create(inner()), 0.5, 0.2928932},
        {"sine-out", EaseSineOut::create(inner()), 0.5, 0.7071068},
        {"sine-in-out, quarter", EaseSineInOut::create(inner()), 0.25, 0.1464466},
        {"sine-in-out, middle", EaseSineInOut::create(inner()), 0.5, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected values are written to seven decimals, so the tolerance has to leave room
        // for their rounding.
        EXPECT_NEAR(c.ease->ease(c.t), c.want, 2e-6);
    }
}

using EasedActionTest = ActionFixture;

TEST_F(EasedActionTest, EasedActionsTakeTheirDurationAndLandExactly) {
    struct Case {
        std::string name;
        std::shared_ptr<ActionInterval> action;
        int midFrame;
        float midX;  // x at the middle frame
        int frames;
        float endX;
    };
    // Back-out is at 15 of 30 frames, so t = 0.5 and x = 100 * 1.0876975. The elastic case is at 6
    // of 60, t = 0.1, hence 125. The short move gives 1.7 * -0.0876975 = -0.1490857.
    const std::vector<Case> cases = {
        {"back-out runs past the end", EaseBackOut::create(MoveTo::create(0.5f, {100.0f, 0.0f})), 15,
         108.76975f, 30, 100.0f},
        {"back-in pulls back first", EaseBackIn::create(MoveTo::create(0.5f, {100.0f, 0.0f})), 15, -8.76975f,
         30, 100.0f},
        {"elastic-out springs", EaseElasticOut::create(MoveBy::create(1.0f, {100.0f, 0.0f})), 6, 125.0f, 60,
         100.0f},
        {"sine-in-out", EaseSineInOut::create(MoveTo::create(0.3f, {0.3f, 0.0f})), 9, 0.15f, 18, 0.3f},
        {"back-in on a short move", EaseBackIn::create(MoveTo::create(0.3f, {1.7f, 0.0f})), 9, -0.1490857f,
         18, 1.7f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = addNode();
        node->runAction(c.action);
        frames(c.midFrame);
        EXPECT_NEAR(node->getPositionX(), c.midX, 1e-3);
        EXPECT_EQ(c.midFrame + framesUntilIdle(*node), c.frames);
        // The middle value may be rounded, the end may not: targets such as 0.3 and 1.7 have no
        // exact float form, and x must still equal them.
        EXPECT_EQ(node->getPositionX(), c.endX);
        node->removeFromParent();
    }
}

TEST_F(EasedActionTest, OvershootOfBytesIsClampedNotWrapped) {
    // Back-in takes the fade below its start and back-out above its end; bytes stay in 0..255.
    auto fadeIn = addNode();
    fadeIn->setOpacity(0);
    fadeIn->runAction(EaseBackIn::create(FadeTo::create(0.5f, 255)));
    auto tint = addNode();
    tint->setColor({0, 0, 0});
    tint->runAction(EaseBackOut::create(TintTo::create(0.5f, 250, 255, 0)));
    // Halfway, the fade would be at 255 * -0.0877, about -22, and red at 250 * 1.0877, about 272.
    // Wrapping would make them 234 and 16 instead of 0 and 255.
    frames(15);
    EXPECT_EQ(fadeIn->getOpacity(), 0);
    EXPECT_EQ(tint->getColor(), (Color3B{255, 255, 0}));
    frames(15);
    EXPECT_EQ(fadeIn->getOpacity(), 255);
    // Red comes back from the clamped 255 to its target of 250, so clamping one frame does not
    // affect later ones.
    EXPECT_EQ(tint->getColor(), (Color3B{250, 255, 0}));
}

TEST_F(EasedActionTest, EasingASpawnEasesEveryPart) {
    // A back-in move-and-turn: both pull back at first and both land on frame 18.
    auto node = addNode();
    node->runAction(EaseBackIn::create(
        Spawn::create(MoveTo::create(0.3f, {100.0f, 0.0f}), RotateTo::create(0.3f, 60.0f))));
    frames(9);
    EXPECT_NEAR(node->getPositionX(), -8.76975f, 1e-3);
    // The same curve value drives both parts: 60 * -0.0876975 = -5.26185 for the turn, 100 times
    // it for the move.
    EXPECT_NEAR(node->getRotation(), -5.26185f, 1e-3);
    EXPECT_EQ(9 + framesUntilIdle(*node), 18);
    EXPECT_EQ(node->getPositionX(), 100.0f);
    EXPECT_EQ(node->getRotation(), 60.0f);
}

TEST_F(EasedActionTest, CloneKeepsTheCurveAndCopiesTheInnerAction) {
    auto original = EaseElasticOut::create(ScaleTo::create(0.5f, 2.0f), 0.4f);
    auto a = addNode();
    auto b = addNode();
    a->runAction(original);
    frames(10);
    // The original is 10 frames in at this point, but the clone starts at its own beginning.
    b->runAction(original->clone());
    frames(6);
    // Six of 30 frames make t = 0.2. The default period of 0.3 would give 1.125 for the curve
    // there, so the check fails if the clone loses its period.
    EXPECT_NEAR(b->getScale(), 1.0f + (2.0f - 1.0f) * 1.25f, 1e-3) << "elastic, period 0.4, at t = 0.2";
    // a has run 10 + 6 frames and needs 14 more. They take b from 6 to 20, which leaves it the 10
    // checked below.
    EXPECT_EQ(framesUntilIdle(*a), 14);
    EXPECT_EQ(a->getScale(), 2.0f);
    EXPECT_EQ(framesUntilIdle(*b), 10);
    EXPECT_EQ(b->getScale(), 2.0f);
}

}  // namespace
}  // namespace engine::test
