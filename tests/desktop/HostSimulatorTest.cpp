/*
 * Checks the simulated host from the outside: game calls go in over the bridge, script commands
 * and button presses straight to the host, and the results are read from lists and flags. All
 * tests but the last use a HostRig, whose clock moves in 1/60 s frames when a test asks for it, so
 * time limits can be checked from both sides. Notifications wait in the bridge's queue until
 * deliverPending, so a test that closes a screen directly must deliver before it looks at them.
 * The last test runs a whole session to fix the frame and thread of a delivery.
 */
#include "desktop/HostSimulator.h"

#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "desktop/PictureFolder.h"
#include "engine/bridge/HostBridge.h"
#include "game/host/KivoHostNames.h"
#include "tests/desktop/DesktopFixture.h"

using desktop::HostSimulator;
using kivo::test::DesktopFixture;
using kivo::test::TempFolder;
using Kind = HostSimulator::ScreenKind;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A host on a bare bridge; notifications are collected in the order they are delivered.
struct HostRig {
    // The order of the members matters: they are destroyed from last to first, so the host goes
    // before the picture folder and the bridge it was given.
    engine::HostBridge bridge;
    std::vector<std::string> delivered;
    std::vector<std::vector<std::string>> started;
    bool quit = false;
    bool programsExist = true;
    std::unique_ptr<desktop::PictureFolder> pictures;
    std::unique_ptr<HostSimulator> host;

    explicit HostRig(const std::string& pictureFolder = {}, bool recordOnly = false) {
        // An empty folder name leaves pictures null, and the host is then set up with no pictures
        // folder at all.
        if (!pictureFolder.empty()) pictures = std::make_unique<desktop::PictureFolder>(pictureFolder);
        HostSimulator::Services services;
        services.pictures = pictures.get();
        services.recordOnly = recordOnly;
        // The callbacks capture this, so the rig must stay where it was built. programsExist is
        // read at each start, which lets a test change it after construction. The arguments are
        // noted even when the start is reported as failed.
        services.startProgram = [this](const std::vector<std::string>& argv) {
            started.push_back(argv);
            return programsExist;
        };
        services.quit = [this] { quit = true; };
        host = std::make_unique<HostSimulator>(bridge, services);
        // Must come before any call over the bridge, which finds the host's methods by class, name
        // and signature.
        host->registerMethods();
        for (const char* name : {kivo_host::kRewardVideoSuccess, kivo_host::kRewardVideoClose}) {
            bridge.addNotificationHandler(name, [this, name] { delivered.push_back(name); });
        }
    }
    // As the frames of a run do: the host's clock by whole frames, then the queue.
    void seconds(double s) {
        // Rounding keeps the frame count exact where the product is not: 2.9 s is 174 frames and
        // 0.1 s is 6, together the 180 of 3 s. Delivery comes before the update, so what an update
        // posts is delivered one turn later, as in a real run.
        for (long i = 0; i < std::lround(s * 60.0); ++i) {
            bridge.deliverPending();
            host->update(kFrame);
        }
        // Hands over what the last update posted; otherwise it would stay queued until the next
        // call or step.
        bridge.deliverPending();
    }
    void call(const char* method) {
        EXPECT_TRUE(bridge.callStatic(kivo_host::kBridgeClass, method, kivo_host::kVoidSignature).found)
            << method;
        // A method may post its answer at once, as a refused video does, so the queue is emptied
        // before the test looks.
        bridge.deliverPending();
    }
    // With no screen up this gives -1, a value the tests never expect, so a comparison fails
    // cleanly where a null pointer would crash.
    Kind top() const { return host->topScreen() ? host->topScreen()->kind : static_cast<Kind>(-1); }
};

const std::string kReady = kivo_host::kRewardVideoSuccess;
const std::string kClose = kivo_host::kRewardVideoClose;

TEST(HostSimulatorTest, RewardedVideoSequencesPostTheirNotifications) {
    struct Case {
        const char* name;
        std::function<void(HostRig&)> play;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"ready after 3 s, shown, closed by its button",
         [](HostRig& r) {
             // 174 frames are not enough, and the 6 that follow complete the 180 at which the
             // video is ready.
             r.seconds(2.9);
             EXPECT_TRUE(r.delivered.empty()) << "ready too early";
             r.seconds(0.1);
             r.call("showRewardVideoJNI");
             EXPECT_EQ(r.top(), Kind::Video);
             r.host->closeTop();
             // closeTop is called on the host itself, past the rig's helpers, so its notification
             // has to be delivered here.
             r.bridge.deliverPending();
             EXPECT_FALSE(r.host->isModal());
         },
         {kReady, kClose}},
        {"a new video is ready 3 s after each close",
         [](HostRig& r) {
             r.seconds(3);
             r.call("showRewardVideoJNI");
             r.host->closeTop();
             // The wait starts anew at the close: 174 frames later there is still no video, and 6
             // more bring it. The close itself is delivered in the first of these frames.
             r.seconds(2.9);
             EXPECT_FALSE(r.host->isVideoReady());
             r.seconds(0.1);
         },
         {kReady, kClose, kReady}},
        {"shown before any is ready: closed at once, never ready",
         [](HostRig& r) {
             // No time has passed, so there is no video to show. The game still gets its close and
             // is not left waiting for one.
             r.call("showRewardVideoJNI");
             EXPECT_FALSE(r.host->isModal());
         },
         {kClose}},
        {"closed early with the back key",
         [](HostRig& r) {
             r.seconds(3);
             r.call("showRewardVideoJNI");
             r.seconds(1);
             EXPECT_TRUE(r.host->back());
             r.bridge.deliverPending();
         },
         {kReady, kClose}},
        {"watched to its end closes itself after 5 s",
         [](HostRig& r) {
             r.seconds(3);
             r.call("showRewardVideoJNI");
             // 294 frames leave the video up; 6 more make 300, its full 5 s.
             r.seconds(4.9);
             EXPECT_EQ(r.top(), Kind::Video);
             r.seconds(0.1);
             EXPECT_FALSE(r.host->isModal());
         },
         {kReady, kClose}},
        {"script: ready at once, then closed while shown",
         [](HostRig& r) {
             EXPECT_TRUE(r.host->command("video-ready"));
             r.call("showRewardVideoJNI");
             EXPECT_TRUE(r.host->command("video-close"));
             r.bridge.deliverPending();
             EXPECT_FALSE(r.host->isModal());
         },
         {kReady, kClose}},
        {"script: a close without a video",
         [](HostRig& r) {
             // The command is accepted with no video on screen and still posts a close, unlike the
             // commands that need a dialog or gate.
             EXPECT_TRUE(r.host->command("video-close"));
             r.bridge.deliverPending();
         },
         {kClose}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostRig rig;
        c.play(rig);
        // Comparing the whole list catches a missing, extra or repeated notification as well as a
        // wrong order.
        EXPECT_EQ(rig.delivered, c.expected);
    }
}

TEST(HostSimulatorTest, ExitDialogQuitsOnlyOnYes) {
    struct Case {
        const char* name;
        std::function<void(HostRig&)> answer;
        bool quits;
    };
    // The back key and the plain "close" command both count as "no"; quitting takes an explicit
    // yes.
    const std::vector<Case> cases = {
        {"yes button", [](HostRig& r) { r.host->answerExit(true); }, true},
        {"no button", [](HostRig& r) { r.host->answerExit(false); }, false},
        {"back key", [](HostRig& r) { EXPECT_TRUE(r.host->back()); }, false},
        {"script exit-yes", [](HostRig& r) { EXPECT_TRUE(r.host->command("exit-yes")); }, true},
        {"script exit-no", [](HostRig& r) { EXPECT_TRUE(r.host->command("exit-no")); }, false},
        {"script close", [](HostRig& r) { EXPECT_TRUE(r.host->command("close")); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostRig rig;
        rig.call("showExit");
        // Stops the row if no dialog came up, since the answers would then prove nothing.
        ASSERT_EQ(rig.top(), Kind::Exit);
        c.answer(rig);
        // quit is set by the callback the rig gave the host, so nothing really ends when the
        // answer is yes.
        EXPECT_EQ(rig.quit, c.quits);
        EXPECT_FALSE(rig.host->isModal());
    }
}

TEST(HostSimulatorTest, ScriptCommandsThatDoNotFitWhatIsShownAreRefused) {
    // One rig serves all the rows. No screen is ever opened on it, so each command finds nothing
    // it could act on, and the checks after the loop also cover any side effect of a refused one.
    HostRig rig;
    struct Case {
        const char* command;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"exit-yes", "no exit dialog is shown"},       {"exit-no", "no exit dialog is shown"},
        {"close", "no host screen is shown"},          {"gate-pass", "no grown-up gate is shown"},
        {"explode", "unknown host command 'explode'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        std::string error;
        EXPECT_FALSE(rig.host->command(c.command, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_FALSE(rig.quit);
    EXPECT_FALSE(rig.host->back()) << "the back key belongs to the game when no host screen is up";
}

TEST(HostSimulatorTest, InterstitialsAndPanelsStayUntilTheyCloseOrAreClosed) {
    struct Case {
        const char* method;
        Kind kind;
        double closesAfter;  // < 0: stays until closed
    };
    const std::vector<Case> cases = {
        {"showChartBoostJNI", Kind::Interstitial, 4.0},
        {"showAdmobInterstitialAdJNI", Kind::Interstitial, 4.0},
        {"showCommon", Kind::Panel, -1},
        {"onCommon", Kind::Panel, -1},
        {"showExit", Kind::Exit, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        HostRig rig;
        rig.call(c.method);
        ASSERT_EQ(rig.top(), c.kind);
        if (c.closesAfter > 0) {
            // For the 4 s screens this is 234 frames, still up; the 6 that follow bring it to 240
            // and close it.
            rig.seconds(c.closesAfter - 0.1);
            EXPECT_TRUE(rig.host->isModal());
            rig.seconds(0.1);
            EXPECT_FALSE(rig.host->isModal());
        } else {
            // A whole minute, 3600 frames, is far beyond the timed screens, so a screen still up
            // here has no time limit of that order.
            rig.seconds(60);
            EXPECT_TRUE(rig.host->isModal());
            rig.host->closeTop();
            EXPECT_FALSE(rig.host->isModal());
        }
    }
}

TEST(HostSimulatorTest, CoveredScreenWaitsForTheOneAboveIt) {
    HostRig rig;
    rig.call("showChartBoostJNI");
    rig.seconds(1);
    // Just 1 s has passed, too early for a video to be ready by itself.
    ASSERT_TRUE(rig.host->command("video-ready"));
    rig.call("showRewardVideoJNI");
    rig.seconds(4.9);
    ASSERT_EQ(rig.top(), Kind::Video);
    rig.seconds(0.1);
    ASSERT_EQ(rig.top(), Kind::Interstitial) << "the interstitial under the video is still there";
    // The interstitial had used 1 s of its 4 before it was covered. Had its clock run on under the
    // 5 s video, it would be gone by now; instead 3 s are left, so it is up after 2.9 s more and
    // closed after 3.
    rig.seconds(2.9);
    EXPECT_TRUE(rig.host->isModal());
    rig.seconds(0.1);
    EXPECT_FALSE(rig.host->isModal());
}

TEST(HostSimulatorTest, PicturePathIsNewWritableAndAbsoluteOrEmpty) {
    TempFolder dir{"kivo-desktop"};
    {
        HostRig rig(dir / "Pictures/kivo");
        // Calls the bridge directly because the rig's own call is for methods without a result,
        // and the path is needed here.
        const engine::HostBridge::CallResult first = rig.bridge.callStatic(
            kivo_host::kBridgeClass, kivo_host::kPicturePathMethod, kivo_host::kStringSignature);
        const engine::HostBridge::CallResult second = rig.bridge.callStatic(
            kivo_host::kBridgeClass, kivo_host::kPicturePathMethod, kivo_host::kStringSignature);
        ASSERT_TRUE(first.found);
        // The temporary folder's path is escaped so that it matches literally: a folder "/tmp/a.b"
        // becomes "/tmp/a\.b", where the bare dot would match any character. After it come eight
        // digits, six digits and a number of any length.
        const std::regex shape(
            std::regex_replace(dir.path(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
            R"(/Pictures/kivo/kivo-\d{8}-\d{6}-\d+\.png)");
        EXPECT_TRUE(std::regex_match(first.value, shape)) << first.value;
        EXPECT_TRUE(std::regex_match(second.value, shape)) << second.value;
        // Two requests made right after each other must still give different names, or a second
        // picture would overwrite the first.
        EXPECT_NE(first.value, second.value);
        // Opening a file for writing does not create its folder, so this succeeds only if the host
        // has already made it.
        EXPECT_TRUE(std::ofstream(first.value).good()) << "the folder is made and writable";
    }
    struct Case {
        const char* name;
        std::function<std::string()> folder;
    };
    // Each folder is given as a function, so what it needs on disk is prepared when its row is
    // reached.
    const std::vector<Case> unusable = {
        {"no pictures folder at all", [] { return std::string(); }},
        {"a file where the folder should be",
         [&] {
             // The temporary stream closes at the end of this statement, leaving an ordinary file
             // where a parent folder would be needed.
             std::ofstream(dir / "blocked") << "x";
             return dir / "blocked/kivo";
         }},
        {"a folder that cannot be written",
         [&] {
             // The folders have to exist before the mode is changed; 0500 lets the owner list and
             // enter the folder but not write in it.
             std::filesystem::create_directories(dir / "locked/kivo");
             ::chmod((dir / "locked/kivo").c_str(), 0500);
             return dir / "locked/kivo";
         }},
    };
    for (const Case& c : unusable) {
        SCOPED_TRACE(c.name);
        const std::string folder = c.folder();
        // The row is recognised by words in its name, so renaming it would also turn off this
        // skip.
        if (std::string(c.name).find("cannot be written") != std::string::npos && ::geteuid() == 0) {
            // root writes anywhere; the case cannot show the fault here.
            continue;
        }
        HostRig rig(folder);
        const engine::HostBridge::CallResult path = rig.bridge.callStatic(
            kivo_host::kBridgeClass, kivo_host::kPicturePathMethod, kivo_host::kStringSignature);
        // found is true even without a path: the method exists, and the empty string is its
        // answer.
        EXPECT_TRUE(path.found);
        EXPECT_EQ(path.value, "");
    }
}

TEST(HostSimulatorTest, ShareAndEmailStartTheirProgramOnlyPastTheGate) {
    TempFolder dir{"kivo-desktop"};
    struct Case {
        const char* method;
        bool programExists;
        bool havePicture;
        bool recordOnly;                    // a headless, scripted or replayed run
        std::vector<std::string> argvTail;  // after the program name, with PATH for the picture
        std::string toast;                  // "" for none; PATH stands for the picture
    };
    // Rows with a missing program still expect its arguments, since the start is attempted and
    // noted before it fails; the toast then gives the path instead. Without a picture no program
    // is asked for in either mode.
    const std::vector<Case> cases = {
        {"sharePrintScreen", true, true, false, {"PATH"}, ""},
        {"sendEmailPrintScreen", true, true, false, {"--attach", "PATH"}, ""},
        {"sharePrintScreen", false, true, false, {"PATH"}, "Picture at PATH"},
        {"sendEmailPrintScreen", false, true, false, {"--attach", "PATH"}, "Picture at PATH"},
        {"sharePrintScreen", true, false, false, {}, "No picture to share"},
        {"sendEmailPrintScreen", true, false, false, {}, "No picture to send"},
        {"sharePrintScreen", true, true, true, {"PATH"}, "Would share PATH"},
        {"sendEmailPrintScreen", true, true, true, {"--attach", "PATH"}, "Would send PATH"},
        {"sharePrintScreen", true, false, true, {}, "No picture to share"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + (c.programExists ? " with" : " without") + " the program" +
                     (c.havePicture ? "" : ", no picture") + (c.recordOnly ? ", record only" : ""));
        // The folder is there in every row; havePicture decides just whether a path was requested
        // from the host, and this test writes no picture itself.
        HostRig rig(dir / "pictures", c.recordOnly);
        rig.programsExist = c.programExists;
        std::string picture;
        if (c.havePicture) picture = rig.host->getPicturePath();
        rig.call(c.method);
        ASSERT_EQ(rig.top(), Kind::Gate);
        // 600 frames with nobody holding the button: waiting alone must not open the gate.
        rig.seconds(10);
        EXPECT_TRUE(rig.started.empty()) << "nothing leaves the game before the gate is passed";
        ASSERT_TRUE(rig.host->command("gate-pass"));
        EXPECT_FALSE(rig.host->isModal());
        // Puts the real path in place of the first PATH and returns other words unchanged, so
        // "--attach" stays as it is and "Would send PATH" ends in the picture's path.
        auto withPicture = [&](std::string s) {
            const size_t at = s.find("PATH");
            if (at != std::string::npos) s.replace(at, 4, picture);
            return s;
        };
        // What a program is asked to do: started, or in a record-only run only noted.
        const auto& asked = c.recordOnly ? rig.host->recordedRequests() : rig.started;
        if (c.recordOnly) {
            EXPECT_TRUE(rig.started.empty()) << "a record-only run starts no program";
        }
        if (c.havePicture) {
            // Exactly one request, and checked with ASSERT because asked[0] is read below.
            ASSERT_EQ(asked.size(), 1u);
            std::vector<std::string> expected = {std::string(c.method) == "sharePrintScreen" ? "xdg-open"
                                                                                             : "xdg-email"};
            for (const std::string& w : c.argvTail) expected.push_back(withPicture(w));
            EXPECT_EQ(asked[0], expected);
        } else {
            EXPECT_TRUE(asked.empty());
        }
        if (c.toast.empty()) {
            EXPECT_TRUE(rig.host->toasts().empty());
        } else {
            ASSERT_EQ(rig.host->toasts().size(), 1u);
            EXPECT_EQ(rig.host->toasts()[0].text, withPicture(c.toast));
        }
    }
}

TEST(HostSimulatorTest, SaveShowsWhereThePictureIsForAWhile) {
    TempFolder dir{"kivo-desktop"};
    HostRig rig(dir / "pictures");
    rig.call("savePrintScreen");
    ASSERT_EQ(rig.host->toasts().size(), 1u);
    EXPECT_EQ(rig.host->toasts()[0].text, "No picture to save");
    // The toast must have gone by itself after 180 frames. The list is then empty, so the single
    // toast counted further down can only be the new one.
    rig.seconds(3);
    EXPECT_TRUE(rig.host->toasts().empty());

    // Asking for a path is enough for the host to treat it as the current picture; the next save
    // reports this same path.
    const std::string path = rig.host->getPicturePath();
    rig.call("savePrintScreen");
    ASSERT_EQ(rig.host->toasts().size(), 1u);
    EXPECT_EQ(rig.host->toasts()[0].text, "Saved to " + path);
    EXPECT_FALSE(rig.host->isModal()) << "a toast takes no input";
}

TEST(HostSimulatorTest, EveryHostMethodOfTheGameIsProvided) {
    HostRig rig;
    // Walks the game's own list of names, so a method added there is covered without a change
    // here. The methods are looked up and not called, so no screen opens.
    for (const char* method : kivo_host::kVoidMethods) {
        EXPECT_TRUE(rig.bridge.hasStaticMethod(kivo_host::kBridgeClass, method, kivo_host::kVoidSignature))
            << method;
    }
    EXPECT_TRUE(rig.bridge.hasStaticMethod(kivo_host::kBridgeClass, kivo_host::kPicturePathMethod,
                                           kivo_host::kStringSignature));
}

// In a run, the host's notifications reach the game inside a frame, on the thread that runs the frames,
// one frame after the host posted them.
TEST_F(DesktopFixture, VideoReadyReachesTheGameOnTheEngineThreadAtTheNextFrame) {
    std::vector<uint64_t> deliveredAt;
    std::vector<std::thread::id> deliveredOn;
    // Notes the frame number and thread at the moment of delivery, which is what the test is
    // about; checking after the frame could not tell when inside the run it happened.
    app().bridge().addNotificationHandler(kivo_host::kRewardVideoSuccess, [&] {
        deliveredAt.push_back(app().frameCount());
        deliveredOn.push_back(std::this_thread::get_id());
    });
    frames(180);  // the host's clock reaches 3 s in frame 180
    EXPECT_TRUE(host().isVideoReady());
    // The host is ready and has posted, but this frame's delivery came before its clock moved, so
    // the game has heard nothing yet.
    EXPECT_TRUE(deliveredAt.empty());
    frames(1);
    // Comparing the whole vector also proves that there was a single delivery. The count already
    // reads 181 inside the handler, so it goes up before notifications are handed out.
    ASSERT_EQ(deliveredAt, std::vector<uint64_t>{181});
    EXPECT_EQ(deliveredOn[0], std::this_thread::get_id());
    // The demo reacts as a game would: its video button turns green.
    EXPECT_EQ(find("demo/video")->getColor(), (engine::Color3B{70, 180, 90}));
}

}  // namespace
