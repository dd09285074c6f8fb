/*
 * Checks the picture frame from its opening to the host call: opening takes a capture of the
 * screen, the first request writes it to a path the host gives, and 0.3 s after a tap the host is
 * told to save, share or mail it. The fixture plays the host by answering the path request and
 * recording calls, so tests compare three things: how often a path was asked for, which files
 * exist and which methods were called. Further tests cover what the picture contains, and how the
 * frame treats the banner, touches and window shapes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/base/Rect.h"
#include "engine/input/Touch.h"
#include "engine/render/Texture.h"
#include "engine/resource/Image.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "game/app/KivoButtonLayer.h"
#include "game/core/KivoMainLayer.h"
#include "game/core/KivoScreenManager.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/host/KivoBgLayer.h"
#include "game/host/KivoPrintScreenManager.h"
#include "game/host/KivoSDKManager.h"
#include "game/host/KivoUiLayer.h"
#include "game/host/PrintScreenView.h"
#include "game/rewards/CollectionManager.h"
#include "game/state/KivoData.h"
#include "game/ui/KivoDropView.h"
#include "game/ui/KivoUIView.h"
#include "tests/game/GameFixture.h"
#include "tests/support/LogCapture.h"

namespace kivo::test {
namespace {

namespace fs = std::filesystem;

// The host methods that count as handing over a picture; printScreenCalls keeps these and drops
// the rest, such as the banner calls.
const char* const kPrintScreenMethods[] = {"savePrintScreen", "sharePrintScreen", "sendEmailPrintScreen"};

engine::Vec2 worldOf(const engine::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                             : node->getPosition();
}

engine::Rect worldBox(const engine::Node* node) { return node->getWorldBox(); }

// Returns the open frame or null, so it serves to check closing as well as opening. The UI layer
// owns the frame, and the pointer is dead once the frame has closed.
PrintScreenView* findFrame() {
    for (const auto& child : KivoUiLayer::getInstance()->getChildren()) {
        if (auto* frame = dynamic_cast<PrintScreenView*>(child.get())) return frame;
    }
    return nullptr;
}

// A dialog of the ordinary kind (fixed priority -3) that claims every touch and counts them.
class CountingDialog : public KivoUIView {
public:
    KIVO_CREATE_FUNC(CountingDialog)
    bool onTouchBegan(engine::Touch*, engine::Event*) override { return ++began, true; }
    // Counts beginnings of touches, so a full tap that reaches the dialog adds one.
    int began = 0;
};

// The game on a screen without a view, the banner up, and a host that hands out picture paths in
// the test's folder: "pictures/shot-N.png" for the N-th request, or what `answer` says.
class PrintScreenTest : public GameFixture {
protected:
    explicit PrintScreenTest(engine::Size window = {720, 1280}) : GameFixture(window) {}

    void SetUp() override {
        GameFixture::SetUp();
        m_pictures = test().writableDir() + "/pictures";
        // The folder must exist before the first tap, since the path answered to a request points
        // straight into it.
        fs::create_directories(m_pictures);
        registerPathMethod();
        launch();
        KivoScreenManager::getInstance()->changeScene(SCENE_STEP_WITHOUT_VIEW, false);
        advance(1.2);
    }

    // The answer is worked out at the time of the request from the fixture's fields, so a test can
    // change the flags or the folder between two taps without registering again. The counter goes
    // up before the flags are looked at: a request answered with an empty path still uses up
    // number 1, and the next one gets shot-2.png.
    void registerPathMethod() {
        app().bridge().registerStaticMethod(
            kivo_host::kBridgeClass, kivo_host::kPicturePathMethod, kivo_host::kStringSignature,
            [this](const std::vector<std::string>&) {
                ++asks;
                if (emptyAnswer) return std::string();
                if (unwritableAnswer) return m_pictures + "/gone/shot-" + std::to_string(asks) + ".png";
                return m_pictures + "/shot-" + std::to_string(asks) + ".png";
            });
    }

    // Opens the frame as a player does: the settings column, then its save button.
    PrintScreenView* openFrameByTap() {
        KivoButtonLayer::getInstance()->onSetOn(nullptr);
        // The settings column needs this time to open; the save button's position is read
        // afterwards, so that the tap lands where the button has come to rest.
        advance(0.5);
        engine::Vec2 p = worldOf(KivoButtonLayer::getInstance()->getSaveButton());
        test().tap(p.x, p.y);
        return findFrame();
    }

    // A failed assertion here ends this helper but not the calling test. The frame must not be
    // null, and after a tap on close it must not be used again.
    void tapButton(PrintScreenView* frame, const char* name) {
        engine::Node* button = frame->getUINode()->getChildByName(name);
        ASSERT_NE(button, nullptr) << name;
        engine::Vec2 p = worldOf(button);
        test().tap(p.x, p.y);
    }

    // Keeps the order of the calls, which tells whether two taps were served in turn.
    std::vector<std::string> printScreenCalls() const {
        std::vector<std::string> out;
        for (const std::string& call : m_host.calls) {
            for (const char* method : kPrintScreenMethods) {
                if (call == method) out.push_back(call);
            }
        }
        return out;
    }

    std::vector<std::string> writtenFiles() const {
        std::vector<std::string> names;
        // Directory entries come in no fixed order, so they are sorted before being compared with
        // a list.
        for (const auto& entry : fs::directory_iterator(m_pictures)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Makes a sprite of one plain colour, so that a single pixel tells which node is on top at a
    // point.
    std::shared_ptr<engine::Sprite> block(engine::Size size, engine::Color4B color, engine::Vec2 at) {
        auto texture = engine::Texture::createFromImage(
            app().renderer(),
            engine::Image(static_cast<int>(size.width), static_cast<int>(size.height), color));
        auto sprite = engine::Sprite::createWithTexture(texture);
        sprite->setPosition(at);
        return sprite;
    }

    std::string m_pictures;
    int asks = 0;
    bool emptyAnswer = false;
    // A path in a folder that does not exist.
    bool unwritableAnswer = false;
};

// Each row taps photo twice on the same frame. In the row with the empty path the first tap uses
// request 1 without writing or calling; the second uses request 2, writes shot-2.png and makes the
// first call. In the row with a good path the second tap finds the capture already written, so it
// asks for nothing and just calls.
TEST_F(PrintScreenTest, TheFirstRequestOfACaptureWritesThePictureWhereTheHostSays) {
    struct Case {
        const char* name;
        bool hostHasPathMethod;
        bool emptyAnswer;
        std::vector<std::string> filesAfterFirstTap;
        std::vector<std::string> callsAfterFirstTap;
        // The second tap, with the host answering a path by then.
        int asksAfterSecondTap;
        std::vector<std::string> filesAfterSecondTap;
    };
    const Case cases[] = {
        {"path", true, false, {"shot-1.png"}, {"savePrintScreen"}, 1, {"shot-1.png"}},
        // Nothing written and nothing called; the next tap asks again and gets the second path.
        {"empty path", true, true, {}, {}, 2, {"shot-2.png"}},
        // Nothing can be written, but the host is still asked to act.
        {"no path method", false, false, {}, {"savePrintScreen"}, 0, {}},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh game per case; the writable folder stays, so each case has its own pictures.
        boot();
        // The fixture's folder may already be in use, and a folder per row keeps one row's
        // pictures out of the next row's listing.
        m_pictures = test().writableDir() + "/pictures-" + std::to_string(++run);
        fs::create_directories(m_pictures);
        // Starting again at zero makes the file names of each row begin with shot-1.
        asks = 0;
        emptyAnswer = c.emptyAnswer;
        // After the fresh boot the host knows no path method until it is registered, so leaving
        // this out makes the third kind of host.
        if (c.hostHasPathMethod) registerPathMethod();
        launch();
        KivoScreenManager::getInstance()->changeScene(SCENE_STEP_WITHOUT_VIEW, false);
        advance(1.2);

        PrintScreenView* frame = openFrameByTap();
        ASSERT_NE(frame, nullptr);
        tapButton(frame, "photo");
        // No frames are stepped between the tap and this check: the file must not wait for the
        // delayed host call.
        EXPECT_EQ(writtenFiles(), c.filesAfterFirstTap) << "written at the tap";
        // The delay is 18 frames at 60 a second. Stopping one short and then stepping once pins
        // the call to its frame.
        frames(17);
        EXPECT_TRUE(printScreenCalls().empty()) << "nothing before 0.3 s";
        frames(1);
        EXPECT_EQ(printScreenCalls(), c.callsAfterFirstTap) << "at 0.3 s";
        advance(1.0);
        EXPECT_EQ(printScreenCalls(), c.callsAfterFirstTap) << "and nothing more";
        // This is also true in the row without a path method, where no file exists. The flag
        // therefore does not prove that there is a file; it says that the capture was not held
        // back for another try.
        EXPECT_EQ(KivoPrintScreenManager::getInstance()->getIsWritten(), !c.emptyAnswer);

        emptyAnswer = false;
        tapButton(frame, "photo");
        EXPECT_EQ(asks, c.asksAfterSecondTap);
        EXPECT_EQ(writtenFiles(), c.filesAfterSecondTap);
        advance(0.3);
        // The totals are 2, 1 and 2: one new call for the second tap, whatever happened at the
        // first.
        EXPECT_EQ(printScreenCalls().size(), c.callsAfterFirstTap.size() + 1) << "the second tap calls";
    }
}

TEST_F(PrintScreenTest, APictureThatCannotBeWrittenIsReportedAndNotHandedToTheHost) {
    PrintScreenView* frame = openFrameByTap();
    ASSERT_NE(frame, nullptr);
    unwritableAnswer = true;
    // Only the tap runs while the error stream is captured, so the one logged line must come from
    // the failed write, and it has to name the path.
    const std::string log = stderrOf([&] { tapButton(frame, "photo"); });
    EXPECT_EQ(loggedLines(log), 1) << log;
    EXPECT_NE(log.find("gone/shot-1.png"), std::string::npos) << log;
    advance(0.5);
    EXPECT_TRUE(printScreenCalls().empty()) << "the host would say it saved a picture that is not there";
    // The flag must stay down after a failed write, or the next tap would hand over a picture that
    // was not written instead of asking for a new path.
    EXPECT_FALSE(KivoPrintScreenManager::getInstance()->getIsWritten());
    EXPECT_TRUE(writtenFiles().empty()) << "no part of a picture is left behind";
    EXPECT_EQ(findFrame(), frame) << "the frame stays open";
    // The card is tied to a picture that reached the host, so a failed write must not earn it.
    EXPECT_FALSE(CollectionManager::getInstance()->getIsAchievementReached(CollectAchievement::FirstPhoto));

    // The next tap asks again and, given a folder that is there, writes and hands over.
    unwritableAnswer = false;
    tapButton(frame, "photo");
    // The failed request used number 1, so the successful one is number 2. One call in total shows
    // that the first tap is not made up for later.
    EXPECT_EQ(asks, 2);
    EXPECT_EQ(writtenFiles(), std::vector<std::string>{"shot-2.png"});
    advance(0.3);
    EXPECT_EQ(printScreenCalls(), std::vector<std::string>{"savePrintScreen"});
}

// The capture is shared by the frame's buttons: the first tap writes it, and a later tap on any of
// the buttons used here reuses that file. The delayed calls are independent, so email does not
// replace the photo call still waiting.
TEST_F(PrintScreenTest, PhotoThenEmailInOneFrameWriteOnceAndCallBoth) {
    PrintScreenView* frame = openFrameByTap();
    ASSERT_NE(frame, nullptr);
    tapButton(frame, "photo");
    tapButton(frame, "email");
    EXPECT_EQ(asks, 1);
    ASSERT_EQ(writtenFiles(), std::vector<std::string>{"shot-1.png"});
    advance(0.3);
    EXPECT_EQ(printScreenCalls(), (std::vector<std::string>{"savePrintScreen", "sendEmailPrintScreen"}));
    // The first picture the host took earns a card, once.
    EXPECT_TRUE(CollectionManager::getInstance()->getIsAchievementReached(CollectAchievement::FirstPhoto));
    // One card is open and the second is still closed; it is checked again at the end, where
    // another written photo must not open it.
    EXPECT_EQ(CollectionManager::getInstance()->getNewOpenCollection(), 1);
    EXPECT_FALSE(CollectionManager::getInstance()->getCollect(2).open);

    // The file is the picture the frame shows, alpha included.
    std::optional<engine::Image> written = engine::Image::fromFile(m_pictures + "/shot-1.png");
    ASSERT_TRUE(written.has_value());
    // The written file is read back and compared with the live capture, so a loss in writing,
    // turned rows or dropped alpha would show as differing pixels.
    engine::Image captured = KivoPrintScreenManager::getInstance()->getCapture()->newImage();
    EXPECT_EQ(TestApp::comparePictures(*written, captured).differing, 0u);

    // The same capture serves later taps without a new file; the frame stays open.
    tapButton(frame, "email");
    // The written file still has to go through the same 0.3 s before the host is called.
    advance(0.3);
    EXPECT_EQ(asks, 1);
    EXPECT_EQ(printScreenCalls().back(), "sendEmailPrintScreen");
    EXPECT_EQ(findFrame(), frame);

    // A new opening is a new capture, written anew.
    tapButton(frame, "close");
    // The closed frame's pointer is dead from here on and is replaced by the one from the next
    // opening.
    ASSERT_EQ(findFrame(), nullptr);
    frame = openFrameByTap();
    ASSERT_NE(frame, nullptr);
    tapButton(frame, "photo");
    EXPECT_EQ(asks, 2);
    EXPECT_EQ(writtenFiles(), (std::vector<std::string>{"shot-1.png", "shot-2.png"}));
    advance(0.3);
    EXPECT_FALSE(CollectionManager::getInstance()->getCollect(2).open) << "later photos earn nothing";
}

TEST_F(PrintScreenTest, PictureHoldsScreenAndDialogsButNotTheEffectLayerOrTheBar) {
    engine::Size window = app().getWindowSize();
    // The colours are far apart, so a pixel names its layer: red is the background, green the
    // screen, blue the dialog and yellow the dragged picture.
    const engine::Color4B red{200, 30, 30, 255}, green{30, 160, 60, 255}, blue{40, 60, 210, 255},
        yellow{240, 220, 20, 255};
    KivoBgLayer::getInstance()->addChild(block(window, red, {window.width / 2, window.height / 2}));
    auto screen = block({300, 300}, green, {360, 500});
    KivoMainLayer::getInstance()->addChild(screen);
    auto dialog = CountingDialog::create();
    // At alpha 160 the dialog lets the red through, so its pixel is a mixture; it is compared with
    // the expected picture below, not with a fixed blue.
    dialog->addChild(block({200, 120}, {blue.r, blue.g, blue.b, 160}, {360, 900}));
    KivoUiLayer::getInstance()->addChild(dialog);
    // A hint pointer beside the screen's block and a dragged picture over it.
    auto hinted = engine::Node::create();
    hinted->setPosition(150, 250);
    KivoMainLayer::getInstance()->addChild(hinted);
    KivoEffectLayer::getInstance()->addClickHead(hinted.get(), HEAD_CENTER);
    auto dragged = block({120, 120}, yellow, {360, 500});
    // The name marks the sprite as a dragged picture. It lies over the centre of the green block,
    // so the pixel there is yellow on screen and must be green in the picture.
    KivoEffectLayer::getInstance()->addChild(dragged, 0, KivoDropView::kDropViewName);
    ASSERT_TRUE(KivoButtonLayer::getInstance()->isVisible());

    // What the player sees without the effect layer and the bar.
    engine::Image seen = test().capture();
    KivoEffectLayer::getInstance()->setVisible(false);
    KivoButtonLayer::getInstance()->setVisible(false);
    engine::Image expected = test().capture();
    // Both layers are shown again before the capture is taken. Otherwise they would be missing
    // from the picture simply because the test had hidden them.
    KivoEffectLayer::getInstance()->setVisible(true);
    KivoButtonLayer::getInstance()->setVisible(true);

    // The effect layer's drag takes taps: the bar's handler opens the frame.
    KivoButtonLayer::getInstance()->onSave(nullptr);
    ASSERT_NE(findFrame(), nullptr);
    engine::Image picture = KivoPrintScreenManager::getInstance()->getCapture()->newImage();
    ASSERT_EQ(picture.width(), static_cast<int>(window.width));
    ASSERT_EQ(picture.height(), static_cast<int>(window.height));
    EXPECT_EQ(TestApp::comparePictures(expected, picture).differing, 0u);
    // Guards the check above: if the effects and the bar had not been visible at all, both
    // comparisons would give zero and prove nothing.
    EXPECT_GT(TestApp::comparePictures(seen, picture).differing, 0u)
        << "the effect layer and bar were on screen";

    // World y grows upwards while image rows count from the top. In a window 1280 high, y = 500 is
    // row 1280 - 1 - 500 = 779.
    auto at = [&](const engine::Image& image, engine::Vec2 world) {
        return image.pixelAt(static_cast<int>(world.x), static_cast<int>(window.height - 1 - world.y));
    };
    engine::Vec2 dragCentre{360, 500};
    EXPECT_EQ(at(seen, dragCentre), yellow);
    EXPECT_EQ(at(picture, dragCentre), green) << "no dragged picture";
    engine::Vec2 dialogCentre{360, 900};
    EXPECT_NE(at(picture, dialogCentre), red) << "the dialog is in";
    EXPECT_EQ(at(picture, dialogCentre), at(expected, dialogCentre));
    // The settings button stands over plain background, so red at this spot means that the bar was
    // left out.
    engine::Vec2 settings = worldOf(KivoButtonLayer::getInstance()->getSetOnButton());
    EXPECT_NE(at(seen, settings), red);
    EXPECT_EQ(at(picture, settings), red) << "no button bar";
}

TEST_F(PrintScreenTest, FrameHidesTheBannerWhileOpenAndRestoresWhatWasThere) {
    // The hidden case matters as much as the shown one: closing must bring back the earlier state,
    // not simply show the banner.
    for (bool bannerShown : {true, false}) {
        SCOPED_TRACE(bannerShown ? "banner shown" : "banner hidden");
        if (bannerShown) {
            KivoSDKManager::getInstance()->showBanner();
        } else {
            KivoSDKManager::getInstance()->hideBanner();
        }
        // Clears what setting up the banner has called, so that the counts below belong to the
        // frame alone.
        m_host.calls.clear();
        m_audio->clear();

        PrintScreenView* frame = openFrameByTap();
        ASSERT_NE(frame, nullptr);
        EXPECT_FALSE(KivoData::getInstance()->getBannerVisible());
        EXPECT_EQ(m_host.count("hideAdmobJNI"), bannerShown ? 1u : 0u);
        EXPECT_FALSE(KivoEffectLayer::getInstance()->isVisible());
        bool shutter = false;
        // Looks for the file name within the path, since the recorded path may carry a folder in
        // front.
        for (const std::string& path : m_audio->effectsPlayed())
            shutter |= path.find("xiangji.mp3") != std::string::npos;
        EXPECT_TRUE(shutter);

        tapButton(frame, "close");
        EXPECT_EQ(findFrame(), nullptr);
        EXPECT_EQ(KivoData::getInstance()->getBannerVisible(), bannerShown);
        // With the banner hidden from the start, neither the hide nor the show call may reach the
        // host.
        EXPECT_EQ(m_host.count("showAdmobJNI"), bannerShown ? 1u : 0u);
        EXPECT_TRUE(KivoEffectLayer::getInstance()->isVisible());
        // Closes the settings column and gives it time, so that the next pass opens it from the
        // same starting point.
        KivoButtonLayer::getInstance()->onSetOff(nullptr);
        advance(0.5);
    }
}

TEST_F(PrintScreenTest, FrameIsAskedBeforeDialogsAndTakesEveryTouchWhileOpen) {
    auto dialog = CountingDialog::create();
    KivoUiLayer::getInstance()->addChild(dialog);
    // The dialog claims every touch, so the frame is opened by the bar's handler.
    KivoButtonLayer::getInstance()->onSave(nullptr);
    PrintScreenView* frame = findFrame();
    ASSERT_NE(frame, nullptr);

    // No button lies here. The frame must claim the touch all the same, or the dialog beneath
    // would count it.
    test().tap(5, 5);  // beside the buttons
    tapButton(frame, "photo");
    EXPECT_EQ(dialog->began, 0);
    EXPECT_EQ(asks, 1) << "the frame's button worked";

    tapButton(frame, "close");
    // The tap that closes the frame belongs to the frame to its end and must not fall through to
    // the dialog.
    EXPECT_EQ(dialog->began, 0);
    ASSERT_EQ(findFrame(), nullptr);
    test().tap(5, 5);
    EXPECT_EQ(dialog->began, 1) << "the closed frame no longer listens";
}

TEST_F(PrintScreenTest, PictureFillsTheWindowOfTheFrameAndButtonsStayRoundAtAnyWindowShape) {
    const engine::Size sizes[] = {{720, 1280}, {1024, 768}, {680, 1024}};
    for (engine::Size size : sizes) {
        SCOPED_TRACE(std::to_string(static_cast<int>(size.width)) + "x" +
                     std::to_string(static_cast<int>(size.height)));
        // The size is changed before the frame is created, because creating it takes the capture.
        app().setWindowSize(size);
        auto frame = PrintScreenView::create();
        ASSERT_NE(frame, nullptr);
        engine::Node* ui = frame->getUINode();
        ASSERT_NE(ui, nullptr);
        // A resized window gets a capture of its new size.
        auto capture = KivoPrintScreenManager::getInstance()->getCapture();
        EXPECT_EQ(capture->getPixelsWide(), static_cast<int>(size.width));
        EXPECT_EQ(capture->getPixelsHigh(), static_cast<int>(size.height));

        engine::Node* picture = ui->getChildByName("png")->getChildByName(PrintScreenView::kCaptureName);
        ASSERT_NE(picture, nullptr);
        // The captured picture is a child of png and has to cover exactly the box of core. World
        // boxes are compared because the two sit at different depths of the tree, under different
        // scales.
        engine::Rect shown = worldBox(picture), core = worldBox(ui->getChildByName("core"));
        EXPECT_NEAR(shown.origin.x, core.origin.x, 0.01f);
        EXPECT_NEAR(shown.origin.y, core.origin.y, 0.01f);
        EXPECT_NEAR(shown.size.width, core.size.width, 0.01f);
        EXPECT_NEAR(shown.size.height, core.size.height, 0.01f);

        for (const char* name : {"close", "email", "photo"}) {
            engine::Node* button = ui->getChildByName(name);
            ASSERT_NE(button, nullptr) << name;
            // The frame's node may be stretched unevenly, and each button's own scale has to undo
            // that. With a frame scaled 1.5 by 0.75, a button needs 0.5 by 1 to come out at 0.75
            // both ways.
            EXPECT_NEAR(ui->getScaleX() * button->getScaleX(), ui->getScaleY() * button->getScaleY(), 1e-5f)
                << name;
            // Being round is not enough: the common scale must be the smaller of the frame's two.
            EXPECT_NEAR(std::min(ui->getScaleX(), ui->getScaleY()), ui->getScaleX() * button->getScaleX(),
                        1e-5f)
                << name << " at the smaller of the two scales";
        }
    }
}

}  // namespace
}  // namespace kivo::test
