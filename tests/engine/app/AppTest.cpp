#include "engine/app/App.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/resource/Image.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"
#include "engine/time/Scheduler.h"
#include "tests/support/ProbeAction.h"
#include "tests/support/TestApp.h"

using namespace engine;
using kivo::test::ProbeAction;
using kivo::test::TestApp;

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
    if (!std::getenv("KIVO_KEEP_TEST_DIRS")) {
        EXPECT_FALSE(std::filesystem::exists(folder));
    }
}

TEST(App, TouchAtAPathThatMatchesNothingFailsTheTest) {
    TestApp t;
    EXPECT_NONFATAL_FAILURE(t.tap("girl/face"), "tap: no node matches \"girl/face\"");
    EXPECT_NONFATAL_FAILURE(t.drag("a", "b", 0.1), "drag: no node matches \"a\"");
    EXPECT_NONFATAL_FAILURE(t.get("girl"), "no node matches \"girl\"");
    EXPECT_NONFATAL_FAILURE(t.find("a[x]"), "bad node path \"a[x]\": bad tag in \"a[x]\"");
    EXPECT_EQ(t.find("girl"), nullptr) << "find reports an absent node without failing";
}

TEST(App, AdvanceRunsWholeFramesOfTheFixedStep) {
    struct Case {
        double seconds;
        int frames;
    };
    const Case cases[] = {{0.5, 30}, {1.0 / 60.0, 1}, {0.3, 18}, {0.005, 0}, {0.0125, 1}, {2.5, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        TestApp t;
        EXPECT_EQ(t.app().advance(c.seconds), c.frames);
        EXPECT_EQ(t.app().frameCount(), static_cast<uint64_t>(c.frames));
        EXPECT_NEAR(t.app().elapsedTime(), c.frames / 60.0, 1e-6);
    }
}

TEST(App, CaptureReadsTheHeadlessFrame) {
    TestApp t(Size{64, 48});
    Image first = t.capture();
    ASSERT_EQ(first.width(), 64);
    ASSERT_EQ(first.height(), 48);
    EXPECT_EQ(first.pixelAt(10, 10), (Color4B{0, 0, 0, 255})) << "an empty scene clears to black";

    Image second = t.capture();
    auto same = TestApp::comparePictures(first, second);
    EXPECT_TRUE(same.sameSize);
    EXPECT_EQ(same.differing, 0u);
    EXPECT_EQ(same.total, 64u * 48u);

    second.setPixel(3, 4, Color4B{10, 0, 0, 255});
    second.setPixel(5, 6, Color4B{0, 40, 0, 255});
    EXPECT_EQ(TestApp::comparePictures(first, second).differing, 2u);
    EXPECT_EQ(TestApp::comparePictures(first, second, 10).differing, 1u) << "10 is within the tolerance";
    auto other = TestApp::comparePictures(first, Image(64, 47));
    EXPECT_FALSE(other.sameSize);
    EXPECT_DOUBLE_EQ(other.fraction(), 1.0);

    std::string png = t.writableDir() + "/frame.png";
    t.writePng(png);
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
        byFreeTimer->runAction(ProbeAction::create());
        t.app().scheduler().schedule([byFreeTimer](float) {}, nullptr, "free", 0.1f);
    }
    t.frames(2);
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
    Random reference(42);
    for (int i = 0; i < 20; ++i) {
        long expected = reference.next();
        EXPECT_EQ(first->random().next(), expected);
        EXPECT_EQ(second->random().next(), expected) << "the other run's draws do not move this one";
    }
}
