/*
 * Checks what zero-length actions do to a node in the middle of a run: removing it, calling back
 * into the scene, hiding and placing it. The tests add nodes to the fixture's scene, start actions
 * on them and step whole frames, so a time in seconds becomes a frame number: 0.1 s is frame 6.
 * Ownership is part of what is measured. Some tests let go of the node so that the scene holds it
 * alone, others keep a shared_ptr so that the node can be put back after its removal.
 */
#include "engine/action/ActionInstant.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionEase.h"
#include "tests/engine/action/ActionFixture.h"

namespace engine::test {
namespace {

using InstantActionTest = ActionFixture;

// The removal falls on frame 6, so the node is still a child after five frames. The rest of the
// sequence and the separate one-second move must both go with it.
TEST_F(InstantActionTest, RemoveSelfWithCleanupStopsEveryActionOfTheNode) {
    std::weak_ptr<Node> alive;
    int after = 0;
    {
        auto node = addNode({0.0f, 0.0f});
        alive = node;
        node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                         CallFunc::create([&] { ++after; })));
        node->runAction(MoveTo::create(1.0f, {60.0f, 0.0f}));
    }
    frames(5);
    EXPECT_EQ(scene().getChildrenCount(), 1u);
    frames(1);
    EXPECT_EQ(scene().getChildrenCount(), 0u);
    EXPECT_TRUE(alive.expired()) << "the scene held the only reference";
    // Long enough for the one-second move to end, so a callback left behind by the removal would
    // have had time to fire.
    frames(60);
    EXPECT_EQ(after, 0);
}

// With false the actions are held, not dropped: the sequence waits between two parts while the
// node has no parent and goes on once it returns. The local shared_ptr keeps the node alive in
// between.
TEST_F(InstantActionTest, RemoveSelfWithoutCleanupHoldsTheActionsUntilTheNodeIsBack) {
    auto node = addNode({0.0f, 0.0f});
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(false),
                                     MoveBy::create(0.1f, {10.0f, 0.0f})));
    frames(6);
    EXPECT_EQ(node->getParent(), nullptr);
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 0.0f, 1e-4);
    scene().addChild(node);
    // The move had used none of its time before the removal, so it still needs its full 0.1 s, six
    // frames.
    EXPECT_EQ(framesUntilIdle(*node), 6);
    EXPECT_EQ(node->getPositionX(), 10.0f);
}

TEST_F(InstantActionTest, RemovalWithCleanupFromOutsideDropsTheActionsForGood) {
    auto node = addNode({0.0f, 0.0f});
    int fired = 0;
    node->runAction(
        Sequence::create(MoveTo::create(1.0f, {60.0f, 0.0f}), CallFunc::create([&] { ++fired; })));
    frames(30);
    node->removeFromParent();
    const Vec2 at = node->getPosition();
    EXPECT_NEAR(at.x, 30.0f, 1e-3);
    // Putting the same node back must not revive the move. It had 30 frames left, and the 60 that
    // follow would show it.
    scene().addChild(node);
    frames(60);
    EXPECT_EQ(node->getPosition(), at) << "left where it was";
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(InstantActionTest, ACallbackThatRemovesItsOwnNodeEndsTheRunSafely) {
    struct Case {
        std::string name;
        // Builds the action from a part that removes the node and a part that must never run.
        std::function<std::shared_ptr<Action>(std::shared_ptr<ActionInterval> remove,
                                              std::shared_ptr<ActionInterval> never)>
            make;
        // Counted from the start of the case, the first frame being 1.
        int removedOn;
    };
    // The removal must also stop parts that are due in the same frame. In the spawn both branches
    // end on frame 6, and the second must not fire once the first has removed the node. In the
    // repeats 0.05 s is three frames, so the removal falls in the first round. The eased case
    // removes at half of 1 s, where the sine in-out curve passes through one half too, hence frame
    // 30.
    const std::vector<Case> cases = {
        {"sequence",
         [](auto remove, auto never) {
             return Sequence::create(DelayTime::create(0.1f), remove, never,
                                     MoveBy::create(1.0f, {5.0f, 5.0f}));
         },
         6},
        {"spawn, removed by the first part",
         [](auto remove, auto never) {
             return Spawn::create(Sequence::create(DelayTime::create(0.1f), remove),
                                  Sequence::create(DelayTime::create(0.1f), never));
         },
         6},
        {"repeat",
         [](auto remove, auto never) {
             return Repeat::create(Sequence::create(DelayTime::create(0.05f), remove, never), 3);
         },
         3},
        {"repeat forever",
         [](auto remove, auto never) {
             return RepeatForever::create(Sequence::create(DelayTime::create(0.05f), remove, never));
         },
         3},
        {"eased sequence",
         [](auto remove, auto never) {
             return EaseSineInOut::create(
                 Sequence::create(DelayTime::create(0.5f), remove, never, DelayTime::create(0.5f)));
         },
         30},
        {"nested sequence",
         [](auto remove, auto never) {
             return Sequence::create(Sequence::create(DelayTime::create(0.1f), Sequence::create(remove)),
                                     never);
         },
         6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::weak_ptr<Node> alive;
        // Declared outside the block because the callback captures it by reference and reads it
        // frames later. A raw pointer adds no owner, so `alive` can expire with the removal.
        Node* raw = nullptr;
        int removedOn = 0;
        int neverCalls = 0;
        auto sibling = addNode({0.0f, 0.0f});
        sibling->runAction(MoveTo::create(1.0f, {60.0f, 0.0f}));
        {
            auto node = addNode();
            alive = node;
            raw = node.get();
            node->runAction(c.make(CallFunc::create([&] {
                                       removedOn = frameNumber();
                                       raw->removeFromParent();
                                   }),
                                   CallFunc::create([&] { ++neverCalls; })));
            // A second action, still under way at the removal, so that more than the calling
            // action has to go.
            node->runAction(RotateBy::create(1.0f, 90.0f));
        }
        const int start = frameNumber();
        EXPECT_EQ(framesUntilIdle(*sibling), 60) << "other nodes' actions keep their time";
        EXPECT_EQ(removedOn - start, c.removedOn);
        EXPECT_TRUE(alive.expired());
        EXPECT_EQ(neverCalls, 0);
        EXPECT_EQ(sibling->getPositionX(), 60.0f);
        sibling->removeFromParent();
    }
}

// The callback runs on the child but removes its parent, so the stop must reach the action that is
// running right now as well as the group's own move.
TEST_F(InstantActionTest, ACallbackThatRemovesTheParentStopsTheWholeSubtree) {
    auto group = addNode();
    auto child = Node::create();
    group->addChild(child);
    int after = 0;
    child->runAction(Sequence::create(DelayTime::create(0.1f),
                                      CallFunc::create([&] { group->removeFromParent(); }),
                                      CallFunc::create([&] { ++after; })));
    group->runAction(MoveBy::create(1.0f, {10.0f, 0.0f}));
    frames(6);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(group->getNumberOfRunningActions(), 0u);
    scene().addChild(group);
    frames(60);
    EXPECT_EQ(after, 0);
    // At most 6 of 60 frames were applied, about 1 of the 10 units. The loose bound does not
    // depend on which node steps first in frame 6.
    EXPECT_LT(group->getPositionX(), 10.0f);
}

TEST_F(InstantActionTest, AnActionStartedFromACallbackFirstStepsOnTheNextFrame) {
    auto node = addNode({0.0f, 0.0f});
    auto other = addNode({0.0f, 0.0f});
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] {
                                         node->stopAllActions();
                                         node->runAction(MoveBy::create(0.1f, {6.0f, 0.0f}));
                                         other->runAction(MoveBy::create(0.1f, {6.0f, 0.0f}));
                                     }),
                                     Place::create({-100.0f, 0.0f})));
    frames(6);
    EXPECT_EQ(node->getPosition(), (Vec2{0.0f, 0.0f})) << "the rest of the stopped sequence never ran";
    EXPECT_EQ(other->getPosition(), (Vec2{0.0f, 0.0f}));
    // Frame 6 gave the new moves no time, so their 0.1 s takes six further frames.
    EXPECT_EQ(framesUntilIdle(*node), 6);
    EXPECT_EQ(node->getPosition(), (Vec2{6.0f, 0.0f}));
    EXPECT_EQ(other->getPosition(), (Vec2{6.0f, 0.0f}));
}

TEST_F(InstantActionTest, VisibilityAndPlacement) {
    auto node = addNode({1.0f, 2.0f});
    std::vector<bool> seen;
    // The captures are by reference, so clones write to the same list. The sequence takes this
    // object once and clones for the other two places, which keeps its parts separate objects.
    auto record = CallFunc::create([&] { seen.push_back(node->isVisible()); });
    node->runAction(Sequence::create(Hide::create(), record, Show::create(), record->cloneInterval(),
                                     ToggleVisibility::create(), record->cloneInterval(),
                                     ToggleVisibility::create(), Place::create({3.0f, 4.0f})));
    // All eight parts take no time and run in order within this one frame.
    frames(1);
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getPosition(), (Vec2{3.0f, 4.0f}));
}

}  // namespace
}  // namespace engine::test
