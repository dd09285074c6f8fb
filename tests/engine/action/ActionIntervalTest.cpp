/*
 * Checks timed actions against three promises: they finish on the frame their duration names, land
 * exactly on their end values, and pass through the expected values on the way. Tables of cases
 * drive most of it; a case sets a node to a known state, runs one action for a counted number of
 * frames and compares the node with the state wanted. The remaining tests cover copies, stopping,
 * pausing and nodes outside the running scene. Frames are 1/60 s unless a test steps the App
 * itself.
 */
#include "engine/action/ActionInterval.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/action/ActionInstant.h"
#include "tests/engine/action/ActionFixture.h"

namespace engine::test {
namespace {

// What an action can change on a node.
struct NodeState {
    // The defaults are the common start state, chosen to differ from the end values in the table
    // below, so that an action which does nothing cannot pass. Values such as 10.1 have no exact
    // float form, which makes a sloppy last step visible.
    Vec2 position{10.1f, 20.7f};
    float scaleX = 1.5f;
    float scaleY = 0.5f;
    float rotation = 30.0f;
    uint8_t opacity = 200;
    Color3B color{10, 20, 30};
    bool visible = true;
};

// Sets every field, so nothing carries over from the node's own defaults. A field added to
// NodeState has to be added here, in expectState and in sameState, or it goes unchecked.
void apply(const NodeState& s, Node& node) {
    node.setPosition(s.position);
    node.setScale(s.scaleX, s.scaleY);
    node.setRotation(s.rotation);
    node.setOpacity(s.opacity);
    node.setColor(s.color);
    node.setVisible(s.visible);
}

// Exact comparison: actions must land on their end values, not near them.
void expectState(const NodeState& want, const Node& node) {
    EXPECT_EQ(node.getPosition().x, want.position.x);
    EXPECT_EQ(node.getPosition().y, want.position.y);
    EXPECT_EQ(node.getScaleX(), want.scaleX);
    EXPECT_EQ(node.getScaleY(), want.scaleY);
    EXPECT_EQ(node.getRotation(), want.rotation);
    EXPECT_EQ(node.getOpacity(), want.opacity);
    EXPECT_EQ(node.getColor(), want.color);
    EXPECT_EQ(node.isVisible(), want.visible);
}

// Returns a bool instead of asserting, because the caller needs both answers: equal to the start
// before the first frame, and not yet equal to the end one frame too early.
bool sameState(const NodeState& s, const Node& node) {
    return node.getPosition() == s.position && node.getScaleX() == s.scaleX && node.getScaleY() == s.scaleY &&
           node.getRotation() == s.rotation && node.getOpacity() == s.opacity && node.getColor() == s.color &&
           node.isVisible() == s.visible;
}

using IntervalActionTest = ActionFixture;

TEST_F(IntervalActionTest, EachActionEndsExactlyOnItsValuesOnTheFrameItsDurationNames) {
    // The lambdas of the relative actions read this by reference. They work out the end as start
    // plus delta in float, or start times factor, and the action must arrive at the very same
    // bits.
    const NodeState start;
    struct Case {
        std::string name;
        std::shared_ptr<Action> action;
        int frames;  // the frame the action finishes on, at 60 frames a second
        std::function<void(NodeState&)> end;
    };
    // The frame is the duration times 60: 0.3 s is 18 and 1.2 s is 72. Instant actions finish on
    // frame 1. The rotation to 350 starts at 30 and turns the short way, 40 degrees down to -10,
    // yet the node must end on 350 as asked, not on the equal angle.
    const std::vector<Case> cases = {
        {"MoveTo", MoveTo::create(0.3f, {100.3f, -40.7f}), 18,
         [](NodeState& s) {
             s.position = {100.3f, -40.7f};
         }},
        {"MoveBy", MoveBy::create(1.2f, {0.1f, -0.3f}), 72,
         [&](NodeState& s) {
             s.position = start.position + Vec2{0.1f, -0.3f};
         }},
        {"ScaleTo uniform", ScaleTo::create(0.5f, 2.0f), 30,
         [](NodeState& s) { s.scaleX = s.scaleY = 2.0f; }},
        {"ScaleTo per axis", ScaleTo::create(0.1f, 1.1f, 0.8f), 6,
         [](NodeState& s) {
             s.scaleX = 1.1f;
             s.scaleY = 0.8f;
         }},
        {"ScaleBy", ScaleBy::create(0.25f, 3.0f, 0.1f), 15,
         [&](NodeState& s) {
             s.scaleX = start.scaleX * 3.0f;
             s.scaleY = start.scaleY * 0.1f;
         }},
        {"RotateTo", RotateTo::create(0.3f, -20.0f), 18, [](NodeState& s) { s.rotation = -20.0f; }},
        {"RotateTo across 0", RotateTo::create(0.5f, 350.0f), 30, [](NodeState& s) { s.rotation = 350.0f; }},
        {"RotateBy", RotateBy::create(0.7f, 405.0f), 42,
         [&](NodeState& s) { s.rotation = start.rotation + 405.0f; }},
        {"JumpTo", JumpTo::create(0.5f, {300.3f, 40.1f}, 50.0f, 1), 30,
         [](NodeState& s) {
             s.position = {300.3f, 40.1f};
         }},
        {"JumpBy", JumpBy::create(1.0f, {-30.3f, 0.7f}, -50.0f, 3), 60,
         [&](NodeState& s) {
             s.position = start.position + Vec2{-30.3f, 0.7f};
         }},
        {"FadeTo", FadeTo::create(0.3f, 1), 18, [](NodeState& s) { s.opacity = 1; }},
        {"FadeIn", FadeIn::create(0.2f), 12, [](NodeState& s) { s.opacity = 255; }},
        {"FadeOut", FadeOut::create(2.5f), 150, [](NodeState& s) { s.opacity = 0; }},
        {"TintTo", TintTo::create(1.1f, 255, 0, 128), 66,
         [](NodeState& s) {
             s.color = {255, 0, 128};
         }},
        {"DelayTime", DelayTime::create(1.1f), 66, [](NodeState&) {}},
        {"Place", Place::create({-5.5f, 7.25f}), 1,
         [](NodeState& s) {
             s.position = {-5.5f, 7.25f};
         }},
        {"Hide", Hide::create(), 1, [](NodeState& s) { s.visible = false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = addNode();
        apply(start, *node);
        // Starting from a copy of the start state means the fields an action should not touch are
        // checked too.
        NodeState want = start;
        c.end(want);
        node->runAction(c.action);
        EXPECT_TRUE(sameState(start, *node)) << "nothing changes before the next frame";
        // Stops one frame short of the end; for the instant actions this runs no frame at all.
        frames(c.frames - 1);
        ASSERT_EQ(node->getNumberOfRunningActions(), 1u) << "finished early";
        // A delay's end state equals its start, so it cannot be told apart here, and one-frame
        // actions have not been stepped yet. For the others the last step must still be visible:
        // FadeOut from 200 has 200/150, about 1.3, left with one frame to go.
        if (c.frames > 1 && c.name != "DelayTime") {
            EXPECT_FALSE(sameState(want, *node)) << "at the end too early";
        }
        frames(1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "still running on its last frame";
        expectState(want, *node);
        // A finished action must not write to the node again.
        frames(5);
        expectState(want, *node);
        node->removeFromParent();
    }
}

TEST_F(IntervalActionTest, DurationsFinishOnTheFirstFrameThatReachesThem) {
    // Frame k ends at k/60 s: a duration finishes on the frame that reaches it, never a frame
    // early (summed float error must not round 0.3 s down) nor late.
    struct Case {
        float seconds;
        int frame;
    };
    // 0.01 s is shorter than a frame and ends on frame 1; 0.02 s is longer than one frame (0.0167
    // s) and needs two. A zero duration still takes a frame. The longest entry, 30 s, sets the
    // 1800 frames of the loop below.
    const std::vector<Case> cases = {{0.0f, 1},   {0.01f, 1},   {0.02f, 2},   {0.1f, 6},  {0.3f, 18},
                                     {0.35f, 21}, {0.5f, 30},   {1.1f, 66},   {1.2f, 72}, {2.5f, 150},
                                     {7.3f, 438}, {10.0f, 600}, {30.0f, 1800}};
    // One node per case lets all the durations run over the same frames instead of one after
    // another.
    std::vector<std::shared_ptr<Node>> nodes;
    for (const auto& c : cases) {
        nodes.push_back(addNode());
        nodes.back()->runAction(DelayTime::create(c.seconds));
    }
    // -1 marks a delay that has not finished. The test for it in the loop keeps the first idle
    // frame from being overwritten by later ones.
    std::vector<int> finished(cases.size(), -1);
    for (int frame = 1; frame <= 1800; ++frame) {
        frames(1);
        for (size_t i = 0; i < cases.size(); ++i) {
            if (finished[i] < 0 && nodes[i]->getNumberOfRunningActions() == 0) finished[i] = frame;
        }
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].seconds);
        EXPECT_EQ(finished[i], cases[i].frame);
    }
}

TEST_F(IntervalActionTest, FramesWhoseSumFallsShortByRoundingStillFinishOnTime) {
    // Three float 0.1 s frames add up to a little less than the float 0.3: still done on the third.
    struct Case {
        float frameSeconds;
        float seconds;
        int frame;
    };
    // The last entry guards the other side: after two frames only 0.2 of 0.25 s has passed, so the
    // tolerance for rounding must not finish it there.
    const std::vector<Case> cases = {{0.1f, 0.3f, 3},    {0.1f, 1.1f, 11},  {0.1f, 2.4f, 24},
                                     {0.05f, 0.55f, 11}, {0.02f, 0.3f, 15}, {0.1f, 0.25f, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s in frames of " << c.frameSeconds << " s");
        auto node = addNode({0.0f, 0.0f});
        node->runAction(MoveTo::create(c.seconds, {0.3f, 0.7f}));
        int frame = 0;
        // The bound ends the loop with a failed comparison if the action never finishes.
        while (node->getNumberOfRunningActions() > 0 && frame < 1000) {
            // Steps the App directly because the fixture's helper uses the fixed 1/60 s step.
            m_app.frame(c.frameSeconds);
            ++frame;
        }
        EXPECT_EQ(frame, c.frame);
        // The end value must be exact even when the summed time is a shade short of the duration.
        EXPECT_EQ(node->getPosition(), (Vec2{0.3f, 0.7f}));
        node->removeFromParent();
    }
}

TEST_F(IntervalActionTest, InBetweenValuesFollowTheirPaths) {
    struct Case {
        std::string name;
        std::shared_ptr<Action> action;
        NodeState start;
        // Frames to run before the check; 15 is halfway through 0.5 s and a quarter of 1 s.
        int frames;
        std::function<void(const Node&)> check;
    };
    NodeState origin;
    origin.position = {0.0f, 0.0f};
    // Going on to 10 passes 360 at the halfway point, and the node reports 360, not 0. The
    // relative turn of -340 from here is at 350 - 170 = 180 by then.
    NodeState at350 = origin;
    at350.rotation = 350.0f;
    // The mirror case: to 350 the short way is -20, so halfway is 0.
    NodeState at10 = origin;
    at10.rotation = 10.0f;
    // From zero, halfway is half the target. Half of 255 is 127.5, so the checks on opacity and
    // colour allow 1 for rounding either way.
    NodeState clear = origin;
    clear.opacity = 0;
    clear.color = {0, 0, 0};
    const std::vector<Case> cases = {
        {"MoveTo halfway", MoveTo::create(0.5f, {60.0f, -30.0f}), origin, 15,
         [](const Node& n) {
             EXPECT_NEAR(n.getPositionX(), 30.0f, 1e-3);
             EXPECT_NEAR(n.getPositionY(), -15.0f, 1e-3);
         }},
        // Two arcs in 1 s: the top of the first at 0.25 s, back on the line at 0.5 s.
        {"JumpBy top of first arc", JumpBy::create(1.0f, {60.0f, 20.0f}, 50.0f, 2), origin, 15,
         [](const Node& n) {
             // A quarter of the way along gives x = 60 / 4 and y = 20 / 4, and the arc adds its
             // full height of 50 on top of that line.
             EXPECT_NEAR(n.getPositionX(), 15.0f, 1e-3);
             EXPECT_NEAR(n.getPositionY(), 5.0f + 50.0f, 1e-3);
         }},
        {"JumpBy between arcs", JumpBy::create(1.0f, {60.0f, 20.0f}, 50.0f, 2), origin, 30,
         [](const Node& n) {
             EXPECT_NEAR(n.getPositionX(), 30.0f, 1e-3);
             EXPECT_NEAR(n.getPositionY(), 10.0f, 1e-3);
         }},
        {"JumpTo negative height dips", JumpTo::create(0.5f, {100.0f, 0.0f}, -50.0f, 1), origin, 15,
         [](const Node& n) {
             EXPECT_NEAR(n.getPositionX(), 50.0f, 1e-3);
             EXPECT_NEAR(n.getPositionY(), -50.0f, 1e-3);
         }},
        // From 350 to 10 the short way is +20 through 360, not -340.
        {"RotateTo turns the short way", RotateTo::create(1.0f, 10.0f), at350, 30,
         [](const Node& n) { EXPECT_NEAR(n.getRotation(), 360.0f, 1e-3); }},
        {"RotateTo turns the short way back", RotateTo::create(1.0f, 350.0f), at10, 30,
         [](const Node& n) { EXPECT_NEAR(n.getRotation(), 0.0f, 1e-3); }},
        {"RotateBy turns the long way when asked", RotateBy::create(1.0f, -340.0f), at350, 30,
         [](const Node& n) { EXPECT_NEAR(n.getRotation(), 180.0f, 1e-3); }},
        {"FadeTo halfway", FadeTo::create(0.5f, 255), clear, 15,
         [](const Node& n) { EXPECT_NEAR(n.getOpacity(), 128, 1); }},
        {"TintTo halfway", TintTo::create(0.5f, 200, 100, 50), clear, 15,
         [](const Node& n) {
             EXPECT_NEAR(n.getColor().r, 100, 1);
             EXPECT_NEAR(n.getColor().g, 50, 1);
             EXPECT_NEAR(n.getColor().b, 25, 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = addNode();
        apply(c.start, *node);
        node->runAction(c.action);
        frames(c.frames);
        // The action may still be running here; only the values are checked, not whether it has
        // finished.
        c.check(*node);
        node->removeFromParent();
    }
}

TEST_F(IntervalActionTest, ByActionsStartFromWhereTheTargetIsWhenTheyStart) {
    auto action = MoveBy::create(0.5f, {10.0f, -10.0f});
    auto left = addNode({0.0f, 0.0f});
    auto right = addNode({100.0f, 50.0f});
    left->runAction(action);
    // A clone, so that each node has an action with its own start position. The same delta then
    // leads to 10 and to 110.
    right->runAction(action->clone());
    frames(30);
    EXPECT_EQ(left->getPosition(), (Vec2{10.0f, -10.0f}));
    EXPECT_EQ(right->getPosition(), (Vec2{110.0f, 40.0f}));

    // A later run of the same description starts from the new place.
    left->setPosition({-50.0f, 0.0f});
    left->runAction(action->clone());
    frames(30);
    EXPECT_EQ(left->getPosition(), (Vec2{-40.0f, -10.0f}));
}

TEST_F(IntervalActionTest, CloneOfARunningActionIsAFreshCopy) {
    auto first = addNode({0.0f, 0.0f});
    auto action = MoveTo::create(0.3f, {90.0f, 0.0f});
    first->runAction(action);
    frames(9);
    auto second = addNode({0.0f, 30.0f});
    second->runAction(action->clone());
    EXPECT_EQ(framesUntilIdle(*first), 9);
    // The wait for the first node also stepped the second. Of the copy's 18 frames nine are
    // already done, so nine remain; a copy that inherited the original's progress would already be
    // idle.
    EXPECT_EQ(framesUntilIdle(*second), 9) << "the copy runs its full 0.3 s from its own start";
    EXPECT_EQ(second->getPosition(), (Vec2{90.0f, 0.0f}));
}

TEST_F(IntervalActionTest, StoppingLeavesTheNodeWhereItIs) {
    auto node = addNode({0.0f, 0.0f});
    node->runAction(MoveTo::create(1.0f, {60.0f, 0.0f}));
    node->runAction(FadeTo::create(1.0f, 0));
    frames(30);
    node->stopAllActions();
    const Vec2 stoppedAt = node->getPosition();
    const uint8_t opacity = node->getOpacity();
    EXPECT_NEAR(stoppedAt.x, 30.0f, 1e-3);
    // The move and the fade had 30 frames left, so 60 would reveal either of them still running.
    frames(60);
    EXPECT_EQ(node->getPosition(), stoppedAt);
    EXPECT_EQ(node->getOpacity(), opacity);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(IntervalActionTest, APausedNodeHoldsStillAndResumesWhereItWas) {
    auto node = addNode({0.0f, 0.0f});
    auto other = addNode({0.0f, 0.0f});
    node->runAction(MoveTo::create(1.0f, {60.0f, 0.0f}));
    other->runAction(MoveTo::create(1.0f, {60.0f, 0.0f}));
    frames(30);
    node->pause();
    // The other node needs only 30 more frames, so it arrives while this one is held.
    frames(45);
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3);
    EXPECT_EQ(other->getPositionX(), 60.0f) << "pausing one node holds only its own actions";
    node->resume();
    EXPECT_EQ(framesUntilIdle(*node), 30) << "the remaining half second";
    EXPECT_EQ(node->getPositionX(), 60.0f);
}

TEST_F(IntervalActionTest, ANodeOutsideTheRunningSceneHoldsItsActionsUntilItEnters) {
    auto node = Node::create();
    // The action is accepted although the node has no parent, but it gets no time until the node
    // is in the running scene.
    node->runAction(MoveTo::create(0.5f, {30.0f, 0.0f}));
    frames(60);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    scene().addChild(node);
    // The 60 frames outside the scene count for nothing: the full 0.5 s is still to run.
    EXPECT_EQ(framesUntilIdle(*node), 30);
    EXPECT_EQ(node->getPositionX(), 30.0f);
}

}  // namespace
}  // namespace engine::test
