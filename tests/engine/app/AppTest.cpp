/*
 * Checks the App as a whole: its fixed-step clock, settings that survive a restart, frame capture,
 * random numbers, and an orderly end while callbacks still own nodes. TestApp wraps a run and
 * supplies the scene, the folder and helpers for input and pictures. The TwoApps tests keep two
 * runs in one process. The run made last is current, App::Scope makes another current for a block,
 * and a node belongs to the run that was current when it was made, so the order of creation
 * matters there.
 */
#include "engine/app/App.h"

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "engine/action/ActionInterval.h"
#include "engine/input/InputRouter.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/resource/Image.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"
#include "engine/time/Scheduler.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ProbeAction.h"
#include "tests/support/TestApp.h"

using namespace engine;
using kivo::test::loggedLines;
using kivo::test::ProbeAction;
using kivo::test::stderrOf;
using kivo::test::TestApp;

// Covers both moments at which settings reach the disk: one value is followed by a frame, the
// other only by the end of the App.
TEST(App, RestartKeepsTheWritableFolderAndWhatWasSaved) {
    std::string folder;
    {
        TestApp t;
        folder = t.writableDir();
        ASSERT_TRUE(std::filesystem::is_directory(folder));
        t.app().settings().setIntegerForKey("coin", 42);
        t.frames(1);                                          // the frame's writes are committed at its end
        t.app().settings().setBoolForKey("map1_open", true);  // committed when the App goes

        t.restart();
        EXPECT_EQ(t.writableDir(), folder);
        EXPECT_EQ(t.app().settings().getIntegerForKey("coin"), 42);
        EXPECT_TRUE(t.app().settings().getBoolForKey("map1_open"));
        EXPECT_EQ(t.app().frameCount(), 0u) << "a new run starts its own clock";
        ASSERT_NE(t.scene(), nullptr);
        EXPECT_TRUE(t.scene()->isRunning());
    }
    // With the environment variable set the folders are left on disk, so their removal can only be
    // checked without it.
    if (!std::getenv("KIVO_KEEP_TEST_DIRS")) {
        EXPECT_FALSE(std::filesystem::exists(folder));
    }
}

TEST(App, TouchAtAPathThatMatchesNothingFailsTheTest) {
    TestApp t;
    // EXPECT_NONFATAL_FAILURE passes only if the statement produces exactly one non-fatal failure
    // whose text contains the given part. For the drag this means a missing start is reported
    // alone, although "b" is missing too.
    EXPECT_NONFATAL_FAILURE(t.tap("girl/face"), "tap: no node matches \"girl/face\"");
    EXPECT_NONFATAL_FAILURE(t.drag("a", "b", 0.1), "drag: no node matches \"a\"");
    EXPECT_NONFATAL_FAILURE(t.get("girl"), "no node matches \"girl\"");
    // A malformed path is an error even for find, unlike a well-formed one that matches nothing.
    EXPECT_NONFATAL_FAILURE(t.find("a[x]"), "bad node path \"a[x]\": bad tag in \"a[x]\"");
    EXPECT_EQ(t.find("girl"), nullptr) << "find reports an absent node without failing";
}

TEST(App, AdvanceRunsWholeFramesOfTheFixedStep) {
    struct Case {
        double seconds;
        int frames;
    };
    // Seconds are rounded to the nearest whole frame: 0.005 s is 0.3 of a frame and runs none,
    // 0.0125 s is 0.75 and runs one.
    const Case cases[] = {{0.5, 30}, {1.0 / 60.0, 1}, {0.3, 18}, {0.005, 0}, {0.0125, 1}, {2.5, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // A new App per case, since the frame count and the elapsed time are totals since its
        // start.
        TestApp t;
        EXPECT_EQ(t.app().advance(c.seconds), c.frames);
        EXPECT_EQ(t.app().frameCount(), static_cast<uint64_t>(c.frames));
        // The clock counts the frames run, not the seconds asked for: after advance(0.0125) it
        // stands at 1/60 s.
        EXPECT_NEAR(t.app().elapsedTime(), c.frames / 60.0, 1e-6);
    }
}

TEST(App, CaptureReadsTheHeadlessFrame) {
    TestApp t(Size{64, 48});
    Image first = t.capture();
    ASSERT_EQ(first.width(), 64);
    ASSERT_EQ(first.height(), 48);
    EXPECT_EQ(first.pixelAt(10, 10), (Color4B{0, 0, 0, 255})) << "an empty scene clears to black";

    // Nothing has changed in the scene, so a second capture must match pixel for pixel.
    Image second = t.capture();
    auto same = TestApp::comparePictures(first, second);
    EXPECT_TRUE(same.sameSize);
    EXPECT_EQ(same.differing, 0u);
    EXPECT_EQ(same.total, 64u * 48u);

    // The two pixels differ from black by 10 and by 40 in one channel, so they fall on either side
    // of a tolerance of 10.
    second.setPixel(3, 4, Color4B{10, 0, 0, 255});
    second.setPixel(5, 6, Color4B{0, 40, 0, 255});
    EXPECT_EQ(TestApp::comparePictures(first, second).differing, 2u);
    EXPECT_EQ(TestApp::comparePictures(first, second, 10).differing, 1u) << "10 is within the tolerance";
    // One row fewer is enough: pictures of different size count as wholly different.
    auto other = TestApp::comparePictures(first, Image(64, 47));
    EXPECT_FALSE(other.sameSize);
    EXPECT_DOUBLE_EQ(other.fraction(), 1.0);

    std::string png = t.writableDir() + "/frame.png";
    t.writePng(png);
    // Reading the file back must give the captured pixels unchanged, so nothing is lost on the way
    // through the PNG.
    std::optional<Image> back = Image::fromFile(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(TestApp::comparePictures(first, *back).differing, 0u);
}

// Callbacks often keep nodes alive (a lambda holding a shared_ptr). When the App goes, those nodes
// are destroyed while the services that hold the callbacks are taken down; a node's destructor then
// unregisters itself from services that must still be there.
TEST(App, TeardownWithNodesKeptAliveByCallbacks) {
    TestApp t;
    auto holder = Node::create();
    // The inner block drops its own handles at its end. After that each of its nodes lives only
    // through the callback that captured it: a timer of the holder, an action, a touch listener,
    // or a timer that belongs to no node.
    t.scene()->addChild(holder);
    {
        auto byTimer = Node::create();
        byTimer->schedule([](float) {}, "own");  // so that its destructor has something to drop
        holder->schedule([byTimer](float) {}, "keep");
        auto byAction = Node::create();
        byAction->schedule([](float) {}, "own");
        holder->runAction(ProbeAction::create(-1.0f, [byAction](ProbeAction&) {}));
        auto byListener = Node::create();
        byListener->schedule([](float) {}, "own");
        auto listener = TouchListener::create();
        listener->onTouchBegan = [byListener](Touch*, Event*) { return false; };
        t.app().touchDispatcher().addListenerWithFixedPriority(listener, -1);
        auto byFreeTimer = Node::create();
        // This node has an action to drop where the others have a timer, so the teardown also
        // meets a destructor that turns to the actions.
        byFreeTimer->runAction(ProbeAction::create());
        t.app().scheduler().schedule([byFreeTimer](float) {}, nullptr, "free", 0.1f);
    }
    t.frames(2);
    // Leaves the scene as the holder's owner, so the holder too is destroyed during the teardown.
    holder.reset();
    // Ends with the TestApp: must be clean under the sanitizers.
}

TEST(App, EachRunDrawsFromItsOwnGenerator) {
    AppConfig config;
    config.windowSize = {64, 64};
    config.seed = 42;
    std::unique_ptr<App> first = App::create(config);
    std::unique_ptr<App> second = App::create(config);
    ASSERT_TRUE(first && second);
    // The draws of the two runs are interleaved. If they shared one generator, the second run
    // would get the number after the expected one.
    Random reference(42);
    for (int i = 0; i < 20; ++i) {
        long expected = reference.next();
        EXPECT_EQ(first->random().next(), expected);
        EXPECT_EQ(second->random().next(), expected) << "the other run's draws do not move this one";
    }
}

TEST(App, CreateWithoutADrawingSurfaceReturnsNullAndSaysWhy) {
    TestApp running;
    AppConfig config;
    // The value is exact in float, so the message can print it as 600000000.
    config.windowSize = {6.0e8f, 1};  // a row wider than any surface can be
    std::unique_ptr<App> app;
    const std::string err = stderrOf([&] { app = App::create(config); });
    EXPECT_EQ(app, nullptr);
    EXPECT_NE(err.find("cannot create a drawing surface of 600000000x1"), std::string::npos) << err;
    // A failed create must leave the current run as it found it.
    EXPECT_EQ(App::current(), &running.app()) << "the run that was current stays current";
}

// Two runs in one process. The second one made is current between frames; what a node of the first
// does must still go to the first.
TEST(TwoApps, ANodeActsOnlyInTheRunItWasMadeIn) {
    TestApp first;
    TestApp second;
    std::shared_ptr<Node> node;
    {
        // Makes the first run current just for this block, so the node is made in it. Afterwards
        // the second is current again, and all that follows on the node happens under the wrong
        // run on purpose.
        const App::Scope scope(first.app());
        node = Node::create();
    }
    ASSERT_EQ(App::current(), &second.app());
    EXPECT_EQ(node->getApp(), &first.app());
    first.scene()->addChild(node);
    node->runAction(MoveBy::create(1.0f, {60, 0}));
    int fired = 0;
    node->scheduleOnce([&](float) { ++fired; }, "once", 0.5f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(node->isScheduled("once"));

    // 60 frames are 1 s, enough for both the move and the 0.5 s timer if they had gone to the
    // second run.
    second.frames(60);
    EXPECT_FLOAT_EQ(node->getPosition().x, 0.0f) << "the other run's frames do not move it";
    EXPECT_EQ(fired, 0);
    first.frames(60);
    EXPECT_FLOAT_EQ(node->getPosition().x, 60.0f);
    EXPECT_EQ(fired, 1);
}

TEST(TwoApps, FramesInputsAndSceneChangesMakeTheirOwnRunCurrent) {
    TestApp first;
    TestApp second;
    // Filled in by the timer callback, which captures it by reference, so it is declared outside
    // the block.
    std::shared_ptr<Node> madeInFrame;
    App* currentInTouch = nullptr;
    {
        const App::Scope scope(first.app());
        auto target = Node::create();
        // Large enough to contain the touch at (50, 50).
        target->setContentSize({100, 100});
        // With no delay the timer fires in the first frame that is run.
        target->scheduleOnce([&](float) { madeInFrame = Node::create(); }, "make", 0.0f);
        auto listener = TouchListener::create();
        listener->onTouchBegan = [&](Touch*, Event*) {
            currentInTouch = App::current();
            return true;
        };
        target->setTouchListener(listener);
        first.scene()->addChild(target);
    }

    // The second run is current at this point, so the frame has to switch to the first one itself
    // for the node made in the callback to belong there.
    first.frames(1);
    ASSERT_NE(madeInFrame, nullptr);
    EXPECT_EQ(madeInFrame->getApp(), &first.app()) << "made by the first run's timer";
    // The touch is delivered within this call; no frame is run before the result is checked.
    first.app().inputRouter().touchBegan(1, {50, 50});
    first.app().inputRouter().touchEnded(1, {50, 50});
    EXPECT_EQ(currentInTouch, &first.app());
    EXPECT_EQ(App::current(), &second.app()) << "restored after the frame and the touch";

    std::shared_ptr<Scene> next;
    {
        const App::Scope scope(first.app());
        next = Scene::create();
    }
    // The new scene is running as soon as the call returns, and the switch of the current run is
    // undone again.
    first.app().runWithScene(next);
    EXPECT_EQ(first.app().getRunningScene(), next.get());
    EXPECT_EQ(App::current(), &second.app());
}

TEST(TwoApps, ANodeJoinsNoTreeOfAnotherRun) {
    TestApp first;
    TestApp second;
    // Made while the second run is current, as it was created last.
    auto stranger = Node::create();  // the second run's
    stranger->setName("stranger");
    struct Case {
        const char* name;
        std::function<void()> add;
    };
    // Each overload has to refuse the node by itself. The one that takes a name must do so before
    // it sets the name.
    const Case cases[] = {
        {"addChild", [&] { first.scene()->addChild(stranger); }},
        {"addChild with z", [&] { first.scene()->addChild(stranger, 3); }},
        {"addChild with tag", [&] { first.scene()->addChild(stranger, 3, 7); }},
        {"addChild with name", [&] { first.scene()->addChild(stranger, 3, std::string("renamed")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string err = stderrOf(c.add);
        EXPECT_EQ(stranger->getParent(), nullptr);
        EXPECT_EQ(stranger->getName(), "stranger") << "a refused node keeps its name";
        // Exactly one line, so a refusal is not reported again by an inner call.
        EXPECT_EQ(loggedLines(err), 1) << err;
        EXPECT_NE(err.find("another run"), std::string::npos) << err;
    }

    Scene* running = first.app().getRunningScene();
    // The scene is created while the second run is current and therefore belongs to it.
    const std::string err = stderrOf([&] { first.app().runWithScene(Scene::create()); });
    EXPECT_EQ(first.app().getRunningScene(), running) << "a scene of the second run is refused";
    EXPECT_EQ(loggedLines(err), 1) << err;
}

// The first run goes while the second lives on: the second stays current and keeps working, and a
// node left over from the first reaches nothing.
TEST(TwoApps, TheFirstRunGoesBeforeTheSecond) {
    // Held by pointer so that it can end before the second run; two local variables would be
    // destroyed in the opposite order.
    auto first = std::make_unique<TestApp>();
    std::shared_ptr<Node> leftover;
    {
        const App::Scope scope(first->app());
        leftover = Node::create();
        // Registered with the first run, so that run ends while it still holds an action for a
        // node that lives on.
        leftover->runAction(MoveBy::create(1.0f, {10, 0}));
    }
    TestApp second;
    auto node = Node::create();
    second.scene()->addChild(node);
    first.reset();

    // The run that ended was not the current one, so the current one stays.
    EXPECT_EQ(App::current(), &second.app());
    node->runAction(MoveBy::create(1.0f, {60, 0}));
    int fired = 0;
    node->scheduleOnce([&](float) { ++fired; }, "once", 0.5f);
    second.frames(60);
    EXPECT_FLOAT_EQ(node->getPosition().x, 60.0f);
    EXPECT_EQ(fired, 1);

    // A node outlives its run without a dangling pointer: it then reports no App at all.
    EXPECT_EQ(leftover->getApp(), nullptr);
    const std::string err = stderrOf([&] { second.scene()->addChild(leftover); });
    EXPECT_EQ(leftover->getParent(), nullptr);
    EXPECT_NE(err.find("the run it was made in has ended"), std::string::npos) << err;
    // Without a run to go to, the action is refused with a null result.
    EXPECT_EQ(leftover->runAction(MoveBy::create(1.0f, {10, 0})), nullptr);
    leftover->scheduleOnce([&](float) { ++fired; }, "once", 0.0f);
    EXPECT_FALSE(leftover->isScheduled("once"));
    second.frames(2);
    EXPECT_FLOAT_EQ(leftover->getPosition().x, 0.0f);
    // Still the one call from the second run's own node; the refused timer had no delay and would
    // have fired within these two frames.
    EXPECT_EQ(fired, 1);
    leftover.reset();  // must be clean under the sanitizers
}
