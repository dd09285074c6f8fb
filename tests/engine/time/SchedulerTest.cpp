/*
 * Checks on which frames timers fire, with the app's clock advancing 1/60 s per frame. A fixture
 * holds a test app and a node in its running scene, and its recorder callback notes the frame
 * number and elapsed time of each run. The cases set up timers, advance the app by a fixed number
 * of frames and compare the recorded frames with an exact list. They also cover timers that are
 * replaced, cancelled, paused or lose their node, including from inside a callback, and the order
 * of per-frame updates and timers.
 */
#include "engine/time/Scheduler.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/ProbeAction.h"
#include "tests/support/TestApp.h"

using namespace engine;
using kivo::test::ProbeAction;
using kivo::test::TestApp;

namespace {

using Frames = std::vector<uint64_t>;

// A node in the running scene and the frames at which its callbacks fired.
struct Fixture {
    TestApp t;
    std::shared_ptr<Node> node = Node::create();
    Frames fired;
    std::vector<float> dts;

    // Timers of a node that is not in the running scene hold their time, so the node joins the
    // scene before a test schedules anything.
    Fixture() { t.scene()->addChild(node); }
    // The callback keeps a pointer to this fixture, so the fixture must stay in place for as long
    // as the timer can fire. One entry is added per run, so a frame number repeats when several
    // runs fall in one frame.
    Scheduler::Callback recorder() {
        return [this](float dt) {
            fired.push_back(t.app().frameCount());
            dts.push_back(dt);
        };
    }
};

// Lists the multiples of step up to and including last: every(3, 30) gives 3, 6, ... 30, ten
// entries. A step of 0 would not end.
Frames every(uint64_t step, uint64_t last) {
    Frames out;
    for (uint64_t f = step; f <= last; f += step) out.push_back(f);
    return out;
}

}  // namespace

TEST(Scheduler, FiresOnTheFramesOfTheFixedClock) {
    constexpr unsigned kForever = Node::kRepeatForever;
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        int frames;
        Frames expected;
        float firstDt;
    };
    // At 60 frames a second, 0.05 s is 3 frames. The repeat count is the number of runs after the
    // first, so 2 gives three runs. A delay takes the place of the first interval: 0.1 s and then
    // 0.05 s gives frames 6, 9, 12, with a first elapsed time of 0.1.
    const Case cases[] = {
        {"every 0.05 s: ten times in 0.5 s", 0.05f, kForever, 0, 30, every(3, 30), 0.05f},
        {"every 0.1 s", 0.1f, kForever, 0, 30, every(6, 30), 0.1f},
        {"every frame", 0, kForever, 0, 5, every(1, 5), 1.0f / 60},
        {"interval of one frame", 1.0f / 60, kForever, 0, 5, every(1, 5), 1.0f / 60},
        {"every second for three seconds", 1.0f, kForever, 0, 180, {60, 120, 180}, 1.0f},
        {"two repeats make three runs", 0.05f, 2, 0, 30, {3, 6, 9}, 0.05f},
        {"no repeat runs once", 0.05f, 0, 0, 30, {3}, 0.05f},
        {"delay, then the interval", 0.05f, 2, 0.1f, 30, {6, 9, 12}, 0.1f},
        {"delay, then every frame", 0, 1, 0.05f, 10, {3, 4}, 0.05f},
        {"once after 0.5 s", 0, 0, 0.5f, 60, {30}, 0.5f},
        {"once, next frame", 0, 0, 0, 5, {1}, 1.0f / 60},
        // Several runs a frame: after frame k, floor(k / 60 / 0.005) runs in all.
        {"faster than the frame",
         0.005f,
         kForever,
         0,
         6,
         {1, 1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 6},
         0.005f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.node->schedule(f.recorder(), "timer", c.interval, c.repeat, c.delay);
        f.t.frames(c.frames);
        EXPECT_EQ(f.fired, c.expected);
        // The comparison above does not stop the test, and front() on an empty vector is
        // undefined.
        if (!f.dts.empty()) {
            EXPECT_NEAR(f.dts.front(), c.firstDt, 1e-6);
        }
        // A timer with a repeat count has to remove itself after its last run, while an endless
        // one must still be registered.
        bool finite = c.repeat != kForever;
        EXPECT_EQ(f.node->isScheduled("timer"), !finite) << "a finished timer is no longer scheduled";
    }
}

TEST(Scheduler, ScheduleOnceAndNodeLessTimers) {
    Fixture f;
    // The last argument is the delay: 0.25 s is 15 frames, and the timer runs once.
    f.node->scheduleOnce(f.recorder(), "once", 0.25f);
    Frames free;
    // With a null target the timer belongs to no node. One repeat at 0.1 s gives frames 6 and 12.
    f.t.app().scheduler().schedule([&](float) { free.push_back(f.t.app().frameCount()); }, nullptr, "free",
                                   0.1f, 1);
    f.t.frames(30);
    EXPECT_EQ(f.fired, Frames{15});
    EXPECT_EQ(free, (Frames{6, 12}));
}

TEST(Scheduler, UnschedulingAndReplacing) {
    struct Case {
        const char* name;
        // May advance frames itself; the loop below then runs only what is left up to frame 18.
        std::function<void(Fixture&)> setUp;
        Frames expected;
    };
    const Case cases[] = {
        {"unscheduled from inside its own callback",
         [](Fixture& f) {
             auto record = f.recorder();
             // A plain pointer is enough inside the callbacks, since the fixture keeps the node
             // alive through the case.
             Node* node = f.node.get();
             node->schedule(
                 [record, node](float dt) {
                     record(dt);
                     node->unschedule("timer");
                 },
                 "timer", 0.05f);
         },
         {3}},
        {"unscheduled from inside its own callback between catch-up runs",
         [](Fixture& f) {
             auto record = f.recorder();
             Node* node = f.node.get();
             // Three runs of 0.005 s fit into the first frame. The first one cancels the timer,
             // and the two still due must not happen, so frame 1 appears once.
             node->schedule(
                 [record, node](float dt) {
                     record(dt);
                     node->unschedule("timer");
                 },
                 "timer", 0.005f);
         },
         {1}},
        {"unscheduled by an earlier timer of the same frame",
         [](Fixture& f) {
             Node* node = f.node.get();
             // Both timers are due at frame 3. This one was scheduled first and runs first, so the
             // other is cancelled just before its turn and records nothing.
             node->schedule([node](float) { node->unschedule("timer"); }, "killer", 0.05f, 0);
             node->schedule(f.recorder(), "timer", 0.05f);
         },
         {}},
        {"replaced from inside its own callback",
         [](Fixture& f) {
             auto record = f.recorder();
             Node* node = f.node.get();
             node->schedule(
                 [record, node](float dt) {
                     record(dt);
                     // The replacement is the plain recorder, so it does not replace itself again:
                     // made at frame 3, it runs 6 frames later at 9 and then at 15.
                     node->schedule(record, "timer", 0.1f);  // counts from now: frames 9, 15, ...
                 },
                 "timer", 0.05f);
         },
         {3, 9, 15}},
        {"scheduling the same key again restarts it",
         [](Fixture& f) {
             f.node->schedule(f.recorder(), "timer", 0.05f);
             // The first timer has used 2 of its 3 frames when it is replaced. The new one starts
             // from zero at frame 2 and fires at 5, not at 3.
             f.t.frames(2);
             f.node->schedule(f.recorder(), "timer", 0.05f);
         },
         {5, 8, 11, 14, 17}},
        {"the same key on another node is another timer",
         [](Fixture& f) {
             auto other = Node::create();
             f.t.scene()->addChild(other);
             other->schedule([](float) {}, "timer", 0.05f);
             f.node->schedule(f.recorder(), "timer", 0.05f);
             other->unschedule("timer");
             // A key that is not scheduled is ignored, and the timer on this node goes on.
             f.node->unschedule("no such key");
         },
         every(3, 18)},
        {"unscheduleAllCallbacks",
         [](Fixture& f) {
             f.node->schedule(f.recorder(), "a", 0.05f);
             f.node->schedule(f.recorder(), "b", 0.1f);
             // At frame 6 both timers fire, "a" for the second time and "b" for the first, which
             // gives 3, 6, 6 before everything is cancelled.
             f.t.frames(6);
             f.node->unscheduleAllCallbacks();
         },
         {3, 6, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        c.setUp(f);
        f.t.frames(static_cast<int>(18 - f.t.app().frameCount()));
        EXPECT_EQ(f.fired, c.expected);
    }
}

// A timer counts time from the moment it is made, whatever made it: one made during frame N (by an
// action, a timer or a touch after the frame) fires for the first time at frame N + 3 for 0.05 s.
TEST(Scheduler, TimerMadeDuringAFrameCountsFromThatFrame) {
    struct Case {
        const char* name;
        std::function<void(Fixture&, const std::function<void()>& start)> arm;
    };
    // Each way of arming calls start during or right after frame 2, so the expected frames are the
    // same: 2 + 3 = 5, and one repeat at 8. Time already spent in the frame must not be credited
    // to the new timer.
    const Case cases[] = {
        {"by a touch after the frame",
         [](Fixture& f, const std::function<void()>& start) {
             f.t.frames(2);
             start();
         }},
        {"by a timer callback",
         [](Fixture& f, const std::function<void()>& start) {
             f.node->scheduleOnce([start](float) { start(); }, "arm", 2.0f / 60);
         }},
        {"by an action step",
         [](Fixture& f, const std::function<void()>& start) {
             f.node->runAction(ProbeAction::create(2.0f / 60, [start](ProbeAction& a) {
                 if (a.steps() == 2) start();
             }));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        Node* node = f.node.get();
        auto record = f.recorder();
        c.arm(f, [node, record] { node->schedule(record, "timer", 0.05f, 1); });
        // Runs up to frame 12 in total, since one of the cases has already used two frames.
        f.t.frames(static_cast<int>(12 - f.t.app().frameCount()));
        EXPECT_EQ(f.fired, (Frames{5, 8}));
    }
}

TEST(Scheduler, PausedAndRemovedTargets) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> interrupt;  // at frame 2
        std::function<void(Fixture&)> restore;    // at frame 12
        Frames expected;                          // through frame 20
    };
    // The interruption comes at frame 2, with 2 of 3 frames elapsed, and lasts until frame 12. A
    // timer that holds its time needs one more frame and fires at 13, then at 16 and 19. Pausing
    // the parent does not reach the node, so that timer keeps its multiples of 3.
    const Case cases[] = {
        {"paused: holds its time",
         [](Fixture& f) { f.node->pause(); },
         [](Fixture& f) { f.node->resume(); },
         {13, 16, 19}},
        {"removed without cleanup: holds its time",
         [](Fixture& f) { f.node->removeFromParentAndCleanup(false); },
         [](Fixture& f) { f.t.scene()->addChild(f.node); },
         {13, 16, 19}},
        {"removed with cleanup: gone",
         [](Fixture& f) { f.node->removeFromParent(); },
         [](Fixture& f) { f.t.scene()->addChild(f.node); },
         {}},
        {"destroyed: dropped",
         [](Fixture& f) {
             f.node->removeFromParentAndCleanup(false);
             // The scene has already let go of the node, so this drops the last reference and
             // destroys it. The restore step of this case must therefore leave f.node alone.
             f.node.reset();
         },
         [](Fixture&) {},
         {}},
        {"parent paused: runs on",
         [](Fixture& f) { f.t.scene()->pause(); },
         [](Fixture&) {},
         {3, 6, 9, 12, 15, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.node->schedule(f.recorder(), "timer", 0.05f);
        f.t.frames(2);
        c.interrupt(f);
        f.t.frames(10);
        c.restore(f);
        f.t.frames(8);
        EXPECT_EQ(f.fired, c.expected);
    }
}

// Pausing or removing the node from inside its own callback also stops the runs still due in that frame.
TEST(Scheduler, TargetPausedFromItsOwnCallback) {
    struct Case {
        const char* name;
        void (*stop)(Node&);
    };
    const Case cases[] = {{"pause", [](Node& n) { n.pause(); }},
                          {"removed without cleanup", [](Node& n) { n.removeFromParentAndCleanup(false); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        auto record = f.recorder();
        Node* node = f.node.get();
        auto stop = c.stop;
        node->schedule(
            [record, node, stop](float dt) {
                record(dt);
                // Stops the node just once. If further runs came through, they would still be
                // recorded and would show up as extra entries in the list.
                if (node->isRunning() && !node->isPaused()) stop(*node);
            },
            "timer", 0.005f);
        // Without the stop, frame 1 alone would hold three runs. Two more frames show that the
        // timer does not come back later.
        f.t.frames(3);
        EXPECT_EQ(f.fired, Frames{1});
    }
}

namespace {

// Writes to a log owned by the test, so the log pointer must be set before the first frame in
// which the node is updated.
class UpdatingNode : public Node {
public:
    std::vector<std::string>* log = nullptr;
    void update(float dt) override {
        log->push_back("update");
        EXPECT_NEAR(dt, 1.0f / 60, 1e-6);
    }
};

}  // namespace

TEST(Scheduler, PerFrameUpdateRunsBeforeTimers) {
    TestApp t;
    std::vector<std::string> log;
    auto node = makeNode<UpdatingNode>();
    node->log = &log;
    t.scene()->addChild(node);
    // Scheduled before the update is requested, so the expected order cannot come from the order
    // of registration. With no interval given, the timer runs every frame.
    node->schedule([&](float) { log.push_back("timer"); }, "timer");
    node->scheduleUpdate();
    node->scheduleUpdate();  // a second request changes nothing
    t.frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "timer", "update", "timer"}));

    log.clear();
    // Pausing stops both the update and the timer. After the resume the timer runs once for the
    // next frame and does not make up for the two it missed.
    node->pause();
    t.frames(2);
    node->resume();
    node->unscheduleUpdate();
    t.frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"timer"}));
}
