/*
 * Drives drags, failing taps and presses, and the back key through InputDriver and the TestApp
 * helpers, then checks what listeners in the app receive. Scenes are built from named nodes
 * because the driver finds its targets by node path, and a Recorder notes each touch with the
 * frame it arrived in. That frame number ties a drag to the app loop, where its duration becomes a
 * count of moves at 60 a second. Path lookup and drag interpolation are also checked directly,
 * without sending a touch.
 */
#include "engine/app/InputDriver.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Scene.h"
#include "tests/support/TestApp.h"

using namespace engine;
using kivo::test::TestApp;

namespace {

struct Seen {
    std::string phase;
    Vec2 at;
    uint64_t frame = 0;
};

// A full-window listener that claims every touch and records what it sees.
struct Recorder {
    std::vector<Seen> seen;
    std::shared_ptr<TouchListener> listener = TouchListener::create();

    // The callbacks keep this object's address and a reference to the app, so a Recorder must stay
    // where it was built for as long as touches are sent.
    explicit Recorder(App& app) {
        auto note = [this, &app](const char* phase) {
            return [this, &app, phase](Touch* touch, Event*) {
                seen.push_back({phase, touch->getLocation(), app.frameCount()});
            };
        };
        listener->onTouchBegan = [this, &app](Touch* touch, Event*) {
            seen.push_back({"began", touch->getLocation(), app.frameCount()});
            return true;
        };
        listener->onTouchMoved = note("moved");
        listener->onTouchEnded = note("ended");
        listener->onTouchCancelled = note("cancelled");
        app.touchDispatcher().addListenerWithFixedPriority(listener, -1);
    }
};

// Centring the anchor makes the position the middle of the box, so that point stays put when the
// box is rotated.
void addBox(Scene& scene, const char* name, Vec2 position, Size size, float rotation = 0.0f) {
    auto n = Node::create();
    n->setName(name);
    n->setPosition(position);
    n->setContentSize(size);
    n->setAnchorPoint({0.5f, 0.5f});
    n->setRotation(rotation);
    scene.addChild(n);
}

}  // namespace

TEST(InputDriver, DragsBetweenNodeCentresOneMoveAFrame) {
    TestApp t;
    addBox(*t.scene(), "from", {100, 100}, {50, 30}, 90);
    addBox(*t.scene(), "to", {400, 700}, {80, 80});
    Recorder r(t.app());

    t.drag("from", "to", 0.5);

    ASSERT_EQ(r.seen.size(), 32u) << "began, 30 moves, ended";
    EXPECT_EQ(r.seen.front().phase, "began");
    EXPECT_NEAR(r.seen.front().at.x, 100, 1e-3);
    EXPECT_NEAR(r.seen.front().at.y, 100, 1e-3);
    EXPECT_EQ(r.seen.front().frame, 0u);
    // Move i lies i/30 of the way along: move 15 lands at (250, 400) in frame 15. The start point
    // itself is sent only with the began touch.
    for (size_t i = 1; i <= 30; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.seen[i].phase, "moved");
        EXPECT_EQ(r.seen[i].frame, i) << "one frame before each move";
        EXPECT_NEAR(r.seen[i].at.x, 100 + 300 * static_cast<float>(i) / 30, 1e-3);
        EXPECT_NEAR(r.seen[i].at.y, 100 + 600 * static_cast<float>(i) / 30, 1e-3);
    }
    EXPECT_EQ(r.seen.back().phase, "ended");
    EXPECT_NEAR(r.seen.back().at.x, 400, 1e-3);
    EXPECT_NEAR(r.seen.back().at.y, 700, 1e-3);
    // The release shares frame 30 with the last move; no further frame runs in between.
    EXPECT_EQ(r.seen.back().frame, 30u);
}

TEST(InputDriver, PathThatMatchesNothingTouchesNothing) {
    TestApp t;
    addBox(*t.scene(), "here", {100, 100}, {50, 50});
    Recorder r(t.app());
    InputDriver& input = t.input();

    struct Case {
        const char* name;
        std::function<bool(std::string*)> call;
        const char* errorPart;
    };
    // In the last case the start node exists and only the end is missing, so an empty recording
    // shows that both ends are resolved before the touch goes down.
    const Case cases[] = {
        {"tap", [&](std::string* e) { return input.tap("missing", 0, e); }, "no node matches \"missing\""},
        {"down", [&](std::string* e) { return input.down("a//b", 0, e); }, "bad node path \"a//b\""},
        {"drag from", [&](std::string* e) { return input.drag("missing", "here", 0.1, 0, e); },
         "\"missing\""},
        {"drag to", [&](std::string* e) { return input.drag("here", "missing", 0.1, 0, e); }, "\"missing\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(c.call(&error));
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
    EXPECT_TRUE(r.seen.empty());
    EXPECT_EQ(t.app().frameCount(), 0u) << "a failed drag runs no frames";
}

TEST(InputDriver, AnOffsetAfterAPathIsInTheNodesParentSpace) {
    TestApp t;
    // A group scaled by 2 and turned a quarter clockwise: an offset of (10, 0) beside its child goes
    // 20 down on screen.
    auto group = Node::create();
    group->setName("group");
    group->setPosition({300, 400});
    group->setScale(2.0f);
    group->setRotation(90.0f);
    t.scene()->addChild(group);
    auto dot = Node::create();
    dot->setName("dot");
    dot->setContentSize({10, 10});
    dot->setAnchorPoint({0.5f, 0.5f});
    dot->setScale(3.0f);  // the node's own scale does not change the offset
    group->addChild(dot);
    addBox(*t.scene(), "box", {100, 100}, {50, 50});
    InputDriver& input = t.input();

    struct Case {
        const char* path;
        Vec2 expected;
    };
    // (10, 0) is doubled to (20, 0), and a clockwise quarter turn takes (x, y) to (y, -x), giving
    // (0, -20). Likewise (-2.5, 4) becomes (-5, 8), then (8, 5), which is added to the dot's place
    // at (300, 400).
    const Case cases[] = {
        {"dot", {300, 400}},
        {"dot@10,0", {300, 380}},
        {"group/dot@-2.5,4", {308, 405}},
        {"box@-25,25", {75, 125}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::optional<Vec2> p = input.pointOf(c.path);
        ASSERT_TRUE(p.has_value());
        EXPECT_NEAR(p->x, c.expected.x, 1e-3);
        EXPECT_NEAR(p->y, c.expected.y, 1e-3);
    }
    // An offset needs exactly two numbers after the @. The last entry is well formed but names no
    // node, and it must fail with a message too.
    for (const char* bad : {"dot@", "dot@1", "dot@1,", "dot@x,2", "dot@1,2,3", "missing@1,2"}) {
        SCOPED_TRACE(bad);
        std::string error;
        EXPECT_FALSE(input.pointOf(bad, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
}

TEST(InputDriver, DragPoints) {
    struct Case {
        const char* name;
        double seconds;
        size_t count;
    };
    // The count is seconds times 60 with a floor of one: 0.005 s is 0.3 of a frame and still gives
    // a point.
    const Case cases[] = {{"no time is still one move", 0.0, 1},
                          {"a third of a frame", 0.005, 1},
                          {"a tenth of a second", 0.1, 6},
                          {"one second", 1.0, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vec2> points = InputDriver::dragPoints({0, 0}, {60, -120}, c.seconds);
        ASSERT_EQ(points.size(), c.count);
        // The end is compared exactly, so rounding must not leave the drag short of its target.
        // The start is not in the list: with 6 points the first x is already 10.
        EXPECT_EQ(points.back(), (Vec2{60, -120}));
        EXPECT_NEAR(points.front().x, 60.0f / static_cast<float>(c.count), 1e-4);
    }
}

TEST(InputDriver, BackKeyIsPressedThenReleased) {
    TestApp t;
    std::vector<std::string> keys;
    auto keyboard = KeyboardListener::create();
    keyboard->onKeyPressed = [&](int code, Event*) { keys.push_back("pressed " + std::to_string(code)); };
    keyboard->onKeyReleased = [&](int code, Event*) { keys.push_back("released " + std::to_string(code)); };
    t.app().touchDispatcher().addKeyboardListener(keyboard, t.scene());
    t.back();
    EXPECT_EQ(keys, (std::vector<std::string>{"pressed 6", "released 6"}));
}
