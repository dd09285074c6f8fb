/*
 * Runs the demo in a headless session and checks how the host's layer sits above it and shares
 * input with it. A test opens a host screen through the bridge, the layer shows nodes for it under
 * "host", and touches or script lines then reach either the host or the game. What the game got is
 * read from the demo's nodes: the lamp's tag counts button taps and the video button's tag counts
 * closed videos. Each test starts with its own session, and anything timed needs frames to be
 * stepped explicitly.
 */
#include "desktop/HostOverlay.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "desktop/InputRecorder.h"
#include "desktop/InputRecording.h"
#include "desktop/Screenshot.h"
#include "engine/bridge/HostBridge.h"
#include "engine/resource/Image.h"
#include "engine/scene/Label.h"
#include "game/host/KivoHostNames.h"
#include "tests/desktop/DesktopFixture.h"

using desktop::HostSimulator;
using desktop::InputEvent;
using kivo::test::DesktopFixture;
using Kind = HostSimulator::ScreenKind;

namespace {

class HostOverlayTest : public DesktopFixture {
protected:
    // The call's result is dropped, so a method the bridge doesn't find shows up only in the
    // checks that follow.
    void call(const char* method) {
        (void)app().bridge().callStatic(kivo_host::kBridgeClass, method, kivo_host::kVoidSignature);
    }
    // A missing node is recorded as a failure and gives the zero point, so the test carries on
    // without following a null pointer.
    engine::Vec2 centre(const std::string& path) {
        engine::Node* node = find(path);
        EXPECT_NE(node, nullptr) << path;
        return node ? engine::InputDriver::centreOf(*node) : engine::Vec2{};
    }
    // Goes through the session's input rather than to a node, so the choice between host and game
    // is part of what is tested.
    void touch(InputEvent::Kind kind, engine::Vec2 at, int id = 0) {
        session->input().apply(InputEvent::touch(kind, id, at));
    }
    int taps() { return find("demo/lamp")->getTag(); }
};

TEST_F(HostOverlayTest, HostLayerIsTheLastChildOfTheSceneAndNamesItsButtons) {
    call("showExit");
    const auto& children = scene().getSortedChildren();
    ASSERT_FALSE(children.empty());
    EXPECT_EQ(children.back()->getName(), "host");
    for (const char* path : {"host/banner", "host/exit/yes", "host/exit/no", "host/exit/backdrop"}) {
        EXPECT_NE(find(path), nullptr) << path;
    }
    // Answering "no" removes the dialog, which is why it is asked for again before "yes" is tried.
    run("tap host/exit/no");
    EXPECT_EQ(find("host/exit"), nullptr);
    EXPECT_FALSE(session->isQuitRequested());
    call("showExit");
    run("tap host/exit/yes");
    EXPECT_TRUE(session->isQuitRequested());
    EXPECT_FALSE(session->stepFrame()) << "a quit ends the run";
}

TEST_F(HostOverlayTest, HostScreenTakesEveryTouchThatBeginsWhileItIsUp) {
    // The point is taken while nothing covers the button, and the tap after it proves that the
    // button answers. Later touches at this same point can then fail to count only because the
    // host took them.
    const engine::Vec2 button = centre("demo/button");
    run("tap demo/button");
    ASSERT_EQ(taps(), 1);

    call("showCommon");
    touch(InputEvent::Kind::Down, button);
    touch(InputEvent::Kind::Up, button);
    EXPECT_EQ(taps(), 1) << "the game got a touch through the host's panel";

    // A finger that went down on the host's screen stays the host's after the screen goes.
    touch(InputEvent::Kind::Down, button);
    host().closeTop();
    touch(InputEvent::Kind::Up, button);
    EXPECT_EQ(taps(), 1);

    // A finger that went down on the game stays the game's when a host screen comes up.
    touch(InputEvent::Kind::Down, button);
    call("showCommon");
    touch(InputEvent::Kind::Up, button);
    // Two is the opening tap plus this one; the touches begun on the host's screen added nothing.
    EXPECT_EQ(taps(), 2);
}

TEST_F(HostOverlayTest, BackKeyClosesTheTopHostScreenBeforeTheGameSeesIt) {
    struct Step {
        const char* what;
        bool panel;
        bool exit;
    };
    // The demo asks for the host's panel on its first back key and for the exit dialog after.
    const std::vector<Step> steps = {
        {"first back: the game asks for the panel", true, false},
        {"second back: the host closes its panel", false, false},
        {"third back: the game asks for the exit dialog", false, true},
        {"fourth back: the host answers no", false, false},
    };
    // The steps share one session and must run in this order, as each back key acts on what the
    // one before left on the screen.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        run("back");
        EXPECT_EQ(find("host/panel") != nullptr, s.panel);
        EXPECT_EQ(find("host/exit") != nullptr, s.exit);
    }
    EXPECT_FALSE(session->isQuitRequested());
}

TEST_F(HostOverlayTest, GrownUpGateIgnoresTapsAndOpensOnAHeldPress) {
    // Half a second of hold keeps the test short; GrownUpGateTest holds the real three.
    timings.gateHoldSeconds = 0.5;
    // SetUp has already built a session with the default timings, and timings are copied into the
    // config at creation, so a changed hold time needs a new session.
    startSession();
    run("tap demo/more");
    ASSERT_NE(find("host/gate/hold"), nullptr);
    EXPECT_EQ(static_cast<engine::Label*>(find("host/gate/text"))->getString(),
              "More games: hold the button\nfor 0.5 seconds");
    const engine::Vec2 hold = centre("host/gate/hold");

    // A child tapping away: short presses, together far longer than the hold time.
    for (int i = 0; i < 12; ++i) {
        // Twelve presses of 6 frames make 72 frames, or 1.2 s, against a hold time of 30 frames;
        // no single press gets past 0.1 s.
        touch(InputEvent::Kind::Down, hold);
        frames(6);
        touch(InputEvent::Kind::Up, hold);
        frames(1);
    }
    EXPECT_NE(find("host/gate"), nullptr);
    EXPECT_EQ(find("host/moregames"), nullptr);

    // Sliding off the button lets go of it.
    touch(InputEvent::Kind::Down, hold);
    frames(20);
    // The point {1, 1} is off the button. Returning to it must not resume the old count: 20 + 20
    // frames would exceed the 30 needed and open the gate.
    touch(InputEvent::Kind::Move, {1, 1});
    touch(InputEvent::Kind::Move, hold);
    frames(20);
    touch(InputEvent::Kind::Up, hold);
    EXPECT_EQ(find("host/moregames"), nullptr);

    touch(InputEvent::Kind::Down, hold);
    // One frame short of the 30: progress is 29/30, about 0.97, so the bar is past 0.9 while the
    // gate is still shut. The next frame opens it with the finger still down.
    frames(29);
    EXPECT_EQ(find("host/moregames"), nullptr);
    EXPECT_GT(find("host/gate/progress")->getScaleX(), 0.9f);
    frames(1);
    touch(InputEvent::Kind::Up, hold);
    EXPECT_EQ(find("host/gate"), nullptr);
    EXPECT_NE(find("host/moregames/game[1]"), nullptr);
    run("tap host/moregames/close");
    EXPECT_FALSE(host().isModal());
}

TEST_F(HostOverlayTest, BannerIsAStripAlongTheBottomWhileShown) {
    engine::Node* banner = find("host/banner");
    ASSERT_NE(banner, nullptr) << "the demo shows the banner at start";
    // The box is 270 wide, the full width of the fixture's window, and 28 high from y = 0.
    run("expect host/banner box [0, 0, 270, 28]");
    call("hideAdmobJNI");
    EXPECT_EQ(find("host/banner"), nullptr);
    call("showAdmobJNI");
    EXPECT_NE(find("host/banner"), nullptr);
}

TEST_F(HostOverlayTest, HostScreensAreDrawnAboveTheGame) {
    const engine::Image before = desktop::Screenshot::capture(app());
    call("showExit");
    // The capture follows a bridge call with no frame, input or find between them, so the layer
    // has to be brought up to date by hand.
    session->overlay().sync();
    const engine::Image after = desktop::Screenshot::capture(app());
    ASSERT_FALSE(before.empty());
    // A corner of the sky, outside the dialog: the backdrop dims it.
    const engine::Color4B sky = before.pixelAt(10, 10);
    const engine::Color4B dimmed = after.pixelAt(10, 10);
    // Summing three channels compares overall brightness: a sky of 100, 180, 240 adds up to 520
    // and would have to fall below 260.
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, (sky.r + sky.g + sky.b) / 2);
}

TEST_F(HostOverlayTest, CountdownShowsTheWholeSecondsLeft) {
    // Makes a video available at once, without stepping through the host's waiting time.
    ASSERT_TRUE(host().command("video-ready"));
    run("tap demo/video");
    ASSERT_NE(find("host/video/countdown"), nullptr);
    // Looks the label up again on each use, so no node pointer is kept across frames.
    auto text = [&] { return static_cast<engine::Label*>(find("host/video/countdown"))->getString(); };
    EXPECT_EQ(text(), "Reward in 5 s");
    seconds(1.5);
    // Part seconds round up: 5 - 1.5 leaves 3.5 s, shown as 4.
    EXPECT_EQ(text(), "Reward in 4 s");
    run("tap host/video/close");
    // The close reaches the demo as a notification, which is delivered inside a frame; without
    // this step the tag would not have changed yet.
    frames(1);
    EXPECT_EQ(find("demo/video")->getTag(), 1) << "the demo counted the closed video";
}

// The picture round trip of a game's photo button: a path from the host, the picture written there,
// and the host telling where it went.
TEST_F(HostOverlayTest, PhotoIsWrittenWhereTheHostSaysAndTheHostSaysWhere) {
    run("tap demo/photo");
    const std::string path = host().lastPicture();
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    ASSERT_EQ(path.rfind(dir / "pictures/kivo/kivo-", 0), 0u) << path;
    std::optional<engine::Image> picture = engine::Image::fromFile(path);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width(), 270);
    // The picture is already readable here, while the toast is still to come; it appears within
    // the next 18 frames.
    EXPECT_TRUE(host().toasts().empty());
    seconds(0.3);
    ASSERT_EQ(host().toasts().size(), 1u);
    EXPECT_EQ(host().toasts()[0].text, "Saved to " + path);
    EXPECT_NE(find("host/toast/text"), nullptr);
}

TEST_F(HostOverlayTest, PhotoWithoutAPicturesFolderWritesNothing) {
    startSession(/*withPictures=*/false);
    run("tap demo/photo");
    // Longer than the 0.3 s in which the toast comes up in the test above, so its absence here
    // means something.
    seconds(0.5);
    EXPECT_EQ(host().lastPicture(), "");
    EXPECT_TRUE(host().toasts().empty()) << "the game stops when the host has no path";
    // The session SetUp made was configured with this folder, so this also shows that configuring
    // a folder does not create it.
    EXPECT_FALSE(std::filesystem::exists(dir / "pictures"));
}

TEST_F(HostOverlayTest, LayerFollowsTheGameToANewScene) {
    std::shared_ptr<engine::Scene> other = engine::Scene::create();
    app().runWithScene(other);
    frames(1);
    ASSERT_FALSE(other->getChildren().empty());
    EXPECT_EQ(other->getChildren().back()->getName(), "host");
}

}  // namespace

namespace {

// A test's driver and a script line reach the game the same way: both meet the host's screens first
// and both are recorded alike.
TEST_F(HostOverlayTest, ATestsTapAndAScriptsTapMeetTheSameRouting) {
    const engine::Vec2 button = centre("demo/button");
    desktop::InputRecorder recorder;
    ASSERT_TRUE(recorder.open(dir / "taps.rec", 1, 270, 405));
    // The input keeps a plain pointer to this local recorder, so it must be detached before the
    // test returns; the session lives on until TearDown.
    session->input().setRecorder(&recorder);
    struct Way {
        const char* name;
        std::function<void(HostOverlayTest&, engine::Vec2)> tap;
    };
    // The script finds its target by path and the driver is given a point, yet both must be routed
    // and recorded the same.
    const Way ways[] = {
        {"script", [](HostOverlayTest& t, engine::Vec2) { t.run("tap demo/button"); }},
        {"driver", [](HostOverlayTest& t, engine::Vec2 at) { engine::InputDriver(t.app()).tap(at); }},
    };
    // Each way taps twice, once with the panel up and once without, and each tap is a down and an
    // up: 2 * 2 * 2 = 8 recorded events. Taps the host takes are recorded as well.
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const int before = taps();
        call("showCommon");
        way.tap(*this, button);
        EXPECT_EQ(taps(), before) << "the host's panel takes the tap";
        host().closeTop();
        way.tap(*this, button);
        EXPECT_EQ(taps(), before + 1);
    }
    session->input().setRecorder(nullptr);
    // Finish the recording before the file is read back.
    recorder.finish(app().frameCount());

    std::string error;
    std::optional<desktop::InputRecording> read = desktop::InputRecording::read(dir / "taps.rec", &error);
    ASSERT_TRUE(read.has_value()) << error;
    std::vector<std::string> lines;
    for (const auto& entry : read->entries) lines.push_back(entry.event.toText());
    ASSERT_EQ(lines.size(), 8u);
    // Events 0 to 3 come from the script and 4 to 7 from the driver. Just the event's text is
    // compared, not the other data of an entry.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(lines[i], lines[i + 4]) << "script and driver record alike";
    EXPECT_EQ(lines[0].rfind("down 0 ", 0), 0u);
    EXPECT_EQ(lines[1].rfind("up 0 ", 0), 0u);
}

}  // namespace
