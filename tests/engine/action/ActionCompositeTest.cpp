/*
 * Checks the timing of sequences, spawns and repeats by counting frames at 60 per second. The
 * tests run actions on a node, step the fixture's frames and compare the frame numbers noted by
 * callbacks with durations worked out by hand. Two rules recur: time left over in a step is passed
 * on to the next part, and instant parts take no time, so they act in the step that reaches them.
 * A part that ends between two frames is seen on the later one.
 */
#include "engine/action/ActionComposite.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/action/ActionInstant.h"
#include "tests/engine/action/ActionFixture.h"

namespace engine::test {
namespace {

// Records the frame numbers at which callbacks fire.
class CompositeActionTest : public ActionFixture {
protected:
    // The callback keeps a reference to the vector, so the vector must outlive every action, and
    // every clone of it, that may still fire. Several marks may share one vector, which then shows
    // their common order.
    std::shared_ptr<CallFunc> mark(std::vector<int>& into) {
        return CallFunc::create([this, &into] { into.push_back(frameNumber()); });
    }
};

TEST_F(CompositeActionTest, SequenceCallbacksFireOnExactFrames) {
    auto node = addNode({0.0f, 0.0f});
    std::vector<int> fired;
    // 1.1 s is 66 frames, 0.3 s adds 18 and 0.5 s adds 30, which gives 66, 84 and 114. The marks
    // themselves add nothing.
    node->runAction(Sequence::create(DelayTime::create(1.1f), mark(fired),
                                     MoveTo::create(0.3f, {30.0f, 0.0f}), mark(fired),
                                     DelayTime::create(0.5f), mark(fired)));
    EXPECT_EQ(framesUntilIdle(*node), 114);
    EXPECT_EQ(fired, (std::vector<int>{66, 84, 114}));
    // An exact comparison on purpose: a finished move has to land on its target, not merely near
    // it.
    EXPECT_EQ(node->getPositionX(), 30.0f);
}

TEST_F(CompositeActionTest, TheRestOfAStepGoesOnToTheNextPart) {
    // Each part is a frame and a half long: four of them take six frames, not eight.
    auto node = addNode({0.0f, 0.0f});
    std::vector<int> fired;
    // The vector holds the common base type, so that moves and the instant callback can stand in
    // one list.
    std::vector<std::shared_ptr<ActionInterval>> parts;
    parts.reserve(5);
    for (int i = 0; i < 4; ++i) parts.push_back(MoveBy::create(0.025f, {1.0f, 0.0f}));
    parts.push_back(mark(fired));
    node->runAction(Sequence::create(parts));
    // Three frames are 0.05 s, exactly two parts of 0.025 s. If each part waited for a fresh
    // frame, the second would end on frame 4.
    frames(3);
    EXPECT_NEAR(node->getPositionX(), 2.0f, 1e-4) << "two parts done after three frames";
    // framesUntilIdle counts from now, so the three frames already run are added to get the total.
    EXPECT_EQ(3 + framesUntilIdle(*node), 6);
    EXPECT_EQ(fired, (std::vector<int>{6}));
    EXPECT_EQ(node->getPositionX(), 4.0f);
}

TEST_F(CompositeActionTest, InstantPartsActInTheStepThatReachesThem) {
    auto node = addNode({0.0f, 0.0f});
    bool sawEnd = false;
    int firedOn = 0;
    node->runAction(Sequence::create(MoveTo::create(0.5f, {50.0f, 0.0f}), Hide::create(),
                                     CallFunc::create([&] {
                                         // Position and visibility have to be sampled inside the
                                         // callback: the Show after it runs in the same step, so
                                         // by the end of the frame the node is visible again.
                                         firedOn = frameNumber();
                                         sawEnd = node->getPositionX() == 50.0f && !node->isVisible();
                                     }),
                                     Show::create()));
    EXPECT_EQ(framesUntilIdle(*node), 30);
    EXPECT_EQ(firedOn, 30);
    EXPECT_TRUE(sawEnd) << "the move had ended and the hide had run when the callback fired";
    EXPECT_TRUE(node->isVisible());
}

TEST_F(CompositeActionTest, ASequenceOfInstantsCompletesOnItsFirstStep) {
    auto node = addNode({0.0f, 0.0f});
    node->setVisible(false);
    int calls = 0;
    node->runAction(
        Sequence::create(Show::create(), Place::create({7.0f, 8.0f}), CallFunc::create([&] { ++calls; })));
    // runAction only registers the action. Even a sequence made wholly of instants waits for the
    // next step.
    EXPECT_EQ(calls, 0) << "nothing runs before the next frame";
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getPosition(), (Vec2{7.0f, 8.0f}));
}

TEST_F(CompositeActionTest, NestedSequencesKeepTheirTiming) {
    auto node = addNode();
    std::vector<int> fired;
    auto inner = Sequence::create(DelayTime::create(0.2f), mark(fired));
    auto deeper =
        Sequence::create(Sequence::create(DelayTime::create(0.3f), mark(fired)), DelayTime::create(0.1f));
    // 0.2 s ends on frame 12, 0.3 s more on frame 30 and 0.1 s more on frame 36. The last two
    // marks both fire there, since wrapping one in a sequence of its own costs no frame.
    node->runAction(Sequence::create(inner, deeper, mark(fired), Sequence::create(mark(fired))));
    EXPECT_EQ(framesUntilIdle(*node), 36);
    EXPECT_EQ(fired, (std::vector<int>{12, 30, 36, 36}));
}

TEST_F(CompositeActionTest, NullPartsAreLeftOut) {
    auto node = addNode();
    std::vector<int> fired;
    std::shared_ptr<ActionInterval> none;
    // The two actions run side by side on the node. The sequence is done after 6 frames and the
    // spawn after 12, so the node is idle at 12.
    node->runAction(Sequence::create(none, DelayTime::create(0.1f), none, mark(fired)));
    node->runAction(Spawn::create(none, DelayTime::create(0.2f)));
    EXPECT_EQ(framesUntilIdle(*node), 12);
    EXPECT_EQ(fired, (std::vector<int>{6}));
}

TEST_F(CompositeActionTest, SpawnRunsPartsTogetherForTheLongestPart) {
    auto node = addNode({0.0f, 0.0f});
    node->setOpacity(255);
    std::vector<int> started;
    std::vector<int> after;
    // The spawn lasts as long as its longest part, 1.2 s or 72 frames, and the mark behind it has
    // to wait for that, not for the 0.3 s move.
    node->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.3f, {30.0f, 0.0f}), FadeTo::create(1.2f, 0), mark(started)),
        mark(after)));
    frames(1);
    EXPECT_EQ(started, (std::vector<int>{1})) << "an instant part acts at once";
    // 1 + 17 = 18 frames, which is the 0.3 s of the move.
    frames(17);
    EXPECT_EQ(node->getPositionX(), 30.0f) << "the short part ends on its own frame";
    EXPECT_GT(node->getOpacity(), 0);
    EXPECT_EQ(18 + framesUntilIdle(*node), 72);
    EXPECT_EQ(after, (std::vector<int>{72}));
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getPositionX(), 30.0f);
}

TEST_F(CompositeActionTest, RepeatRunsTheActionNTimesEachEndingOnItsValues) {
    auto node = addNode({0.0f, 0.0f});
    std::vector<int> fired;
    std::vector<float> rotationAtEnds;
    // One round takes 0.2 + 0.05 + 0.05 = 0.3 s, or 18 frames. The rotation is noted at the end of
    // each round, because the next one turns the node away again.
    node->runAction(
        Repeat::create(Sequence::create(MoveBy::create(0.2f, {10.0f, 0.0f}), RotateTo::create(0.05f, 20.0f),
                                        RotateTo::create(0.05f, -20.0f), CallFunc::create([&] {
                                            fired.push_back(frameNumber());
                                            rotationAtEnds.push_back(node->getRotation());
                                        })),
                       3));
    EXPECT_EQ(framesUntilIdle(*node), 54);
    EXPECT_EQ(fired, (std::vector<int>{18, 36, 54}));
    EXPECT_EQ(rotationAtEnds, (std::vector<float>{-20.0f, -20.0f, -20.0f}));
    EXPECT_EQ(node->getPositionX(), 30.0f) << "a by-action restarts from where the last run left it";
}

TEST_F(CompositeActionTest, RepeatCounts) {
    struct Case {
        std::string name;
        float partSeconds;
        unsigned times;
        int frames;  // when the repeat is done
    };
    // Three parts of 0.025 s make 0.075 s, or 4.5 frames, so the repeat is done on frame 5.
    // Instant rounds all fit into one step, and a repeat of zero times still takes one step to
    // finish, without running its part.
    const std::vector<Case> cases = {
        {"instant, five times", 0.0f, 5, 1}, {"once", 0.1f, 1, 6},
        {"four times a tenth", 0.1f, 4, 24}, {"three times a frame and a half", 0.025f, 3, 5},
        {"zero times", 0.1f, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = addNode();
        int calls = 0;
        std::shared_ptr<ActionInterval> part = CallFunc::create([&] { ++calls; });
        // The delay goes in front, so the callback counts a round at its end. With 0 seconds the
        // bare callback is repeated instead.
        if (c.partSeconds > 0.0f) part = Sequence::create(DelayTime::create(c.partSeconds), part);
        node->runAction(Repeat::create(part, c.times));
        EXPECT_EQ(framesUntilIdle(*node), c.frames);
        EXPECT_EQ(calls, static_cast<int>(c.times));
        // Takes the finished node out, so that each case starts with one of its own.
        node->removeFromParent();
    }
}

TEST_F(CompositeActionTest, RepeatInsideASequence) {
    auto node = addNode();
    std::vector<int> inner;
    std::vector<int> after;
    // The second round ends on frame 12, and the mark after the repeat fires in that same step.
    node->runAction(Sequence::create(
        Repeat::create(Sequence::create(DelayTime::create(0.1f), mark(inner)), 2), mark(after)));
    EXPECT_EQ(framesUntilIdle(*node), 12);
    EXPECT_EQ(inner, (std::vector<int>{6, 12}));
    EXPECT_EQ(after, (std::vector<int>{12}));
}

TEST_F(CompositeActionTest, RepeatForeverNeverEndsAndKeepsItsBeat) {
    auto node = addNode();
    std::vector<int> everySecond;
    std::vector<int> everyFrameAndAHalf;
    int everyStep = 0;
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(1.0f), mark(everySecond))));
    node->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(0.025f), mark(everyFrameAndAHalf))));
    // An instant action repeated forever has to give up the step after one round, or the frame
    // would never end. Hence exactly one call per frame.
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++everyStep; })));
    // A fixed number of frames, 10 s, as these actions never leave the node idle.
    frames(600);
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    std::vector<int> seconds;
    for (int k = 1; k <= 10; ++k) seconds.push_back(60 * k);
    EXPECT_EQ(everySecond, seconds) << "no drift after ten seconds";
    // 10 s hold 400 rounds of 0.025 s. They end at 1.5, 3, 4.5, 6, 7.5 and 9 frames, seen on
    // frames 2, 3, 5, 6, 8 and 9; the last ends at 400 * 1.5 = 600.
    ASSERT_EQ(everyFrameAndAHalf.size(), 400u);
    EXPECT_EQ((std::vector<int>(everyFrameAndAHalf.begin(), everyFrameAndAHalf.begin() + 6)),
              (std::vector<int>{2, 3, 5, 6, 8, 9}));
    EXPECT_EQ(everyFrameAndAHalf.back(), 600);
    EXPECT_EQ(everyStep, 600);
}

TEST_F(CompositeActionTest, RepeatForeverLoopsOverItsEndValues) {
    // A move out and a jump back (the pointer that shows a drag): every run lands on both ends.
    const Vec2 from{10.0f, 20.0f};
    const Vec2 to{70.0f, 20.0f};
    auto node = addNode(from);
    std::vector<Vec2> atFar;
    // The jump back of 0.01 s is shorter than a frame, so one step can finish it and start the
    // next move out. The far end is therefore noted by a callback between the two moves.
    node->runAction(RepeatForever::create(Sequence::create(
        MoveTo::create(1.0f, to), CallFunc::create([&] { atFar.push_back(node->getPosition()); }),
        MoveTo::create(0.01f, from))));
    frames(60 * 5);
    // A round is 1.01 s long, so the fifth arrival, at 5.04 s, falls outside the 5 s.
    EXPECT_EQ(atFar.size(), 4u) << "at 1, 2.01, 3.02 and 4.03 s";
    for (const auto& p : atFar) EXPECT_EQ(p, to);
    EXPECT_EQ(node->getPositionY(), 20.0f);
    // Crossing from one round to the next must not carry the node past either end.
    EXPECT_GE(node->getPositionX(), from.x);
    EXPECT_LE(node->getPositionX(), to.x);
}

TEST_F(CompositeActionTest, CloneOfACompositeRunsAFreshCopyOfEveryPart) {
    auto a = addNode({0.0f, 0.0f});
    auto b = addNode({0.0f, 100.0f});
    std::vector<int> fired;
    auto action = Repeat::create(Sequence::create(MoveBy::create(0.1f, {5.0f, 0.0f}), mark(fired)), 2);
    a->runAction(action);
    frames(9);
    // Cloned in the middle of the second round, yet the copy starts from the beginning. Its
    // callback writes to the same vector.
    b->runAction(action->clone());
    // Running a to its end on frame 12 also moves b on by 3 frames. b started after frame 9 and
    // needs 12, so 9 are left and it ends on frame 21.
    EXPECT_EQ(framesUntilIdle(*a), 3);
    EXPECT_EQ(framesUntilIdle(*b), 9);
    EXPECT_EQ(fired, (std::vector<int>{6, 12, 15, 21}));
    EXPECT_EQ(a->getPosition(), (Vec2{10.0f, 0.0f}));
    // The move is relative, so b starts from its own place and keeps its height of 100.
    EXPECT_EQ(b->getPosition(), (Vec2{10.0f, 100.0f}));
}

}  // namespace
}  // namespace engine::test
