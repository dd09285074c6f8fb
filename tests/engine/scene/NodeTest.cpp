/*
 * Tests the scene graph node: geometry under nested transforms, drawing order, child lookup, and
 * what happens to actions, timers and listeners when a node pauses, leaves or returns. Pure
 * geometry needs no App; tests that depend on frames, drawing or touches put nodes under the scene
 * of a TestApp and drive it step by step. Results are read from counters and logs filled by
 * callbacks, so exact numbers and the order of entries matter. Some tests drop their own shared
 * pointers early so that the tree becomes the last owner.
 */
#include "engine/scene/Node.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/support/ProbeAction.h"
#include "tests/support/TestApp.h"

using namespace engine;
using kivo::test::ProbeAction;
using kivo::test::TestApp;

namespace {

// Rotations go through floating-point sines and cosines, so results are compared with this
// tolerance instead of exactly.
constexpr float kNear = 1e-3f;

// The defaults mean no turn and no scaling, which lets the case table leave out the trailing
// fields.
struct Placement {
    Vec2 position;
    Vec2 anchor;
    Size size;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

void place(Node& node, const Placement& p) {
    node.setPosition(p.position);
    node.setAnchorPoint(p.anchor);
    node.setContentSize(p.size);
    node.setRotation(p.rotation);
    node.setScale(p.scaleX, p.scaleY);
}

// The trace text tells the several calls per case apart, since a failure is reported at a line
// inside this helper.
void expectRectNear(const Rect& actual, const Rect& expected, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.origin.x, expected.origin.x, kNear);
    EXPECT_NEAR(actual.origin.y, expected.origin.y, kNear);
    EXPECT_NEAR(actual.size.width, expected.size.width, kNear);
    EXPECT_NEAR(actual.size.height, expected.size.height, kNear);
}

void expectPointNear(Vec2 actual, Vec2 expected, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.x, expected.x, kNear);
    EXPECT_NEAR(actual.y, expected.y, kNear);
}

// Maps the content rectangle, which starts at (0, 0) in the node's own space whatever its anchor,
// and gives the upright box around the result. A turned node therefore yields a box larger than
// its content: a 20 x 20 square at 45 degrees gives about 28.28 each way.
Rect worldBox(const Node& node) {
    const Size& s = node.getContentSize();
    return node.getNodeToWorldTransform().applyToRect({0, 0, s.width, s.height});
}

// A listener on `node` that counts the touches it is offered and claims none.
std::shared_ptr<TouchListener> countingListener(App& app, Node* node, int& offered) {
    auto listener = TouchListener::create();
    // The counter is captured by reference, so it must still exist whenever a touch is offered.
    // Returning false leaves the touch free for listeners further down.
    listener->onTouchBegan = [&offered](Touch*, Event*) {
        ++offered;
        return false;
    };
    app.touchDispatcher().addListenerWithSceneGraphPriority(listener, node);
    return listener;
}

}  // namespace

// Rotation is clockwise on screen with y up: (x, y) turned by 90 degrees becomes (y, -x).
TEST(NodeGeometry, BoxesAndConversionsUnderTransformedParents) {
    const float r2 = 14.1421356f;  // 20 / sqrt(2)
    // Take the parent turned 90 degrees: local (20, 0) plus the child position (50, 0) is (70, 0)
    // in the parent. The turn makes it (0, -70), and the parent position (100, 100) moves it to
    // (100, 30). An anchor shifts the origin first: a 200 x 100 parent centred on (100, 100) has
    // its corner at (0, 50).
    struct Case {
        const char* name;
        Placement parent;
        Placement child;
        Rect childBox;       // in the parent's space
        Rect childWorldBox;  // content rectangle through the node-to-world transform
        Vec2 local;          // a point in the child's space ...
        Vec2 world;          // ... and where it lands in the world
    };
    // clang-format off
    const Case cases[] = {
        {"translated parent", {{100, 200}, {0, 0}, {50, 40}}, {{10, 20}, {0.5f, 0.5f}, {30, 10}},
         {-5, 15, 30, 10}, {95, 215, 30, 10}, {30, 10}, {125, 225}},
        {"parent anchored at its centre", {{100, 100}, {0.5f, 0.5f}, {200, 100}}, {{0, 0}, {0, 0}, {10, 10}},
         {0, 0, 10, 10}, {0, 50, 10, 10}, {10, 10}, {10, 60}},
        {"parent turned 90 degrees", {{100, 100}, {0, 0}, {200, 100}, 90}, {{50, 0}, {0, 0}, {20, 10}},
         {50, 0, 20, 10}, {100, 30, 10, 20}, {20, 0}, {100, 30}},
        {"parent turned 180 degrees about its centre", {{300, 300}, {0.5f, 0.5f}, {100, 50}, 180},
         {{0, 0}, {0, 0}, {10, 10}}, {0, 0, 10, 10}, {340, 315, 10, 10}, {0, 0}, {350, 325}},
        {"parent scaled unevenly", {{0, 0}, {0, 0}, {100, 100}, 0, 2.0f, 0.5f}, {{10, 10}, {0, 0}, {10, 10}},
         {10, 10, 10, 10}, {20, 5, 20, 5}, {10, 10}, {40, 10}},
        {"parent mirrored by a negative scale", {{100, 0}, {0, 0}, {100, 100}, 0, -1.0f, 1.0f},
         {{10, 0}, {0, 0}, {10, 10}}, {10, 0, 10, 10}, {80, 0, 10, 10}, {0, 0}, {90, 0}},
        {"parent turned 45 degrees and doubled", {{0, 0}, {0, 0}, {100, 100}, 45, 2.0f, 2.0f},
         {{10, 0}, {0, 0}, {10, 10}}, {10, 0, 10, 10}, {r2, -2 * r2, 2 * r2, 2 * r2},
         {10, 0}, {2 * r2, -2 * r2}},
        {"turned child under an unevenly scaled parent", {{0, 0}, {0, 0}, {100, 100}, 0, 2.0f, 1.0f},
         {{0, 0}, {0, 0}, {10, 20}, 90}, {0, -10, 20, 10}, {0, -10, 40, 10}, {10, 20}, {40, -10}},
        {"child turned counter-clockwise about its centre", {{0, 0}, {0, 0}, {720, 1280}},
         {{100, 100}, {0.5f, 0.5f}, {40, 20}, -90}, {90, 80, 20, 40}, {90, 80, 20, 40}, {40, 20}, {90, 120}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = Node::create();
        auto parent = Node::create();
        auto child = Node::create();
        root->addChild(parent);
        parent->addChild(child);
        place(*parent, c.parent);
        place(*child, c.child);

        // The bounding box applies just the child's own transform, while the world box goes
        // through the parent's as well. The two point conversions use one pair of points in both
        // directions, so they must be inverses even under mirrored or uneven scaling.
        expectRectNear(child->getBoundingBox(), c.childBox, "bounding box");
        expectRectNear(worldBox(*child), c.childWorldBox, "world box");
        expectPointNear(child->convertToWorldSpace(c.local), c.world, "node to world");
        expectPointNear(child->convertToNodeSpace(c.world), c.local, "world to node");
    }
}

TEST(NodeGeometry, TransformFollowsLaterChanges) {
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    child->setContentSize({10, 10});
    child->setAnchorPoint({0.5f, 0.5f});
    // Read once so that every transform is computed and cached, then change everything.
    expectRectNear(worldBox(*child), {-5, -5, 10, 10}, "before");

    // The anchor is a fraction of the size, so the centre moves from (5, 5) to (10, 20) in points
    // and the box must start at (-10, -20). An anchor offset kept from the old size would give -5.
    child->setContentSize({20, 40});  // moves the anchor in points
    expectRectNear(child->getBoundingBox(), {-10, -20, 20, 40}, "after the size");
    // Changes the parent alone, so the child's cached world transform has to notice it. The box
    // (-10, -20, 20, 40) doubles to (-20, -40, 40, 80) and moves right by 100, which puts its left
    // edge at 80.
    parent->setPosition(100, 0);
    parent->setScale(2.0f);
    expectRectNear(worldBox(*child), {80, -40, 40, 80}, "after the parent moved and grew");
    // The quarter turn swaps the sides: the 40 x 80 box around (100, 0) becomes 80 x 40, with its
    // corner at (60, -20).
    parent->setRotation(90);
    expectRectNear(worldBox(*child), {60, -20, 80, 40}, "after the parent turned");
    // Halving the child's height takes it from 40 to 20 points, doubled to 40 by the parent. The
    // turn lays that height along the world x axis, so the width changes and the height does not.
    child->setScaleY(0.5f);
    expectRectNear(worldBox(*child), {80, -20, 40, 40}, "after the child shrank");
}

// Children draw in ascending z-order; siblings with equal z keep the order they were added in.
TEST(NodeOrder, DrawingOrderFollowsZThenArrival) {
    auto parent = Node::create();
    auto make = [&](const char* name, int z) {
        auto n = Node::create();
        n->setName(name);
        parent->addChild(n, z);
        return n;
    };
    parent->setName("parent");
    auto a = make("a", 0);
    auto b = make("b", -1);
    auto c = make("c", 0);
    auto d = make("d", 1);
    auto e = make("e", -1);
    // Collects afresh on each call, because the expected order changes between the checks below.
    // The parent is part of the result: children with negative z come before it, the others after
    // it.
    auto names = [&] {
        std::vector<Node*> order;
        parent->collectInDrawOrder(order);
        std::string out;
        for (Node* n : order) out += n->getName() + " ";
        return out;
    };
    EXPECT_EQ(names(), "b e parent a c d ");

    // Ties are broken by arrival and not by when the z value was set, so a still precedes d
    // although it reached z 1 later.
    a->setLocalZOrder(1);  // now ties with d, which was added later
    EXPECT_EQ(names(), "b e parent c a d ");

    // Leaving and coming back counts as a new arrival.
    parent->removeChild(b.get(), false);
    parent->addChild(b, -1);
    EXPECT_EQ(names(), "e b parent c a d ");

    // Unlike the collected walk, this list holds the children alone: five entries without the
    // parent.
    std::vector<Node*> sorted = parent->getSortedChildren();
    ASSERT_EQ(sorted.size(), 5u);
    EXPECT_EQ(sorted.front(), e.get());
    EXPECT_EQ(sorted.back(), d.get());
}

// A node whose draw runs a hook and is logged, for walks that change the tree under them.
class DrawProbe : public Node {
public:
    DrawProbe(std::string name, std::vector<std::string>& log) : m_log(log) { setName(std::move(name)); }
    std::function<void()> onDraw;

protected:
    // The name is logged before the hook runs, so whatever the hook logs or removes appears after
    // this node's own entry.
    void draw(Renderer&, const AffineTransform&) override {
        m_log.push_back(getName());
        if (onDraw) onDraw();
    }

private:
    // Kept by reference; the vector must exist for as long as the node can be drawn.
    std::vector<std::string>& m_log;
};

// Drawing and the draw-order queries never reorder what getChildren() returns.
TEST(NodeOrder, ChildrenKeepArrivalOrderThroughDrawing) {
    TestApp t;
    std::vector<std::string> drawn;
    auto parent = makeNode<DrawProbe>("parent", drawn);
    t.scene()->addChild(parent);
    // The z values put the drawing order at b, parent, c, d, a, which differs from the arrival
    // order a, b, c, d. A draw that sorted the child list in place would therefore be noticed.
    for (auto [name, z] : {std::pair{"a", 2}, {"b", -1}, {"c", 0}, {"d", 1}}) {
        parent->addChild(makeNode<DrawProbe>(name, drawn), z);
    }
    auto arrival = [&] {
        std::string out;
        for (const auto& child : parent->getChildren()) out += child->getName() + " ";
        return out;
    };
    t.app().render();
    EXPECT_EQ(arrival(), "a b c d ");
    EXPECT_EQ(drawn, (std::vector<std::string>{"b", "parent", "c", "d", "a"}));

    // A caller walking getChildren() may ask for the drawing order on the way without being reordered.
    std::string walked;
    for (const auto& child : parent->getChildren()) {
        // Negating z turns the values 2, -1, 0, 1 into -2, 1, 0, -1, so the final drawing order is
        // a, d, parent, c, b. Changing z inside the loop and then asking for the order forces a
        // sort while the child list is being walked.
        child->setLocalZOrder(-child->getLocalZOrder());
        std::vector<Node*> order;
        parent->collectInDrawOrder(order);
        (void)parent->getSortedChildren();
        walked += child->getName() + " ";
    }
    EXPECT_EQ(walked, "a b c d ");
    drawn.clear();
    t.app().render();
    EXPECT_EQ(arrival(), "a b c d ");
    EXPECT_EQ(drawn, (std::vector<std::string>{"a", "d", "parent", "c", "b"}));
}

// A draw that removes nodes, itself included: the walk keeps every node it visits alive, skips the
// ones that left, and lets them go when it ends.
TEST(NodeOrder, ADrawMayRemoveItselfAndLaterSiblings) {
    TestApp t;
    std::vector<std::string> drawn;
    auto parent = Node::create();
    t.scene()->addChild(parent);
    auto remover = makeNode<DrawProbe>("remover", drawn);
    auto later = makeNode<DrawProbe>("later", drawn);
    auto last = makeNode<DrawProbe>("last", drawn);
    parent->addChild(remover, 0);
    parent->addChild(later, 1);
    parent->addChild(last, 2);
    std::weak_ptr<Node> removerAlive = remover, laterAlive = later;
    // The hook is stored in the node itself, so capturing a shared pointer here would form a cycle
    // and the node would never expire.
    DrawProbe* raw = remover.get();
    raw->onDraw = [raw, &drawn] {
        // Fetched first, because the hook still needs the parent for the removal and the count.
        // Three children minus "later" leaves two, the remover among them, which gives "2 left".
        Node* parentOfRemover = raw->getParent();
        parentOfRemover->removeChildByName("later");
        drawn.push_back(std::to_string(parentOfRemover->getChildrenCount()) + " left");
        raw->removeFromParent();  // the parent held the last owner
    };
    // Gives up the local owners so that the tree holds the last ones; otherwise the expiry checks
    // after rendering could not succeed. The pointer to last is kept, as that node stays in the
    // tree.
    remover.reset();
    later.reset();

    t.app().render();
    EXPECT_EQ(drawn, (std::vector<std::string>{"remover", "2 left", "last"}));
    EXPECT_TRUE(removerAlive.expired()) << "released once the walk ended";
    EXPECT_TRUE(laterAlive.expired());
    drawn.clear();
    t.app().render();
    EXPECT_EQ(drawn, (std::vector<std::string>{"last"}));
}

TEST(NodeOrder, ChildByNameAndTag) {
    auto parent = Node::create();
    auto first = Node::create();
    auto second = Layer::create();
    auto grandchild = Node::create();
    // The first twin gets the higher z on purpose: drawing order would put the second twin ahead,
    // while lookup by name must follow arrival.
    parent->addChild(first, 5, "twin");
    parent->addChild(second, 0, "twin");
    second->setTag(7);
    first->addChild(grandchild, 0, "deep");

    EXPECT_EQ(parent->getChildByName("twin"), first.get());
    EXPECT_EQ(parent->getChildByName("deep"), nullptr) << "only direct children are searched";
    EXPECT_EQ(parent->getChildByName("nothing"), nullptr);
    // The name picks the node first and the type is checked afterwards; the search does not go on
    // to the second twin, although that one is a Layer.
    EXPECT_EQ(parent->getChildByName<Layer>("twin"), nullptr) << "the first twin is not a Layer";
    EXPECT_EQ(parent->getChildByTag(7), second.get());

    // A lookup must not depend on whether the children were sorted for drawing in between.
    std::vector<Node*> order;
    parent->collectInDrawOrder(order);
    EXPECT_EQ(parent->getChildByName("twin"), first.get());

    // Removes a single match, the earliest one, after which the same name reaches the second twin.
    parent->removeChildByName("twin");
    EXPECT_EQ(parent->getChildByName("twin"), second.get());
    EXPECT_EQ(first->getParent(), nullptr);
}

TEST(NodeRemoval, WithoutCleanupPausesAndResumesOnReAdd) {
    TestApp t;
    auto holder = Node::create();
    t.scene()->addChild(holder);
    auto node = Node::create();
    node->setContentSize({100, 100});
    auto grandchild = Node::create();
    node->addChild(grandchild);
    holder->addChild(node);

    auto probe = ProbeAction::create();
    node->runAction(probe);
    auto childProbe = ProbeAction::create();
    grandchild->runAction(childProbe);
    int fires = 0;
    node->schedule([&](float) { ++fires; }, "tick");
    int offered = 0;
    countingListener(t.app(), node.get(), offered);

    // A timer without an interval fires once per frame, so two frames give two steps and two
    // fires. The tap at (50, 50) lies inside the 100 x 100 node.
    t.frames(2);
    t.tap(50, 50);
    EXPECT_EQ(probe->steps(), 2);
    EXPECT_EQ(fires, 2);
    EXPECT_EQ(offered, 1);

    // The false argument skips the clean-up: the whole subtree stops running, but its actions,
    // timers and listeners are kept for a later return.
    holder->removeChild(node.get(), false);
    EXPECT_FALSE(node->isRunning());
    EXPECT_FALSE(grandchild->isRunning());
    t.frames(3);
    t.tap(50, 50);
    EXPECT_EQ(probe->steps(), 2);
    EXPECT_EQ(childProbe->steps(), 2);
    EXPECT_EQ(fires, 2);
    EXPECT_EQ(offered, 1);

    // Counting goes on from where it stood: 2 earlier steps plus 2 new ones make 4. The three
    // frames spent outside are not made up for, and stops() staying at 0 shows that the action was
    // held and not restarted.
    holder->addChild(node);
    t.frames(2);
    t.tap(50, 50);
    EXPECT_EQ(probe->steps(), 4);
    EXPECT_EQ(childProbe->steps(), 4);
    EXPECT_EQ(fires, 4);
    EXPECT_EQ(offered, 2);
    EXPECT_EQ(probe->stops(), 0);
}

TEST(NodeRemoval, WithCleanupStopsForGood) {
    TestApp t;
    auto node = Node::create();
    node->setContentSize({100, 100});
    auto grandchild = Node::create();
    node->addChild(grandchild);
    t.scene()->addChild(node);

    auto probe = ProbeAction::create();
    node->runAction(probe);
    auto childProbe = ProbeAction::create();
    grandchild->runAction(childProbe);
    // Shared by the timers of both nodes, so the single frame before the removal brings it to 2.
    int fires = 0;
    node->schedule([&](float) { ++fires; }, "tick");
    grandchild->schedule([&](float) { ++fires; }, "tick");
    int offered = 0;
    // Taken before the listener is added, so the later comparison holds whatever the App has
    // registered already.
    size_t listenersBefore = t.app().touchDispatcher().listenerCount();
    countingListener(t.app(), node.get(), offered);
    t.frames(1);

    // Cleans up by default, and reaches the grandchild too: both actions stop once and both timers
    // are dropped, not just paused.
    node->removeFromParent();
    EXPECT_EQ(probe->stops(), 1);
    EXPECT_EQ(childProbe->stops(), 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(grandchild->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(node->isScheduled("tick"));
    EXPECT_FALSE(grandchild->isScheduled("tick"));
    EXPECT_EQ(t.app().touchDispatcher().listenerCount(), listenersBefore);

    // Coming back must revive nothing. After three more frames the steps stay at 1 and the fires
    // at 2, and the tap is not offered, because the clean-up dropped the listener from the
    // dispatcher.
    t.scene()->addChild(node);
    t.frames(3);
    t.tap(50, 50);
    EXPECT_EQ(probe->steps(), 1);
    EXPECT_EQ(childProbe->steps(), 1);
    EXPECT_EQ(fires, 2);
    EXPECT_EQ(offered, 0);
}

// pause() holds this node's actions, timers and listeners; its children carry on.
TEST(NodePause, AffectsTheNodeOnlyAndResumes) {
    TestApp t;
    auto parent = Node::create();
    parent->setContentSize({100, 100});
    auto child = Node::create();
    child->setContentSize({100, 100});
    parent->addChild(child);
    t.scene()->addChild(parent);

    struct Probe {
        std::shared_ptr<ProbeAction> action = ProbeAction::create();
        int fires = 0;
        int offered = 0;
    } p, c;
    for (auto [node, probe] : {std::pair{parent.get(), &p}, std::pair{child.get(), &c}}) {
        Probe* counts = probe;  // a lambda cannot capture a structured binding in clang 14
        node->runAction(probe->action);
        // The interval makes the timer depend on gathered time: half a second holds ten intervals
        // of 0.05 seconds, as against 30 frame steps for the action.
        node->schedule([counts](float) { ++counts->fires; }, "tick", 0.05f);
        countingListener(t.app(), node, probe->offered);
    }

    parent->pause();
    t.advance(0.5);
    // Both nodes cover (50, 50) and neither listener claims the touch, so the child's count shows
    // that the tap was delivered while the parent's shows that it was held back.
    t.tap(50, 50);
    EXPECT_EQ(p.action->steps(), 0);
    EXPECT_EQ(p.fires, 0);
    EXPECT_EQ(p.offered, 0);
    EXPECT_EQ(c.action->steps(), 30);
    EXPECT_EQ(c.fires, 10);
    EXPECT_EQ(c.offered, 1);
    EXPECT_TRUE(child->isRunning());

    parent->resume();
    // The second half second gives the parent 30 steps and 10 fires, the same as an unpaused first
    // half would have. Time carried over from the pause would raise these counts.
    t.advance(0.5);
    t.tap(50, 50);
    EXPECT_EQ(p.action->steps(), 30);
    EXPECT_EQ(p.fires, 10) << "a paused timer does not gather time";
    EXPECT_EQ(p.offered, 1);
    EXPECT_EQ(c.fires, 20);
}

namespace {

// Records its lifecycle into a shared log as "<label> <event>".
class RecordingNode : public Node {
public:
    // The log is held by reference and written even from the destructor, so it must be declared
    // before whatever owns these nodes last.
    RecordingNode(std::string label, std::vector<std::string>& log) : m_label(std::move(label)), m_log(log) {}

    bool init() override {
        m_log.push_back(m_label + " init");
        return Node::init();
    }
    void onEnter() override {
        // Logged before the base call, which passes the event on to the children; a parent's line
        // therefore comes before those of its subtree. The exit and cleanup overrides keep the
        // same order.
        m_log.push_back(m_label + " enter");
        Node::onEnter();
        // Runs after the base class has finished entering, so the hook sees a node that is already
        // running and can add children that enter at once.
        if (onEntered) onEntered(*this);
    }
    void onExit() override {
        m_log.push_back(m_label + " exit");
        Node::onExit();
    }
    void cleanup() override {
        m_log.push_back(m_label + " cleanup");
        Node::cleanup();
    }
    ~RecordingNode() override { m_log.push_back(m_label + " destroyed"); }

    std::function<void(RecordingNode&)> onEntered;

private:
    std::string m_label;
    std::vector<std::string>& m_log;
};

// Refuses its own initialisation, for which makeNode must give null instead of a half-built node.
class FailingNode : public Node {
public:
    bool init() override { return false; }
};

}  // namespace

TEST(NodeLifecycle, CreateInitEnterExitCleanup) {
    std::vector<std::string> log;  // outlives the App, whose teardown is logged too
    // Swapping empties the log while returning it, so each check sees just the events since the
    // previous take().
    auto take = [&log] {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    };
    using Log = std::vector<std::string>;
    TestApp t;

    EXPECT_EQ(makeNode<FailingNode>(), nullptr);

    auto outer = makeNode<RecordingNode>("outer", log);
    auto inner = makeNode<RecordingNode>("inner", log);
    EXPECT_EQ(take(), (Log{"outer init", "inner init"}));

    outer->addChild(inner);
    EXPECT_EQ(take(), Log{}) << "nothing enters outside a running scene";
    EXPECT_FALSE(inner->isRunning());

    // Recorded from inside the child's enter, because a check made afterwards could not tell
    // whether the parent was marked as running before its children entered.
    bool parentRunningAtEnter = false;
    inner->onEntered = [&](RecordingNode& self) { parentRunningAtEnter = self.getParent()->isRunning(); };
    t.scene()->addChild(outer);
    EXPECT_EQ(take(), (Log{"outer enter", "inner enter"}));
    EXPECT_TRUE(parentRunningAtEnter);
    EXPECT_TRUE(inner->isRunning());

    // Without clean-up the log shows the exits and no cleanup lines, and the subtree can enter
    // again as it is.
    outer->removeFromParentAndCleanup(false);
    EXPECT_EQ(take(), (Log{"outer exit", "inner exit"}));
    EXPECT_FALSE(outer->isRunning());
    EXPECT_FALSE(inner->isRunning());

    t.scene()->addChild(outer);
    EXPECT_EQ(take(), (Log{"outer enter", "inner enter"}));

    // A child added to a running node enters at once, and exactly once even when added by an onEnter.
    auto late = makeNode<RecordingNode>("late", log);
    auto made = makeNode<RecordingNode>("made", log);
    // The parent check keeps the hook from adding the node twice should late enter again. By this
    // time late has finished its own enter, so made enters through addChild and must not be
    // entered a second time by the walk over the children.
    late->onEntered = [&](RecordingNode& self) {
        if (!made->getParent()) self.addChild(made);
    };
    // Discards the two init lines, which are not part of this check.
    take();
    outer->addChild(late);
    EXPECT_EQ(take(), (Log{"late enter", "made enter"}));

    // Leaves the tree as the only owner of these three, so that dropping outer later destroys them
    // along with it.
    inner.reset();
    late.reset();
    made.reset();
    // The exits of the whole subtree come before the first cleanup. Both passes go depth first in
    // order of arrival, which places made after late, its parent.
    outer->removeFromParent();
    EXPECT_EQ(take(), (Log{"outer exit", "inner exit", "late exit", "made exit", "outer cleanup",
                           "inner cleanup", "late cleanup", "made cleanup"}));
    outer.reset();
    Log destroyed = take();
    // All four nodes go with the last pointer to outer. Its destructor body runs before its
    // members release the children, so its line is first; the order of the others is left open.
    EXPECT_EQ(destroyed.size(), 4u);
    EXPECT_EQ(destroyed.front(), "outer destroyed");
}

// Handlers remove their own node, the node is destroyed right after, and nothing touches it again.
TEST(NodeRemoval, FromInsideItsOwnCallbacks) {
    enum class Where { TouchBegan, TouchMoved, TouchEnded, Timer, Action };
    struct Case {
        const char* name;
        Where where;
    };
    const Case cases[] = {{"touch began", Where::TouchBegan},
                          {"touch moved", Where::TouchMoved},
                          {"touch ended", Where::TouchEnded},
                          {"timer", Where::Timer},
                          {"action step", Where::Action}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestApp t;
        int below = 0;  // a listener under the doomed node
        // Covers the whole screen and is added before the doomed node, so it lies underneath and
        // gets touches that the upper node does not swallow.
        auto floor = Node::create();
        floor->setContentSize({720, 1280});
        t.scene()->addChild(floor);
        auto floorListener = TouchListener::create();
        floorListener->onTouchBegan = [&](Touch*, Event*) {
            ++below;
            return true;
        };
        t.app().touchDispatcher().addListenerWithSceneGraphPriority(floorListener, floor.get());

        auto doomed = Node::create();
        std::weak_ptr<Node> watch = doomed;
        doomed->setContentSize({100, 100});
        t.scene()->addChild(doomed);
        // Usable until the removal; the callbacks do not touch it afterwards, since the node may
        // be gone once removeFromParent returns.
        Node* raw = doomed.get();
        doomed.reset();  // the scene is the only owner now

        int calls = 0;
        auto listener = TouchListener::create();
        // While the doomed node claims the first touch, swallowing keeps it from the floor, which
        // is why the count below stays at 0 until the second gesture.
        listener->setSwallowTouches(true);
        // The local listener pointer still owns this callback after the node is destroyed, so the
        // rest of the body can run and return its claim.
        listener->onTouchBegan = [&](Touch*, Event*) {
            ++calls;
            if (c.where == Where::TouchBegan) raw->removeFromParent();
            return true;
        };
        listener->onTouchMoved = [&](Touch*, Event*) {
            ++calls;
            if (c.where == Where::TouchMoved) raw->removeFromParent();
        };
        listener->onTouchEnded = [&](Touch*, Event*) {
            ++calls;
            if (c.where == Where::TouchEnded) raw->removeFromParent();
        };
        t.app().touchDispatcher().addListenerWithSceneGraphPriority(listener, raw);
        raw->schedule(
            [&](float) {
                ++calls;
                if (c.where == Where::Timer) raw->removeFromParent();
            },
            "tick");
        // A second timer on the same node: once "tick" has removed the node, this one must not add
        // calls in later frames either.
        raw->schedule([&](float) { ++calls; }, "other");
        if (c.where == Where::Action) {
            raw->runAction(ProbeAction::create(-1.0f, [&](ProbeAction&) {
                ++calls;
                raw->removeFromParent();
            }));
        }

        // Timers and actions are triggered by a frame, while the touch cases need a full down,
        // move and up, so that the callback in question is reached and the later phases meet a
        // node that has gone.
        if (c.where == Where::Timer || c.where == Where::Action) {
            t.frames(1);
        } else {
            t.down(50, 50);
            t.move(60, 60);
            t.up(60, 60);
        }
        EXPECT_TRUE(watch.expired()) << "the scene was the node's only owner";
        // The count at this point differs between the cases, so it is compared with itself after
        // more frames and another gesture.
        int callsAtRemoval = calls;
        t.frames(3);
        t.down(50, 50);
        t.move(60, 60);
        t.up(60, 60);
        EXPECT_EQ(calls, callsAtRemoval);
        // One in total in all five cases: the first gesture, where there is one, never gets to the
        // floor, and the last one does.
        EXPECT_EQ(below, 1) << "the touch after the removal reaches the node below";
        EXPECT_FALSE(t.app().touchDispatcher().hasActiveTouch(0));
    }
}

// A node's own touch and key listeners are registered while it runs, whichever way it leaves and comes
// back: each tap that nobody claims reaches it exactly once, and it holds no registration outside.
TEST(NodeListeners, OwnListenersFollowEnterAndExit) {
    // Pairs a way of leaving with the way back that undoes it, so the rounds can repeat the pair
    // any number of times.
    struct Case {
        const char* name;
        int priority;
        std::function<void(Node&holder, Node&other, const std::shared_ptr<Node>&node)> leave, back;
    };
    auto removeKeep = [](Node& holder, Node&, const std::shared_ptr<Node>& n) {
        holder.removeChild(n.get(), false);
    };
    // The default removal cleans up, yet the node's own listeners must return with it. This
    // differs from a listener added straight to the dispatcher, which clean-up removes for good.
    auto removeClean = [](Node& holder, Node&, const std::shared_ptr<Node>& n) {
        holder.removeChild(n.get());
    };
    auto addBack = [](Node& holder, Node&, const std::shared_ptr<Node>& n) { holder.addChild(n); };
    // The node runs again under the other parent before control returns, so the checks for a
    // stopped node are skipped and the next round shows whether the move left a double
    // registration.
    auto moveToOther = [](Node& holder, Node& other, const std::shared_ptr<Node>& n) {
        holder.removeChild(n.get(), false);
        other.addChild(n);
    };
    auto moveBack = [](Node& holder, Node& other, const std::shared_ptr<Node>& n) {
        other.removeChild(n.get(), false);
        holder.addChild(n);
    };
    auto parentLeaves = [](Node& holder, Node&, const std::shared_ptr<Node>&) {
        holder.removeFromParentAndCleanup(false);
    };
    // The holder returns under the other node and not under the scene, which still makes it run.
    // addChild needs a shared owner, and the callback has just a reference, hence
    // sharedFromThis().
    auto parentBack = [](Node& holder, Node& other, const std::shared_ptr<Node>&) {
        other.addChild(holder.sharedFromThis());
    };
    const Case cases[] = {
        {"scene graph, removed without clean-up", Node::kSceneGraphPriority, removeKeep, addBack},
        {"scene graph, removed with clean-up", Node::kSceneGraphPriority, removeClean, addBack},
        {"scene graph, parent removed without clean-up", Node::kSceneGraphPriority, parentLeaves, parentBack},
        {"fixed, removed without clean-up", -1, removeKeep, addBack},
        {"fixed, removed with clean-up", -1, removeClean, addBack},
        {"fixed, moved under another running parent and back", -1, moveToOther, moveBack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestApp t;
        TouchDispatcher& dispatcher = t.app().touchDispatcher();
        auto holder = Node::create();
        auto other = Node::create();
        t.scene()->addChild(holder);
        t.scene()->addChild(other);
        auto node = Node::create();
        node->setContentSize({100, 100});
        int offered = 0, keys = 0;
        auto touch = TouchListener::create();
        // The comma expression counts the touch and then returns false, so the tap stays
        // unclaimed.
        touch->onTouchBegan = [&offered](Touch*, Event*) { return ++offered, false; };
        node->setTouchListener(touch, c.priority);
        auto key = KeyboardListener::create();
        key->onKeyReleased = [&keys](int, Event*) { ++keys; };
        node->setKeyboardListener(key);
        // Taken with both listeners set but the node still outside the scene; this is the level
        // the counts must fall back to after leaving.
        const size_t touchesBefore = dispatcher.listenerCount();
        const size_t keysBefore = dispatcher.keyboardListenerCount();
        EXPECT_EQ(touchesBefore, 0u) << "nothing is registered before the node runs";

        holder->addChild(node);
        // Repeating the trip exposes registrations that pile up: with one left over, a tap would
        // be counted twice and offered would run ahead of round.
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(round);
            EXPECT_EQ(dispatcher.listenerCount(), touchesBefore + 1);
            EXPECT_EQ(dispatcher.keyboardListenerCount(), keysBefore + 1);
            t.tap(50, 50);
            t.back();
            EXPECT_EQ(offered, round);
            EXPECT_EQ(keys, round);

            c.leave(*holder, *other, node);
            if (!node->isRunning()) {
                // Outside a running scene neither listener may remain registered, and the further
                // tap and key must leave both counters at the value of this round.
                EXPECT_EQ(dispatcher.listenerCount(), touchesBefore);
                EXPECT_EQ(dispatcher.keyboardListenerCount(), keysBefore);
                t.tap(50, 50);
                t.back();
                EXPECT_EQ(offered, round);
                EXPECT_EQ(keys, round);
            }
            c.back(*holder, *other, node);
        }
    }
}

// Replacing or dropping the own listener takes effect at once, also from inside its own callback, and
// a node that removes itself while a tap is offered to it answers the next tap once when it is back.
TEST(NodeListeners, ReplacedDroppedAndRemovedFromInsideCallbacks) {
    TestApp t;
    TouchDispatcher& dispatcher = t.app().touchDispatcher();
    auto node = Node::create();
    node->setContentSize({100, 100});
    t.scene()->addChild(node);
    std::string log;
    auto second = TouchListener::create();
    second->onTouchBegan = [&log](Touch*, Event*) { return log += "second ", true; };
    second->onTouchEnded = [&log](Touch*, Event*) { log += "second-up "; };
    auto first = TouchListener::create();
    // Replaces itself while its own callback is running; the local pointer keeps the listener
    // alive until the callback returns. The replacement uses a fixed priority, so the kind of
    // registration changes as well.
    first->onTouchBegan = [&log, &node, &second](Touch*, Event*) {
        log += "first ";
        node->setTouchListener(second, -1);
        return true;  // a claim by a listener dropped on the way is not kept
    };
    first->onTouchEnded = [&log](Touch*, Event*) { log += "first-up "; };
    node->setTouchListener(first);
    t.tap(50, 50);
    t.tap(50, 50);
    // The first tap logs just "first ": the dropped listener gets no touch-up, and its successor
    // is not offered a touch already under way. The second tap goes to the new listener from start
    // to end.
    EXPECT_EQ(log, "first second second-up ");
    EXPECT_EQ(dispatcher.listenerCount(), 1u);

    node->setTouchListener(nullptr);
    EXPECT_EQ(dispatcher.listenerCount(), 0u);

    log.clear();
    auto leaving = TouchListener::create();
    // The test's own pointer keeps the node alive here, so after removing itself it can be added
    // to the scene again further down.
    leaving->onTouchBegan = [&log, &node](Touch*, Event*) {
        log += "leaving ";
        node->removeFromParentAndCleanup(false);
        return false;
    };
    node->setTouchListener(leaving);
    t.tap(50, 50);
    // Falls on a node that is outside the scene, so it must add nothing to the log.
    t.tap(50, 50);
    EXPECT_EQ(log, "leaving ");
    // Entering again registers the listener once, so the next tap adds a single "leaving ". A
    // registration left from the interrupted tap would add another.
    t.scene()->addChild(node);
    t.tap(50, 50);
    EXPECT_EQ(log, "leaving leaving ");
}
