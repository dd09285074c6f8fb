/*
 * Follows the game from start-up through its screen switches and checks what each switch does to
 * the layers, the banner, the music and the saved state. Most tests ask the screen manager for a
 * scene and step time: the current scene changes at the request, while a covered switch builds its
 * view 1.1 s later. Host calls and sounds are recorded, so their order and number can be compared
 * exactly. A pending trophy blocks ordinary switches, so tests that pass through makeup or
 * dress-up settle those trophies first.
 */
#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/KivoMiniGameLayer.h"
#include "game/app/KivoSceneSwitcher.h"
#include "game/app/LogoView.h"
#include "game/core/KivoMainLayer.h"
#include "game/core/KivoScreenManager.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/host/KivoBgLayer.h"
#include "game/host/KivoUiLayer.h"
#include "game/rewards/TrophyManager.h"
#include "game/state/KivoData.h"
#include "game/steps/beauty/MakeUpView.h"
#include "tests/game/GameFixture.h"

namespace kivo::test {
namespace {

class ScreenFlowTest : public GameFixture {
protected:
    // Building the makeup screen wins trophy 3, whose celebration would hold up the next switch;
    // won in an earlier run, it holds up nothing.
    void makeUpTrophyWonBefore() {
        // Has to be stored and committed before launch(), which reads the saved progress.
        app().settings().setBoolForKey("trophy3_open", true);
        app().settings().commit();
    }
};

TEST_F(ScreenFlowTest, SavedProgressIsReadBeforeTheFirstScreen) {
    app().settings().setIntegerForKey("coin", 42);
    app().settings().commit();
    launch();
    EXPECT_EQ(KivoData::getInstance()->getCoinNum(), 42);
    // Launching has already loaded the coins although no view exists yet, so the first screen can
    // count on them.
    EXPECT_EQ(KivoMainLayer::getInstance()->getUINode(), nullptr);
}

TEST_F(ScreenFlowTest, LogoAtOnePointOneSecondsThenHomeAskedHalfASecondLater) {
    launch();
    KivoScreenManager* screens = KivoScreenManager::getInstance();
    EXPECT_EQ(screens->getCurrentScene(), SCENE_LOGO);
    // 65 frames are 1.083 s, one short of the build.
    frames(65);
    EXPECT_EQ(KivoMainLayer::getInstance()->getUINode(), nullptr);
    frames(1);  // 1.1 s
    EXPECT_NE(dynamic_cast<LogoView*>(KivoMainLayer::getInstance()->getUINode()), nullptr);
    frames(29);  // 1.583 s
    EXPECT_EQ(screens->getCurrentScene(), SCENE_LOGO);
    frames(1);  // 1.6 s
    EXPECT_EQ(screens->getCurrentScene(), SCENE_HOME);
    // The scene already reads home here, yet its view is still to be built behind the cover.
    EXPECT_TRUE(KivoSceneSwitcher::getInstance()->isSwitching());
    frames(72);  // the home cover stays 1.2 s
    EXPECT_FALSE(KivoSceneSwitcher::getInstance()->isSwitching());
}

TEST_F(ScreenFlowTest, BannerIsHiddenAtEachSwitchAndShownOnArrivalByTheTable) {
    makeUpTrophyWonBefore();
    launch();
    // Building dress-up wins trophy 4; won before, no celebration stands in for the next switch.
    TrophyManager::getInstance()->onOpenTrophy(4);
    // Clears the pending trophy, which would otherwise make the switches below fail.
    TrophyManager::getInstance()->setNewOpenTrophy(0);
    advance(3.0);  // logo, then home
    struct Case {
        CURRENTSCENE scene;
        bool banner;
        // The host call expected for a full-screen ad on arrival; null means none.
        const char* interstitial;
    };
    const Case cases[] = {
        {SCENE_MAP, true, nullptr},
        {SCENE_SCALD, true, "showChartBoostJNI"},
        {SCENE_SPRAIN, true, "showChartBoostJNI"},
        {SCENE_MASK, true, "showChartBoostJNI"},
        {SCENE_MAKEUP, true, "showAdmobInterstitialAdJNI"},
        {SCENE_DRESS, true, "showChartBoostJNI"},
        {SCENE_STEP_WITHOUT_VIEW, false, nullptr},
        {SCENE_SHOW, true, "showChartBoostJNI"},
        {SCENE_TROPHY, true, "showChartBoostJNI"},
        {SCENE_LOGO, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        m_host.calls.clear();
        KivoScreenManager::getInstance()->changeScene(c.scene, true);
        // At the request itself the banner goes and nothing else reaches the host.
        ASSERT_EQ(m_host.calls, std::vector<std::string>{"hideAdmobJNI"});
        EXPECT_FALSE(KivoData::getInstance()->getBannerVisible());
        advance(1.1);
        // The lists are compared whole, so order counts too: hide, then the banner, then the
        // full-screen ad. An extra call fails as well.
        std::vector<std::string> expected{"hideAdmobJNI"};
        if (c.banner) expected.push_back("showAdmobJNI");
        if (c.interstitial) expected.push_back(c.interstitial);
        EXPECT_EQ(m_host.calls, expected);
        EXPECT_EQ(KivoData::getInstance()->getBannerVisible(), c.banner);
        // Lets the cover finish before the next row asks for its switch.
        advance(0.5);
    }
}

TEST_F(ScreenFlowTest, FirstArrivalAtHomeStartsMusicLaterOnesShowAnInterstitial) {
    launch();
    // 161 frames are 2.683 s, the last frame before home is built.
    frames(161);
    EXPECT_TRUE(m_audio->musicPath().empty());
    frames(1);  // home is built 1.1 s after the switch asked for at 1.6 s
    EXPECT_NE(m_audio->musicPath().find("sound/bg.mp3"), std::string::npos);
    EXPECT_EQ(m_host.count("showChartBoostJNI"), 0u);
    EXPECT_TRUE(KivoData::getInstance()->getFirstHome());
    EXPECT_TRUE(KivoEffectLayer::getInstance()->getIsScreenStar());

    KivoScreenManager::getInstance()->changeScene(SCENE_MAP, true);
    // The stars stop when the switch is asked for, not when the map arrives.
    EXPECT_FALSE(KivoEffectLayer::getInstance()->getIsScreenStar());
    advance(1.5);
    KivoScreenManager::getInstance()->changeScene(SCENE_HOME, true);
    advance(1.5);
    EXPECT_EQ(m_host.count("showChartBoostJNI"), 1u);
    // Still one after the second arrival: returning home must not start the music again.
    EXPECT_EQ(m_audio->count(engine::RecordingAudio::EventKind::MusicPlay), 1u);
}

TEST_F(ScreenFlowTest, BackKeyOpensTheHostPanelFirstThenTheExitDialog) {
    launch();
    test().back();
    EXPECT_EQ(m_host.calls.back(), "showCommon");
    // Twice, to show that the host panel comes up for the first press alone and that the exit
    // dialog repeats.
    for (int i = 0; i < 2; ++i) {
        test().back();
        EXPECT_EQ(m_host.calls.back(), "showExit");
    }
    EXPECT_EQ(m_host.count("showCommon"), 1u);
}

// The launch has already asked for the logo, so three requests overlap here, at frames 0, 10 and
// 40.
TEST_F(ScreenFlowTest, RapidSwitchesBuildOnlyTheLatestScreenOnce) {
    launch();
    frames(10);
    // A second request while the first cover is up supersedes it.
    KivoScreenManager::getInstance()->changeScene(SCENE_LOGO, true);
    frames(30);
    KivoScreenManager::getInstance()->changeScene(SCENE_LOGO, true);
    // Ends at frame 112. The builds would fall due at frames 66, 76 and 106, so a superseded
    // request that still built its view would be counted.
    advance(1.2);
    size_t logos = 0;
    for (const auto& child : KivoMainLayer::getInstance()->getChildren()) {
        logos += dynamic_cast<LogoView*>(child.get()) != nullptr;
    }
    EXPECT_EQ(logos, 1u);
}

TEST_F(ScreenFlowTest, TheCoverClaimsEveryTouchWhileUp) {
    launch();
    advance(1.2);  // the logo is up, no cover
    auto probe = engine::Node::create();
    probe->setContentSize({720, 1280});
    int began = 0;
    auto listener = engine::TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) { return ++began, true; };
    KivoMainLayer::getInstance()->addChild(probe);
    app().touchDispatcher().addListenerWithSceneGraphPriority(listener, probe.get());
    // With no cover up the probe must get the touch; this makes the unchanged count at the end
    // meaningful.
    test().tap(360, 640);
    EXPECT_EQ(began, 1);
    KivoScreenManager::getInstance()->changeScene(SCENE_MAP, true);
    frames(5);
    test().tap(360, 640);
    EXPECT_EQ(began, 1);
}

// Run with the banner shown and hidden before, because leaving the game has to bring back the
// earlier state, not simply show the banner.
TEST_F(ScreenFlowTest, MiniGameLayerHidesTheOtherLayersAndRestoresTheBanner) {
    launch();
    advance(3.0);  // home: banner shown
    struct Case {
        bool bannerBefore;
    };
    for (Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.bannerBefore);
        KivoData::getInstance()->setBannerVisible(c.bannerBefore);
        // Cleared after the flag is set, so the count below covers just the mini game's entry and
        // exit.
        m_host.calls.clear();
        auto game = engine::Node::create();
        KivoMiniGameLayer* mini = KivoMiniGameLayer::getInstance();
        mini->addMiniGame(game);
        EXPECT_FALSE(KivoBgLayer::getInstance()->isVisible());
        EXPECT_FALSE(KivoEffectLayer::getInstance()->isVisible());
        EXPECT_FALSE(KivoData::getInstance()->getBannerVisible());
        mini->removeMiniGame(game.get());
        EXPECT_TRUE(KivoMainLayer::getInstance()->isVisible());
        EXPECT_TRUE(KivoUiLayer::getInstance()->isVisible());
        EXPECT_EQ(KivoData::getInstance()->getBannerVisible(), c.bannerBefore);
        EXPECT_EQ(m_host.count("showAdmobJNI"), c.bannerBefore ? 1u : 0u);
        // Removal detaches the node but does not destroy it here, as the test still holds it.
        EXPECT_EQ(game->getParent(), nullptr);
    }
}

TEST_F(ScreenFlowTest, AddUINodeWithNullKeepsThePreviousView) {
    launch();
    advance(1.2);
    engine::Node* logo = KivoMainLayer::getInstance()->getUINode();
    ASSERT_NE(logo, nullptr);
    // Together with the pointer, the count shows that null neither removes the current view nor
    // adds another child.
    size_t children = KivoMainLayer::getInstance()->getChildrenCount();
    KivoMainLayer::getInstance()->addUINode(nullptr);
    EXPECT_EQ(KivoMainLayer::getInstance()->getUINode(), logo);
    EXPECT_EQ(KivoMainLayer::getInstance()->getChildrenCount(), children);
}

// Replaces the saving of the face with a counter, so a test can see whether leaving the screen
// asked for it.
class CountingMakeUpView : public MakeUpView {
public:
    KIVO_CREATE_FUNC(CountingMakeUpView)
    void onSaveFace() override { ++saves; }
    int saves = 0;
};

TEST_F(ScreenFlowTest, LeavingMakeupSavesTheFaceOnlyFromARealMakeupView) {
    makeUpTrophyWonBefore();
    launch();
    KivoScreenManager* screens = KivoScreenManager::getInstance();
    struct Case {
        const char* name;
        bool makeupView;
        CURRENTSCENE target;
        int saves;
    };
    const Case cases[] = {
        {"to the map", true, SCENE_MAP, 1},
        {"to home", true, SCENE_HOME, 1},
        {"another view on the main layer", false, SCENE_MAP, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes makeup the current scene and builds the regular view, which the view added below
        // then takes over from.
        screens->changeScene(SCENE_MAKEUP, false);
        // Held by the test so that the counter can still be read after the switch has replaced the
        // view. In the last row it is never attached and must stay at 0.
        auto makeup = CountingMakeUpView::create();
        if (c.makeupView) {
            KivoMainLayer::getInstance()->addUINode(makeup);
        } else {
            // The current scene still says makeup while the view is a different kind, so the scene
            // value alone must not lead to a save.
            KivoMainLayer::getInstance()->addUINode(KivoBaseView::create());
        }
        screens->changeScene(c.target, false);
        EXPECT_EQ(makeup->saves, c.saves);
    }
}

TEST_F(ScreenFlowTest, APendingTrophyHoldsUpEverySwitchButTheOneToTheTrophyRoom) {
    launch();
    advance(1.2);
    KivoScreenManager* screens = KivoScreenManager::getInstance();
    // Set by hand, which spares the test from winning a trophy.
    TrophyManager::getInstance()->setNewOpenTrophy(1);
    screens->changeScene(SCENE_MAP, true);
    EXPECT_EQ(screens->getCurrentScene(), SCENE_LOGO) << "the map switch was abandoned";
    // The trophy is still pending, so this request passes because of its destination.
    screens->changeScene(SCENE_TROPHY, true);
    EXPECT_EQ(screens->getCurrentScene(), SCENE_TROPHY);
}

}  // namespace
}  // namespace kivo::test
