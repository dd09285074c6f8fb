/*
 * Drives a TouchDispatcher through a whole test app and checks, as one string, which listeners
 * hear which phase and in what order. Stage builds the small scene, its helpers register listeners
 * that append to a shared log, the app's touch and back calls feed the input, and take() hands the
 * log over and empties it. A test therefore registers first, sends input next and compares last.
 * The later tests change the registrations, the scene or the handlers in the middle of a touch and
 * use the same kind of log to see who is still called.
 */
#include "engine/input/TouchDispatcher.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/TestApp.h"

using namespace engine;
using kivo::test::TestApp;

namespace {

// scene
//   upper-layer's sibling "lower" (Layer, z 0): a (z 0), b (z 1)
//   "upper" (Layer, z 0, added after lower): c (z -1, so it draws before upper)
// Drawing order: scene lower a b c upper; touches ask from the end of that list.
// "loose" is a node outside the scene.
struct Stage {
    // Declared first, so it is built before the nodes and destroyed after them: the references in
    // the map are let go while the app still exists.
    TestApp t;
    // These references keep a node alive after it leaves the scene, so a test can put it back. To
    // let a node really die, its entry has to be erased as well.
    std::map<std::string, std::shared_ptr<Node>> nodes;
    std::string log;  // "<listener>.<phase> " in the order of the calls

    Stage() {
        nodes["scene"] = t.scene()->sharedFromThis();
        auto lower = Layer::create();
        auto upper = Layer::create();
        auto a = Node::create();
        auto b = Node::create();
        auto c = Node::create();
        t.scene()->addChild(lower);
        t.scene()->addChild(upper);
        lower->addChild(a, 0);
        lower->addChild(b, 1);
        upper->addChild(c, -1);
        nodes["lower"] = lower;
        nodes["upper"] = upper;
        nodes["a"] = a;
        nodes["b"] = b;
        nodes["c"] = c;
        nodes["loose"] = Node::create();
    }

    TouchDispatcher& dispatcher() { return t.app().touchDispatcher(); }

    // A listener that logs every call; began answers `claims`.
    std::shared_ptr<TouchListener> listener(const std::string& label, bool swallow,
                                            const std::function<bool()>& claims) {
        // The handlers hold a pointer to this Stage and write to its log, so the Stage must stay
        // where it is and outlive the last call. Label and claims are copied, because the
        // parameters are references that may end with the caller's statement. The answer is worked
        // out anew at each touch, after the log entry, so a declined touch leaves its began too.
        auto l = TouchListener::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, label, claims](Touch* touch, Event*) {
            log += label + ".began" + idSuffix(touch) + " ";
            return claims();
        };
        l->onTouchMoved = [this, label](Touch* touch, Event*) {
            log += label + ".moved" + idSuffix(touch) + " ";
        };
        l->onTouchEnded = [this, label](Touch* touch, Event*) {
            log += label + ".ended" + idSuffix(touch) + " ";
        };
        l->onTouchCancelled = [this, label](Touch* touch, Event*) {
            log += label + ".cancelled" + idSuffix(touch) + " ";
        };
        return l;
    }
    std::shared_ptr<TouchListener> listener(const std::string& label, bool swallow, bool claims) {
        return listener(label, swallow, [claims] { return claims; });
    }
    std::shared_ptr<TouchListener> onNode(const std::string& label, const std::string& node, bool swallow,
                                          bool claims) {
        auto l = listener(label, swallow, claims);
        // at() throws for a name that Stage does not know, where operator[] would add an empty
        // entry and pass null on.
        dispatcher().addListenerWithSceneGraphPriority(l, nodes.at(node).get());
        return l;
    }
    std::shared_ptr<TouchListener> fixed(const std::string& label, int priority, bool swallow, bool claims) {
        auto l = listener(label, swallow, claims);
        dispatcher().addListenerWithFixedPriority(l, priority);
        return l;
    }
    std::string take() {
        std::string out;
        out.swap(log);
        return out;
    }
    // Touch 0 gets no suffix, which keeps the single-finger strings short; id 1 turns began into
    // began#1.
    static std::string idSuffix(Touch* touch) {
        return touch->getId() ? "#" + std::to_string(touch->getId()) : "";
    }
};

}  // namespace

// Each row registers its listeners in the order written, sends one touch through down, move and up
// on a new Stage, and compares the whole log.
TEST(TouchDispatcher, OfferOrderAndClaims) {
    struct Spec {
        const char* label;
        int priority;      // 0: scene-graph priority of `node`
        const char* node;  // for scene-graph listeners
        bool swallow;
        bool claims;
    };
    struct Case {
        const char* name;
        std::vector<Spec> listeners;
        std::string expected;  // the calls for one touch: down, move, up
        std::function<void(Stage&)> setUp = {};
    };
    // The first two rows register in an order different from the expected one, so registration
    // order alone cannot produce the string. One row traced: f-1 claims without swallowing, so the
    // offer goes on; g:a declines; g:lower claims and swallows. Move and up then go to f-1 and
    // g:lower, in the order in which they claimed, and g:a hears nothing more.
    const Case cases[] = {
        {"fixed priorities below 0 ascending, then the scene graph, then those above 0",
         {{"g:a", 0, "a", true, false},
          {"f-1", -1, nullptr, true, false},
          {"f+2", 2, nullptr, true, false},
          {"f-4", -4, nullptr, true, false},
          {"f+1", 1, nullptr, true, false},
          {"f-2", -2, nullptr, true, false},
          {"g:b", 0, "b", true, false},
          {"f-3", -3, nullptr, true, false}},
         "f-4.began f-3.began f-2.began f-1.began g:b.began g:a.began f+1.began f+2.began "},
        {"scene graph from the top-most drawn node down",
         {{"scene", 0, "scene", true, false},
          {"lower", 0, "lower", true, false},
          {"a", 0, "a", true, false},
          {"b", 0, "b", true, false},
          {"upper", 0, "upper", true, false},
          {"c", 0, "c", true, false}},
         "upper.began c.began b.began a.began lower.began scene.began "},
        {"a swallowing claim ends the offer and keeps the touch",
         {{"f-3", -3, nullptr, true, true}, {"f-1", -1, nullptr, true, true}, {"g:b", 0, "b", true, true}},
         "f-3.began f-3.moved f-3.ended "},
        {"a declined touch goes on to the next",
         {{"f-2", -2, nullptr, true, false}, {"g:c", 0, "c", true, true}, {"g:a", 0, "a", true, true}},
         "f-2.began g:c.began g:c.moved g:c.ended "},
        {"claimers that do not swallow share the touch",
         {{"g:b", 0, "b", false, true}, {"g:a", 0, "a", true, true}, {"g:lower", 0, "lower", true, true}},
         "g:b.began g:a.began g:b.moved g:a.moved g:b.ended g:a.ended "},
        {"a claim without swallowing does not stop later claims from swallowing",
         {{"f-1", -1, nullptr, false, true},
          {"g:a", 0, "a", false, false},
          {"g:lower", 0, "lower", true, true}},
         "f-1.began g:a.began g:lower.began f-1.moved g:lower.moved f-1.ended g:lower.ended "},
        {"equal fixed priorities keep the order of registration",
         {{"x", -1, nullptr, true, false}, {"y", -1, nullptr, true, false}, {"z", -1, nullptr, true, false}},
         "x.began y.began z.began "},
        {"listeners of one node keep the order of registration",
         {{"a1", 0, "a", true, false}, {"a2", 0, "a", true, false}},
         "a1.began a2.began "},
        {"a paused node is skipped, its children are not",
         {{"g:lower", 0, "lower", true, true}, {"g:a", 0, "a", true, false}},
         "g:a.began ",
         [](Stage& s) { s.nodes["lower"]->pause(); }},
        {"a node outside the scene is never asked",
         {{"loose", 0, "loose", true, true}, {"g:a", 0, "a", true, false}},
         "g:a.began "},
        {"a hidden node is asked: its own hit test decides",
         {{"g:b", 0, "b", true, true}},
         "g:b.began g:b.moved g:b.ended ",
         [](Stage& s) { s.nodes["b"]->setVisible(false); }},
        {"a disabled listener is skipped",
         {{"off", -1, nullptr, true, true}, {"g:a", 0, "a", true, true}},
         "g:a.began g:a.moved g:a.ended "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        for (const Spec& spec : c.listeners) {
            // Priority 0 is the table's mark for a scene-graph listener. Rows with another
            // priority have a null node, which must not reach onNode, where it would be turned
            // into a string.
            auto l = spec.priority == 0 ? s.onNode(spec.label, spec.node, spec.swallow, spec.claims)
                                        : s.fixed(spec.label, spec.priority, spec.swallow, spec.claims);
            // Wrapped in a string to compare the text; two char pointers would be compared by
            // address.
            if (std::string(spec.label) == "off") l->setEnabled(false);
        }
        if (c.setUp) c.setUp(s);
        s.t.down(10, 10);
        s.t.move(20, 20);
        s.t.up(20, 20);
        EXPECT_EQ(s.take(), c.expected);
        EXPECT_FALSE(s.dispatcher().hasActiveTouch(0));
    }
}

// Both listeners would claim, and upper is asked before a, so top swallows each touch and under
// must not show up in the log, not even after a cancel.
TEST(TouchDispatcher, CancelGoesToTheClaimerAndAReusedIdCancelsFirst) {
    Stage s;
    s.onNode("top", "upper", true, true);
    s.onNode("under", "a", true, true);
    s.t.down(10, 10);
    s.t.move(11, 11);
    s.t.cancel(11, 11);
    EXPECT_EQ(s.take(), "top.began top.moved top.cancelled ");

    s.t.down(10, 10);
    s.t.down(30, 30);  // the same id again: the first touch is cancelled, then the new one offered
    s.t.up(30, 30);
    EXPECT_EQ(s.take(), "top.began top.cancelled top.began top.ended ");

    s.t.move(1, 1);
    s.t.up(1, 1);  // no touch 0 is active any more
    EXPECT_EQ(s.take(), "");
}

TEST(TouchDispatcher, SecondFingerDuringAClaimedFirst) {
    // Like a drag: the view under the finger takes touch 0; while it is held, a guard listener asked
    // first takes every new touch, so a second finger reaches nothing else.
    Stage s;
    // Shared by reference between the two listeners: view sets it, guard reads it. It is false
    // when touch 0 comes down, so guard, asked first at -2, declines and view gets its chance;
    // from then on guard claims.
    bool dragging = false;
    auto guard = s.listener("guard", true, [&] { return dragging; });
    s.dispatcher().addListenerWithFixedPriority(guard, -2);
    auto view = s.listener("view", true, [&] {
        dragging = true;
        return true;
    });
    s.dispatcher().addListenerWithSceneGraphPriority(view, s.nodes["a"].get());

    // The two touches overlap and their events alternate, which shows that the claimer is kept per
    // id: view gets the moves of 0, guard those of 1. Lifting finger 1 leaves touch 0 with view,
    // so its last move and up still arrive.
    s.t.down(10, 10, 0);
    s.t.down(50, 50, 1);
    s.t.move(12, 12, 0);
    s.t.move(52, 52, 1);
    s.t.up(52, 52, 1);
    s.t.move(14, 14, 0);
    s.t.up(14, 14, 0);
    EXPECT_EQ(
        s.take(),
        "guard.began view.began guard.began#1 view.moved guard.moved#1 guard.ended#1 view.moved view.ended ");
    EXPECT_FALSE(s.dispatcher().hasActiveTouch(0));
    EXPECT_FALSE(s.dispatcher().hasActiveTouch(1));
}

// The listener holds a touch when midTouch changes its node. The rest of that touch shows whether
// the claim survived, and the tap after it shows whether the listener is still registered.
TEST(TouchDispatcher, ListenersGoWithTheirNode) {
    struct Case {
        const char* name;
        std::function<void(Stage&)> midTouch;  // after down and one move
        std::string expected;
        bool listenerKept;
    };
    const Case cases[] = {
        {"removed with cleanup", [](Stage& s) { s.nodes["a"]->removeFromParent(); }, "a.began a.moved ",
         false},
        {"removed without cleanup, then back",
         [](Stage& s) {
             // Without cleanup the registration stays. The move at 3,3 finds the node outside the
             // scene and is not delivered, so of the three moves only those at 2,2 and 4,4 are in
             // the expected string. The claim itself survives, because the ended arrives too.
             s.nodes["a"]->removeFromParentAndCleanup(false);
             s.t.move(3, 3);
             s.nodes["lower"]->addChild(s.nodes["a"]);
         },
         "a.began a.moved a.moved a.ended a.began a.ended ", true},
        {"paused, then resumed",
         [](Stage& s) {
             // The same three moves: the one sent during the pause is lost, not delivered late on
             // resume.
             s.nodes["a"]->pause();
             s.t.move(3, 3);
             s.nodes["a"]->resume();
         },
         "a.began a.moved a.moved a.ended a.began a.ended ", true},
        {"destroyed",
         [](Stage& s) {
             // The raw pointer is fetched before the entry goes, since afterwards the parent holds
             // the last reference. Removing the node then destroys it, and as no cleanup is asked
             // for, it is the destruction that has to unregister the listener.
             Node* a = s.nodes["a"].get();
             s.nodes.erase("a");
             a->removeFromParentAndCleanup(false);
         },
         "a.began a.moved ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        size_t before = s.dispatcher().listenerCount();
        s.onNode("a", "a", true, true);
        s.t.down(1, 1);
        s.t.move(2, 2);
        c.midTouch(s);
        s.t.move(4, 4);
        s.t.up(4, 4);
        s.t.tap(5, 5);
        EXPECT_EQ(s.take(), c.expected);
        EXPECT_EQ(s.dispatcher().listenerCount(), before + (c.listenerKept ? 1 : 0));
    }
}

// Whoever removes a listener during a dispatch, it is not called from that moment on.
TEST(TouchDispatcher, ListenerRemovedDuringDispatchIsNeverCalledAgain) {
    struct Case {
        const char* name;
        const char* removerPhase;  // when "first" removes "second"
        bool secondClaims;
        std::string expected;  // for the first touch; a tap follows that only "first" hears
    };
    // The moved row, step by step: both claim at down; first logs its move and removes second, so
    // second gets neither that move, which was already under way, nor the ended. In the ended row
    // second has heard the move and misses only the end.
    const Case cases[] = {
        {"before it is offered the touch", "began", true, "first.began first.moved first.ended "},
        {"while both hold the touch", "moved", true, "first.began second.began first.moved first.ended "},
        {"when the touch ends", "ended", true,
         "first.began second.began first.moved second.moved first.ended "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        // Declared ahead of the handlers, which refer to it, and filled in only after first has
        // been registered.
        std::shared_ptr<TouchListener> second;
        std::string phase = c.removerPhase;
        auto first = s.listener("first", false, true);
        auto logBegan = first->onTouchBegan;
        auto logMoved = first->onTouchMoved;
        auto logEnded = first->onTouchEnded;
        // Refers to s and second by reference, so copies of it see the listener assigned later.
        // The began and ended rows run it again during the closing tap, so removing a listener
        // that is already gone must have no effect; second keeps the object alive, so the pointer
        // stays valid.
        auto removeSecond = [&] { s.dispatcher().removeListener(second.get()); };
        first->onTouchBegan = [=](Touch* t, Event* e) {
            bool r = logBegan(t, e);
            if (phase == "began") removeSecond();
            return r;
        };
        first->onTouchMoved = [=](Touch* t, Event* e) {
            logMoved(t, e);
            if (phase == "moved") removeSecond();
        };
        first->onTouchEnded = [=](Touch* t, Event* e) {
            logEnded(t, e);
            if (phase == "ended") removeSecond();
        };
        s.dispatcher().addListenerWithFixedPriority(first, -1);
        second = s.onNode("second", "a", true, c.secondClaims);

        s.t.down(1, 1);
        s.t.move(2, 2);
        s.t.up(2, 2);
        s.t.tap(3, 3);
        // The tap adds began and ended for first alone, which shows that the removal lasts beyond
        // the touch in which it happened.
        std::string expected = c.expected + "first.began first.ended ";
        EXPECT_EQ(s.take(), expected);
    }
}

TEST(TouchDispatcher, ListenerRemovingItselfKeepsNoTouch) {
    Stage s;
    std::shared_ptr<TouchListener> self = s.listener("self", true, true);
    auto logBegan = self->onTouchBegan;
    self->onTouchBegan = [&, logBegan](Touch* t, Event* e) {
        bool claimed = logBegan(t, e);
        // The local self still owns the listener, so the object outlives its own removal while its
        // handler is running.
        s.dispatcher().removeListener(self.get());
        return claimed;
    };
    s.dispatcher().addListenerWithFixedPriority(self, -1);
    s.onNode("under", "a", true, true);
    s.t.down(1, 1);
    s.t.move(2, 2);
    s.t.up(2, 2);
    EXPECT_EQ(s.take(), "self.began ") << "its claim counts for nothing, and it swallowed the touch";
    EXPECT_FALSE(s.dispatcher().hasActiveTouch(0));
    s.t.tap(3, 3);
    EXPECT_EQ(s.take(), "under.began under.ended ");
}

TEST(TouchDispatcher, ChangingTheSceneCancelsHeldTouches) {
    Stage s;
    s.onNode("a", "a", true, true);
    s.t.down(1, 1);
    // The held touch is cancelled and not carried into the new scene: no moved stands between
    // began and cancelled, and the move and up that follow reach nobody. The old scene stays alive
    // through the Stage's nodes.
    s.t.app().runWithScene(Scene::create());
    s.t.move(2, 2);
    s.t.up(2, 2);
    EXPECT_EQ(s.take(), "a.began a.cancelled ");
}

TEST(TouchDispatcher, BackKey) {
    struct Case {
        const char* name;
        std::function<void(Stage&)> setUp;
        std::string expected;
    };
    const Case cases[] = {
        {"pressed, then released, in the order of registration", [](Stage&) {},
         "lower.down6 upper.down6 lower.up6 upper.up6 "},
        {"a paused node hears nothing", [](Stage& s) { s.nodes["lower"]->pause(); },
         "upper.down6 upper.up6 "},
        {"a node that left the scene hears nothing",
         [](Stage& s) { s.nodes["lower"]->removeFromParentAndCleanup(false); }, "upper.down6 upper.up6 "},
        {"removed with its node",
         [](Stage& s) {
             // Removal with cleanup drops the registration, and coming back does not restore it:
             // the node is in the scene again and still hears nothing.
             s.nodes["lower"]->removeFromParent();
             s.t.scene()->addChild(s.nodes["lower"]);
         },
         "upper.down6 upper.up6 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        std::vector<std::shared_ptr<KeyboardListener>> keep;
        // lower registers first and is heard first, the reverse of touches, which ask upper before
        // lower.
        for (const char* name : {"lower", "upper"}) {
            auto k = KeyboardListener::create();
            std::string label = name;
            k->onKeyPressed = [&s, label](int code, Event*) {
                s.log += label + ".down" + std::to_string(code) + " ";
            };
            k->onKeyReleased = [&s, label](int code, Event*) {
                s.log += label + ".up" + std::to_string(code) + " ";
            };
            s.dispatcher().addKeyboardListener(k, s.nodes[name].get());
            keep.push_back(k);
        }
        c.setUp(s);
        s.t.back();
        EXPECT_EQ(s.take(), c.expected);
    }
}

// A view may swap its handlers from inside them (to hand the back key or the next tap to a dialog it
// opens). The handler that runs must keep its captures until it returns.
TEST(TouchDispatcher, AHandlerMayReplaceItselfWhileItRuns) {
    Stage s;
    // A capture too large for a function's inline buffer, so replacing a handler frees it.
    const std::string label = "first handler, with a label long enough to live on the heap";
    auto k = KeyboardListener::create();
    // self is a raw pointer because a shared one would make the listener own itself through its
    // handler and never be freed.
    k->onKeyReleased = [&s, self = k.get(), label](int, Event*) {
        self->onKeyReleased = [&s](int, Event*) { s.log += "second-key "; };
        // Runs after the member has been replaced, so s and label are read from captures that the
        // assignment would have freed, had nothing kept the running function alive.
        s.log += label + " ";
    };
    s.dispatcher().addKeyboardListener(k, s.nodes["lower"].get());
    auto touches = TouchListener::create();
    touches->onTouchBegan = [&s, self = touches.get(), label](Touch*, Event*) {
        self->onTouchBegan = [](Touch*, Event*) { return true; };
        s.log += label + " ";
        return true;
    };
    touches->onTouchEnded = [&s, self = touches.get(), label](Touch*, Event*) {
        self->onTouchEnded = [&s](Touch*, Event*) { s.log += "second-up "; };
        s.log += label + " ";
    };
    s.dispatcher().addListenerWithFixedPriority(touches, -1);

    s.t.back();
    s.t.back();
    EXPECT_EQ(s.take(), label + " second-key ");
    // First tap: the long label from began and again from ended. Second tap: the new began claims
    // without logging, then comes second-up.
    s.t.tap(1, 1);
    s.t.tap(1, 1);
    EXPECT_EQ(s.take(), label + " " + label + " second-up ");
}

// A listener's callbacks may own a node that has listeners of its own. Dropping the first listener
// (here with its node) destroys that node, whose destructor unregisters it from the dispatcher in the
// middle of the removal.
TEST(TouchDispatcher, DroppingAListenerThatOwnsANode) {
    Stage s;
    {
        auto owned = Node::create();
        auto ownedListener = TouchListener::create();
        s.dispatcher().addListenerWithSceneGraphPriority(ownedListener, owned.get());
        auto owner = TouchListener::create();
        // After the block ends this capture is the only reference to owned, so the node lives
        // exactly as long as owner's handler.
        owner->onTouchBegan = [owned](Touch*, Event*) { return false; };
        s.dispatcher().addListenerWithSceneGraphPriority(owner, s.nodes["b"].get());
    }
    // Registrations after b's, which the removal moves down the list.
    for (const char* label : {"x", "y", "z"}) s.onNode(label, "c", false, false);
    size_t before = s.dispatcher().listenerCount();

    // The Stage still holds b, so it is the cleanup, not the destruction of b, that drops owner.
    s.nodes["b"]->removeFromParent();
    EXPECT_EQ(s.dispatcher().listenerCount(), before - 2) << "b's listener and the owned node's";
    s.t.tap(1, 1);
    EXPECT_EQ(s.take(), "x.began y.began z.began ");
}

// A listener is registered once however often it is added: the second registration is refused, so a
// tap that nobody claims still reaches it once. Removed, it may be added again.
TEST(TouchDispatcher, ASecondRegistrationOfTheSameListenerIsRefused) {
    struct Case {
        const char* name;
        int firstPriority;  // 0: scene-graph priority on "a"
        int secondPriority;
        const char* secondNode;  // for a scene-graph second registration
    };
    const Case cases[] = {
        {"fixed twice", -1, -1, nullptr},
        {"fixed, then at another fixed priority", -1, 2, nullptr},
        {"fixed, then on a node", -1, 0, "a"},
        {"on a node twice", 0, 0, "a"},
        {"on a node, then on another node", 0, 0, "b"},
        {"on a node, then fixed", 0, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage s;
        size_t before = s.dispatcher().listenerCount();
        // Neither claims nor swallows, so a listener registered twice would be asked twice and log
        // l.began twice.
        auto l = s.listener("l", false, false);
        auto add = [&](int priority, const char* node) {
            // Only the chosen branch is evaluated, so a null node is not looked up when the
            // priority is fixed.
            return priority == 0 ? s.dispatcher().addListenerWithSceneGraphPriority(l, s.nodes.at(node).get())
                                 : s.dispatcher().addListenerWithFixedPriority(l, priority);
        };
        EXPECT_TRUE(add(c.firstPriority, "a"));
        EXPECT_FALSE(add(c.secondPriority, c.secondNode));
        EXPECT_EQ(s.dispatcher().listenerCount(), before + 1);
        s.t.tap(1, 1);
        EXPECT_EQ(s.take(), "l.began ");

        s.dispatcher().removeListener(l.get());
        // The registration refused before now succeeds, so the refusal came from the listener
        // being registered already, not from its second place.
        EXPECT_TRUE(add(c.secondPriority, c.secondNode));
        s.t.tap(1, 1);
        EXPECT_EQ(s.take(), "l.began ");
    }

    Stage s;
    auto k = KeyboardListener::create();
    k->onKeyReleased = [&s](int, Event*) { s.log += "key "; };
    EXPECT_TRUE(s.dispatcher().addKeyboardListener(k, s.nodes["a"].get()));
    EXPECT_FALSE(s.dispatcher().addKeyboardListener(k, s.nodes["b"].get()));
    EXPECT_EQ(s.dispatcher().keyboardListenerCount(), 1u);
    s.t.back();
    EXPECT_EQ(s.take(), "key ");
}
