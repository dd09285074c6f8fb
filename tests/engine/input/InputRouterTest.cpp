/*
 * Sends touches and back keys through a TestApp to find out whether the InputRouter hands them to
 * the front or to the game. LoggingFront and the listeners set up by Game append to one shared
 * string, so its text shows both who got an input and in what order. Each test drives the input
 * and compares what take() returns. Touch id 0 is logged without a suffix, other ids as "#1" and
 * so on.
 */
#include "engine/input/InputRouter.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/app/InputDriver.h"
#include "engine/input/KeyboardListener.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Scene.h"
#include "tests/support/TestApp.h"

using namespace engine;
using kivo::test::TestApp;

namespace {

// A front that logs what it gets; it takes new touches while `up`, and the back key while `usesBack`.
class LoggingFront : public InputFront {
public:
    explicit LoggingFront(std::string& log) : m_log(log) {}
    bool up = false;
    bool usesBack = false;

    bool takesNewTouches() const override { return up; }
    void touchBegan(int id, Vec2) override { m_log += "front.down" + suffix(id) + " "; }
    void touchMoved(int id, Vec2) override { m_log += "front.move" + suffix(id) + " "; }
    void touchEnded(int id, Vec2) override { m_log += "front.up" + suffix(id) + " "; }
    void touchCancelled(int id, Vec2) override { m_log += "front.cancel" + suffix(id) + " "; }
    // Logs only when it uses the key. A false return passes the key on to the game, so a refusal
    // leaves no trace in the log.
    bool backKey() override {
        if (usesBack) m_log += "front.back ";
        return usesBack;
    }

private:
    static std::string suffix(int id) { return id ? "#" + std::to_string(id) : ""; }
    std::string& m_log;
};

// The game side: a claiming listener and a key listener on the scene, logging into the same string.
struct Game {
    TestApp t;
    std::string log;
    // Declared after `log`, to which it keeps a reference, and after `t`, so it is destroyed
    // before the app.
    LoggingFront front{log};

    Game() {
        auto touches = TouchListener::create();
        touches->onTouchBegan = [this](Touch* touch, Event*) {
            // The comma makes this append first and then return true, which claims the touch; the
            // listener then gets its move and its end as well.
            return log += "game.down" + suffix(touch) + " ", true;
        };
        touches->onTouchMoved = [this](Touch* touch, Event*) { log += "game.move" + suffix(touch) + " "; };
        touches->onTouchEnded = [this](Touch* touch, Event*) { log += "game.up" + suffix(touch) + " "; };
        touches->onTouchCancelled = [this](Touch* touch, Event*) {
            log += "game.cancel" + suffix(touch) + " ";
        };
        t.scene()->setTouchListener(touches, -1);
        auto keys = KeyboardListener::create();
        keys->onKeyReleased = [this](int code, Event*) { log += "game.key" + std::to_string(code) + " "; };
        t.scene()->setKeyboardListener(keys);
        t.app().inputRouter().setFront(&front);
    }
    // The router holds a plain pointer to `front`, which is destroyed before `t`. Clearing it here
    // keeps the app from being left with a dangling pointer while it shuts down.
    ~Game() { t.app().inputRouter().setFront(nullptr); }
    // Swapping with an empty string also clears the log, so a later call returns only what came in
    // since.
    std::string take() {
        std::string out;
        out.swap(log);
        return out;
    }
    static std::string suffix(Touch* touch) {
        return touch->getId() ? "#" + std::to_string(touch->getId()) : "";
    }
};

}  // namespace

// A touch belongs to whoever it went down on until it ends, whatever the front does meanwhile.
TEST(InputRouter, ATouchStaysWithWhoeverItWentDownOn) {
    struct Case {
        const char* name;
        bool upAtDown;
        std::function<void(Game&)> midTouch;
        std::string expected;
    };
    // `midTouch` runs between the down and the move. When the front is taken away, its touch ends
    // in silence: the log stops at "front.down", with no cancel for the front and nothing for the
    // game. The second finger shows that the owner is kept for each touch id: finger 1 goes to the
    // front while finger 0 stays with the game.
    const Case cases[] = {
        {"nothing in front", false, [](Game&) {}, "game.down game.move game.up "},
        {"the front is up", true, [](Game&) {}, "front.down front.move front.up "},
        {"the front goes during the touch", true, [](Game& g) { g.front.up = false; },
         "front.down front.move front.up "},
        {"the front comes up during the touch", false, [](Game& g) { g.front.up = true; },
         "game.down game.move game.up "},
        {"the front is taken away during the touch", true,
         [](Game& g) { g.t.app().inputRouter().setFront(nullptr); }, "front.down "},
        {"a second finger while the front is up", false,
         [](Game& g) {
             g.front.up = true;
             g.t.input().down({5, 5}, 1);
             g.t.input().up({5, 5}, 1);
         },
         "game.down front.down#1 front.up#1 game.move game.up "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Game for each case, so that no touch, front or log text carries over.
        Game g;
        g.front.up = c.upAtDown;
        g.t.input().down({1, 1});
        c.midTouch(g);
        g.t.input().move({2, 2});
        g.t.input().up({2, 2});
        EXPECT_EQ(g.take(), c.expected);
    }
}

// Three presses: the front refuses the first, takes the second and is gone for the third. The game
// therefore gets the first and the last, as key code 6.
TEST(InputRouter, TheBackKeyIsTheFrontsFirst) {
    Game g;
    g.t.back();
    g.front.usesBack = true;
    g.t.back();
    g.t.app().inputRouter().setFront(nullptr);
    g.t.back();
    EXPECT_EQ(g.take(), "game.key6 front.back game.key6 ");
}

// The observer sees every input before it is routed, in order, whoever takes it.
TEST(InputRouter, TheObserverSeesEveryInputBeforeItIsRouted) {
    Game g;
    g.t.app().inputRouter().setObserver([&g](InputRouter::Input input, int id, Vec2 point) {
        // Indexed by the value of InputRouter::Input, so the names must keep the order of that
        // enum.
        static const char* const kNames[] = {"down", "move", "up", "cancel", "back"};
        g.log += std::string("seen.") + kNames[static_cast<int>(input)];
        // The back key belongs to no touch, so its id and point are left out of the log.
        if (input != InputRouter::Input::Back)
            g.log += "(" + std::to_string(id) + "," + std::to_string(static_cast<int>(point.x)) + ")";
        g.log += " ";
    });
    g.t.input().tap({3, 4}, 2);
    // Raised after the tap has ended, so the tap goes to the game and the next touch to the front.
    // The back key still reaches the game, because `usesBack` is false even while the front is up.
    g.front.up = true;
    g.t.input().down({7, 8});
    g.t.input().cancel({7, 8});
    g.t.back();
    EXPECT_EQ(g.take(),
              "seen.down(2,3) game.down#2 seen.up(2,3) game.up#2 seen.down(0,7) front.down seen.cancel(0,7) "
              "front.cancel seen.back game.key6 ");
}
