/*
 * Drives a GrownUpGate by press, release and fixed 1/60 s updates, and checks when it counts as
 * passed. With the default hold time, 180 updates make the 3 s. The table looks at the final
 * state; the second test looks at what update returns along the way.
 */
#include "desktop/GrownUpGate.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

using desktop::GrownUpGate;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Runs `frames` 1/60 s updates; true when one of them passed the gate.
bool hold(GrownUpGate& gate, int frames) {
    bool passed = false;
    // update stands left of ||, so it runs on every turn; the other way round, the gate's time
    // would stop once passed is true.
    for (int i = 0; i < frames; ++i) passed = gate.update(kFrame) || passed;
    return passed;
}

TEST(GrownUpGateTest, OnlyAnUnbrokenHoldOfThreeSecondsPasses) {
    struct Case {
        const char* name;
        std::function<void(GrownUpGate&)> play;
        bool passes;
    };
    // The failing rows hold for long enough in total but not in one piece: 100 taps of 30 frames
    // are 50 s, and 120 + 120 frames are 4 s.
    const std::vector<Case> cases = {
        {"held for 3 s",
         [](GrownUpGate& g) {
             g.press();
             hold(g, 180);
         },
         true},
        {"held for 3 s less a frame",
         [](GrownUpGate& g) {
             g.press();
             hold(g, 179);
         },
         false},
        {"a hundred taps of half a second each",
         [](GrownUpGate& g) {
             for (int i = 0; i < 100; ++i) {
                 g.press();
                 hold(g, 30);
                 g.release();
             }
         },
         false},
        {"two holds of 2 s with a release between",
         [](GrownUpGate& g) {
             g.press();
             hold(g, 120);
             g.release();
             g.press();
             hold(g, 120);
         },
         false},
        {"pressing again while held starts over",
         [](GrownUpGate& g) {
             g.press();
             hold(g, 120);
             g.press();
             hold(g, 120);
         },
         false},
        {"time passing without a press", [](GrownUpGate& g) { hold(g, 600); }, false},
        {"held long after passing stays passed",
         [](GrownUpGate& g) {
             g.press();
             hold(g, 400);
             g.release();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrownUpGate gate;
        c.play(gate);
        EXPECT_EQ(gate.isPassed(), c.passes);
    }
}

TEST(GrownUpGateTest, PassesOnceAndShowsItsProgress) {
    GrownUpGate gate;
    gate.press();
    EXPECT_FALSE(hold(gate, 90));
    // 90 of 180 frames is half; the tolerance absorbs the rounding of the summed 1/60 s steps.
    EXPECT_NEAR(gate.progress(), 0.5, 1e-6);
    EXPECT_NEAR(gate.remainingSeconds(), 1.5, 1e-6);
    EXPECT_TRUE(hold(gate, 90)) << "the update that completes the hold reports it";
    EXPECT_FALSE(hold(gate, 90)) << "and no later one";
    EXPECT_DOUBLE_EQ(gate.progress(), 1.0);
    gate.release();
    EXPECT_DOUBLE_EQ(gate.progress(), 1.0);
}

}  // namespace
