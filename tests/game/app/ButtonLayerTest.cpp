/*
 * Drives the in-game button bar inside a booted app and checks what a player would notice: which
 * buttons show, where they sit, which sounds play and which screen follows. A test normally
 * launches, switches to a screen without the cover, taps a button or calls its handler, steps time
 * at 60 frames a second, and then reads the bar, the recorded audio and the recorded host calls.
 * The screens, rewards and sound are reached through singletons, so steps within one test build on
 * each other, and tests that need a fresh game per case boot again. Trophies that would interrupt
 * a screen switch have to be settled before that switch is asked for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/KivoButtonLayer.h"
#include "game/app/StepEndView.h"
#include "game/core/KivoMainLayer.h"
#include "game/core/KivoScreenManager.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/fx/KivoSoundManager.h"
#include "game/host/KivoUiLayer.h"
#include "game/host/MoreGamesBtnView.h"
#include "game/minigames/MiniGameView.h"
#include "game/rewards/CollectionManager.h"
#include "game/rewards/TrophyManager.h"
#include "game/rewards/MapManager.h"
#include "tests/game/GameFixture.h"

namespace kivo::test {
namespace {

// A node's position is relative to its parent, so the parent does the conversion. A node without a
// parent is taken to be in world space already.
engine::Vec2 worldOf(const engine::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                             : node->getPosition();
}

// Looks through the direct children of the main layer and returns the first match. Null means that
// no celebration is running, which some tests rely on. The pointer is borrowed: the layer keeps
// the panel alive.
StepEndView* findStepEnd() {
    for (const auto& child : KivoMainLayer::getInstance()->getChildren()) {
        if (auto* view = dynamic_cast<StepEndView*>(child.get())) return view;
    }
    return nullptr;
}

// A full-window listener on the main layer that counts the touches reaching the screen.
struct ScreenProbe {
    // Grows by one for each touch that gets past whatever lies above the probe, so an unchanged
    // count means the touch was taken earlier.
    int began = 0;
    std::shared_ptr<engine::Node> node;

    // The node joins the main layer before the listener is registered, since the listener's
    // priority follows the node's place in the scene. The callback captures this probe by address,
    // so the probe must neither move nor die while touches are still being sent.
    void install(engine::App& app) {
        node = engine::Node::create();
        node->setContentSize(app.getWindowSize());
        KivoMainLayer::getInstance()->addChild(node);
        auto listener = engine::TouchListener::create();
        listener->setSwallowTouches(true);
        // The comma expression counts the touch and then returns true, which claims it.
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) { return ++began, true; };
        app.touchDispatcher().addListenerWithSceneGraphPriority(listener, node.get());
    }
};

// The default window is wider and taller than the 680 x 1024 design size, so positions here carry
// scales of 720 / 680 across and 1280 / 1024 = 1.25 up. Tests that want unscaled numbers pass
// another window.
class ButtonLayerTest : public GameFixture {
protected:
    explicit ButtonLayerTest(engine::Size window = {720, 1280}) : GameFixture(window) {}

    KivoButtonLayer* bar() { return KivoButtonLayer::getInstance(); }

    // Building the makeup screen wins trophy 3, whose celebration would hold up the next switch;
    // won in an earlier run, it holds up nothing.
    void makeUpTrophyWonBefore() {
        // Must run before launch(), which reads the saved progress. The commit is made by hand
        // because no frame has run yet to do it.
        app().settings().setBoolForKey("trophy3_open", true);
        app().settings().commit();
    }

    // Start-up, then straight to `scene` without the cover (the switch also drops the logo's), and
    // the column's fold done.
    void launchTo(CURRENTSCENE scene) {
        // The order matters: first the stored trophy, then the launch that reads it, then one
        // frame, and only then the switch.
        makeUpTrophyWonBefore();
        launch();
        frames(1);
        KivoScreenManager::getInstance()->changeScene(scene, false);
        // Half a second covers the 0.3 s move and the 0.1 s settle of the fold, so a test starts
        // with buttons at rest.
        advance(0.5);
    }

    // Sends a plain touch to where the node is at this moment, whether or not it is visible. A
    // button that is still moving would be tapped at a passing position, so callers let the column
    // come to rest first.
    void tapNode(const engine::Node* node) {
        engine::Vec2 p = worldOf(node);
        test().tap(p.x, p.y);
    }
};

TEST_F(ButtonLayerTest, EachScreenShowsItsButtons) {
    makeUpTrophyWonBefore();
    launch();
    // Building dress-up wins trophy 4; won before, no celebration stands in for the next switch.
    TrophyManager::getInstance()->onOpenTrophy(4);
    // Zero clears the pending trophy. Left pending, it would make the manager abandon the next
    // ordinary switch.
    TrophyManager::getInstance()->setNewOpenTrophy(0);
    KivoButtonLayer* layer = bar();
    frames(66);  // the logo is built
    EXPECT_FALSE(layer->isVisible()) << "logo";
    // 1.1 s plus 1.7 s is 2.8 s, just past the 2.7 s at which home is built.
    advance(1.7);  // home
    EXPECT_FALSE(layer->isVisible()) << "home";

    // The flags are the visibility expected right after the switch. For the last button, true
    // means that the switch left it showing, because the loop turns it on beforehand.
    struct Case {
        const char* name;
        CURRENTSCENE scene;
        bool next;
        bool last;
    };
    // The last button is never shown by the game; show it first so the table sees who hides it.
    const Case cases[] = {
        {"map", SCENE_MAP, false, false},
        {"makeup", SCENE_MAKEUP, true, false},
        {"map again", SCENE_MAP, false, false},
        {"show", SCENE_SHOW, true, true},
        {"dress", SCENE_DRESS, true, false},
        {"face care", SCENE_MASK, true, false},
        {"value 10", SCENE_STEP_WITHOUT_VIEW, true, false},
        {"trophy room", SCENE_TROPHY, true, true},
    };
    // The rows share one bar, so each starts from what the row before left behind. "map again"
    // depends on this: makeup has just shown the next button, and the map has to hide it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->getLastButton()->setVisible(true);
        // Without the cover the screen is built inside this call, so the bar can be checked with
        // no frame in between.
        KivoScreenManager::getInstance()->changeScene(c.scene, false);
        EXPECT_TRUE(layer->isVisible());
        EXPECT_EQ(layer->getNextButton()->isVisible(), c.next);
        EXPECT_EQ(layer->getLastButton()->isVisible(), c.last);
        EXPECT_TRUE(layer->getMapButton()->isVisible());
    }

    // Behind the cover the bar adapts when the new screen is built: on arriving at makeup from the
    // map, next is there at once.
    KivoScreenManager::getInstance()->changeScene(SCENE_MAP, false);
    KivoScreenManager::getInstance()->changeScene(SCENE_MAKEUP, true);
    // 65 frames are 1.083 s, one frame short of the build, so the bar still has to look as it did
    // on the map.
    frames(65);
    EXPECT_FALSE(layer->getNextButton()->isVisible());
    frames(1);  // 1.1 s
    EXPECT_TRUE(layer->getNextButton()->isVisible());
}

// Starts from the map, where the next button is hidden, so that showing it is a real change.
TEST_F(ButtonLayerTest, ShowingTheNextButtonSparklesAndChimes) {
    launchTo(SCENE_MAP);
    m_audio->clear();
    bar()->onNextVisible(true);
    EXPECT_TRUE(bar()->getNextButton()->isVisible());
    EXPECT_EQ(countEffect(*m_audio, "lingling.mp3"), 1u);
    size_t particles = 0;
    for (const auto& child : KivoEffectLayer::getInstance()->getChildren()) {
        if (auto* p = dynamic_cast<engine::ParticleSystem*>(child.get())) {
            ++particles;
            // The sparkle lives on the effect layer and the button in the bar, so the two are
            // compared in world coordinates, not by their local positions.
            EXPECT_EQ(p->getPosition(), worldOf(bar()->getNextButton()));
        }
    }
    EXPECT_EQ(particles, 1u);
    bar()->onNextVisible(false);
    EXPECT_FALSE(bar()->getNextButton()->isVisible());
    EXPECT_EQ(countEffect(*m_audio, "lingling.mp3"), 1u) << "hiding is silent";
}

// At 680 x 1024 both screen scales are 1, so one column step is the 100-pixel button plus the
// margin: 110, and the settings menu sits at (60, 1024 - 160).
class ButtonColumnTest : public ButtonLayerTest {
protected:
    ButtonColumnTest() : ButtonLayerTest({680, 1024}) {}
};

// Checks the layout in its four states: open or folded, with or without the map button. The map
// button's visibility decides how many rows count, and the two views below the column follow the
// last counted row.
TEST_F(ButtonColumnTest, ColumnPositionsOpenAndClosed) {
    launchTo(SCENE_MAKEUP);
    KivoButtonLayer* layer = bar();
    ASSERT_EQ(layer->getSetMenu()->getPosition(), engine::Vec2(60, 864));

    // Column positions are relative to the settings menu. Items that fold away are expected at its
    // origin, hidden.
    struct Item {
        engine::Vec2 position;
        bool visible;
    };
    struct Case {
        const char* name;
        bool open;
        bool map;
        Item home, collect, musicOn, save, common, mapButton;
        // The more-games view sits 130 below the last counted row and the mini-game view another
        // 130 below that. Open with the map, the last row is at -440, giving 570 and 700; without
        // it the last row is at -330, giving 460 and 590. Folded, the rows are -110 and 0, giving
        // 240 and 130 for the first view.
        engine::Vec2 moreGames, miniGame;  // in the layer's space
    };
    const Case cases[] = {
        {"open with map",
         true,
         true,
         {{110, 0}, true},
         {{220, 0}, true},
         {{0, -110}, true},
         {{0, -220}, true},
         {{0, -330}, true},
         {{0, -440}, true},
         {60, 864 - 570},
         {60, 864 - 700}},
        {"closed with map",
         false,
         true,
         {{0, 0}, false},
         {{110, 0}, true},
         {{0, 0}, false},
         {{0, 0}, false},
         {{0, 0}, false},
         {{0, -110}, true},
         {60, 864 - 240},
         {60, 864 - 370}},
        {"open without map",
         true,
         false,
         {{110, 0}, true},
         {{220, 0}, true},
         {{0, -110}, true},
         {{0, -220}, true},
         {{0, -330}, true},
         {{0, -440}, false},
         {60, 864 - 460},
         {60, 864 - 590}},
        {"closed without map",
         false,
         false,
         {{0, 0}, false},
         {{110, 0}, true},
         {{0, 0}, false},
         {{0, 0}, false},
         {{0, 0}, false},
         {{0, -110}, false},
         {60, 864 - 130},
         {60, 864 - 260}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before opening or folding, because the layout that follows depends on it.
        layer->getMapButton()->setVisible(c.map);
        if (c.open) {
            layer->onSetOn(layer->getSetOnButton());
        } else {
            layer->onSetOff(nullptr);
        }
        advance(0.5);  // a 0.3 s move and a 0.1 s settle
        // Positions are compared with a small tolerance because they result from a movement. The
        // rotation must be exactly zero, so a button that swings on its way has to end upright.
        auto expectItem = [](const char* what, engine::Node* node, const Item& item) {
            SCOPED_TRACE(what);
            EXPECT_NEAR(node->getPositionX(), item.position.x, 0.01f);
            EXPECT_NEAR(node->getPositionY(), item.position.y, 0.01f);
            EXPECT_EQ(node->getRotation(), 0.0f);
            EXPECT_EQ(node->isVisible(), item.visible);
        };
        expectItem("home", layer->getHomeButton(), c.home);
        expectItem("collect", layer->getCollectButton(), c.collect);
        expectItem("music on", layer->getMusicOnButton(), c.musicOn);
        expectItem("save", layer->getSaveButton(), c.save);
        expectItem("common", layer->getCommonButton(), c.common);
        expectItem("map", layer->getMapButton(), c.mapButton);
        // The music is on throughout this test, so this button stays hidden even when the column
        // is open.
        EXPECT_FALSE(layer->getMusicOffButton()->isVisible());
        EXPECT_NEAR(layer->getMoreGamesView()->getPositionX(), c.moreGames.x, 0.01f);
        EXPECT_NEAR(layer->getMoreGamesView()->getPositionY(), c.moreGames.y, 0.01f);
        EXPECT_NEAR(layer->getMiniGameView()->getPositionX(), c.miniGame.x, 0.01f);
        EXPECT_NEAR(layer->getMiniGameView()->getPositionY(), c.miniGame.y, 0.01f);
        // The open and close buttons take turns: exactly one of them shows once the column is at
        // rest.
        EXPECT_EQ(layer->getSetOnButton()->isVisible(), !c.open);
        EXPECT_EQ(layer->getSetOffButton()->isVisible(), c.open);
        EXPECT_EQ(layer->getIsColumnOpen(), c.open);
    }
}

// Looks into the middle of the unfolding, which the layout test skips. A real tap is used so that
// the click sound is checked as well.
TEST_F(ButtonColumnTest, OpeningSwingsTheSettingsButtonAndShowsTheCloseButtonAfterAMove) {
    launchTo(SCENE_MAKEUP);
    KivoButtonLayer* layer = bar();
    m_audio->clear();
    tapNode(layer->getSetOnButton());
    EXPECT_EQ(countEffect(*m_audio, "click_btn.mp3"), 1u);
    // Half of the 0.3 s move. The settings button is turned but still showing, and the column does
    // not count as open yet.
    frames(9);  // 0.15 s
    EXPECT_NEAR(layer->getSetOnButton()->getRotation(), 60.0f, 0.01f);
    EXPECT_FALSE(layer->getSetOffButton()->isVisible());
    EXPECT_FALSE(layer->getIsColumnOpen()) << "a tap beside the column is let through while it unfolds";
    frames(9);  // 0.3 s
    EXPECT_FALSE(layer->getSetOnButton()->isVisible());
    EXPECT_TRUE(layer->getSetOffButton()->isVisible());
    EXPECT_TRUE(layer->getHomeButton()->isVisible());
}

TEST_F(ButtonLayerTest, ATapBesideAnOpenColumnClosesItSilentlyAndGoesNoFurther) {
    launchTo(SCENE_MAKEUP);
    ScreenProbe probe;
    probe.install(app());
    KivoButtonLayer* layer = bar();

    // This first tap also proves that the probe works; without it, an unchanged count later on
    // would mean nothing.
    test().tap(400, 500);
    EXPECT_EQ(probe.began, 1) << "a closed bar lets the tap through";

    tapNode(layer->getSetOnButton());
    advance(0.5);
    ASSERT_TRUE(layer->getIsColumnOpen());
    m_audio->clear();
    test().tap(400, 500);
    EXPECT_EQ(probe.began, 1) << "the open column took the tap";
    EXPECT_EQ(countEffect(*m_audio, "click_btn.mp3"), 0u);
    advance(0.5);
    EXPECT_FALSE(layer->getIsColumnOpen());
    EXPECT_FALSE(layer->getHomeButton()->isVisible());
    EXPECT_TRUE(layer->getSetOnButton()->isVisible());
    // The tap that closed the column must not have triggered a screen switch either.
    EXPECT_EQ(KivoScreenManager::getInstance()->getCurrentScene(), SCENE_MAKEUP);

    // Once folded, the bar stops claiming taps beside it, so the count moves on to 2.
    test().tap(400, 500);
    EXPECT_EQ(probe.began, 2);
}

// The two music buttons share one place in the column, and the sound state picks which of them
// shows. The test turns the music off, folds and reopens the column, and checks that the choice
// survives before turning the music on again.
TEST_F(ButtonLayerTest, MusicOffThenOpeningTheColumnShowsOnlyTheMusicOffButton) {
    launch();
    advance(2.8);  // home starts the music
    KivoScreenManager::getInstance()->changeScene(SCENE_DRESS, false);
    KivoButtonLayer* layer = bar();
    ASSERT_TRUE(m_audio->musicPlaying());
    tapNode(layer->getSetOnButton());
    advance(0.5);
    tapNode(layer->getMusicOnButton());
    EXPECT_FALSE(KivoSoundManager::getInstance()->getIsMusicOn());
    EXPECT_TRUE(m_audio->musicPaused());
    EXPECT_FALSE(layer->getMusicOnButton()->isVisible());
    EXPECT_TRUE(layer->getMusicOffButton()->isVisible());

    test().tap(400, 500);  // fold the column
    advance(0.5);
    // Folding hides the music-off button too, so the reopening below has to choose it afresh.
    EXPECT_FALSE(layer->getMusicOffButton()->isVisible());
    layer->onSetOn(layer->getSetOnButton());
    advance(0.5);
    EXPECT_FALSE(layer->getMusicOnButton()->isVisible());
    EXPECT_TRUE(layer->getMusicOffButton()->isVisible());

    tapNode(layer->getMusicOffButton());
    EXPECT_TRUE(KivoSoundManager::getInstance()->getIsMusicOn());
    EXPECT_TRUE(m_audio->musicPlaying());
    EXPECT_TRUE(layer->getMusicOnButton()->isVisible());
    EXPECT_FALSE(layer->getMusicOffButton()->isVisible());
}

TEST_F(ButtonLayerTest, HomeAndMapButtonsSwitchAndFoldTheColumn) {
    struct Case {
        const char* name;
        // A pointer to the getter rather than to a button, so the button is fetched from the bar
        // when the row runs.
        engine::ImageButton* (KivoButtonLayer::*button)() const;
        int scene;
    };
    const Case cases[] = {{"home", &KivoButtonLayer::getHomeButton, SCENE_HOME},
                          {"map", &KivoButtonLayer::getMapButton, SCENE_MAP}};
    launchTo(SCENE_MAKEUP);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts again from makeup, because the row before has left the game on another
        // screen; at home the bar is not even visible.
        KivoScreenManager::getInstance()->changeScene(SCENE_MAKEUP, false);
        bar()->onSetOn(bar()->getSetOnButton());
        advance(0.5);
        m_audio->clear();
        tapNode((bar()->*c.button)());
        // Holds without a single frame passing: the current scene changes when the switch is asked
        // for, not when the new screen is built.
        EXPECT_EQ(KivoScreenManager::getInstance()->getCurrentScene(), c.scene);
        EXPECT_EQ(countEffect(*m_audio, "click_btn.mp3"), 1u);
        advance(0.5);
        EXPECT_FALSE(bar()->getIsColumnOpen());
    }
}

TEST_F(ButtonLayerTest, NextOnAPlainStepPlaysTheBalloonsAndReturnsToTheMap) {
    launchTo(SCENE_MAKEUP);
    KivoButtonLayer* layer = bar();
    // Taken before the tap and reused below to hit the same spot while the button is hidden.
    engine::Vec2 next = worldOf(layer->getNextButton());
    m_audio->clear();
    // The banner is hidden once per switch, so this host call serves as a switch counter.
    size_t switches = m_host.count("hideAdmobJNI");

    test().tap(next.x, next.y);
    EXPECT_FALSE(layer->getNextButton()->isVisible());
    EXPECT_EQ(countEffect(*m_audio, "click_btn.mp3"), 1u);
    EXPECT_EQ(countEffect(*m_audio, "hecai.mp3"), 2u) << "the bar and the panel each cheer";
    StepEndView* panel = findStepEnd();
    ASSERT_NE(panel, nullptr);

    // Eight balloons, in the pictures 1-4 twice, just below the bottom edge at x = W / 5 * k.
    const float scale = 2.0f * KivoScreenManager::getInstance()->getScreenSmallScale();
    std::vector<engine::Node*> balloons;
    for (const auto& child : panel->getChildren()) {
        if (child->getName() == "qiu") balloons.push_back(child.get());
    }
    ASSERT_EQ(balloons.size(), 8u);
    for (size_t i = 0; i < balloons.size(); ++i) {
        SCOPED_TRACE(i);
        // Index 5, for example, gives k = 2: picture common/qiu2.png at x = 720 / 5 * 2 = 288.
        int k = static_cast<int>(i % 4) + 1;
        EXPECT_EQ(balloons[i]->getPictureName(), "common/qiu" + std::to_string(k) + ".png");
        EXPECT_FLOAT_EQ(balloons[i]->getPositionX(), 720.0f / 5 * static_cast<float>(k));
        // Half the scaled height below zero puts a balloon's top edge on the window's bottom edge,
        // so it starts just out of sight.
        EXPECT_FLOAT_EQ(balloons[i]->getPositionY(), -balloons[i]->getContentSize().height * 0.5f * scale);
        EXPECT_FLOAT_EQ(balloons[i]->getScale(), scale);
    }
    advance(0.5);
    for (size_t i = 0; i < balloons.size(); ++i) {
        SCOPED_TRACE(i);
        float start = -balloons[i]->getContentSize().height * 0.5f * scale;
        // The second four are still at their start after 0.5 s because their wait is longer than
        // that.
        if (i < 4) {
            EXPECT_GT(balloons[i]->getPositionY(), start) << "rises at once";
        } else {
            EXPECT_FLOAT_EQ(balloons[i]->getPositionY(), start) << "waits 0.8 s";
        }
    }

    // Nothing can be tapped during the celebration, the next button least of all.
    m_audio->clear();
    test().tap(next.x, next.y);
    // Forced visible for one tap. A hidden button would refuse the tap anyway, which would say
    // nothing about the celebration blocking it.
    layer->getNextButton()->setVisible(true);
    test().tap(next.x, next.y);
    layer->getNextButton()->setVisible(false);
    EXPECT_EQ(countEffect(*m_audio, "click_btn.mp3"), 0u);

    // With the 0.5 s above this stops at 2.483 s, one frame before the switch is due.
    advance(2.0 - 1.0 / 60);
    EXPECT_EQ(KivoScreenManager::getInstance()->getCurrentScene(), SCENE_MAKEUP);
    frames(1);  // 2.5 s after the tap
    EXPECT_EQ(KivoScreenManager::getInstance()->getCurrentScene(), SCENE_MAP);
    // Longer than the 1.1 s a covered switch needs to build its screen, so a second switch set off
    // by the extra taps would show in the count.
    advance(1.3);
    EXPECT_EQ(m_host.count("hideAdmobJNI"), switches + 1) << "exactly one switch";
}

// On these two screens the bar only clicks and hides the button. It starts no celebration, leaves
// the screen unchanged and opens no map step.
TEST_F(ButtonLayerTest, NextOnTheBurnAndSprainScreensIsLeftToTheScreen) {
    for (CURRENTSCENE scene : {SCENE_SCALD, SCENE_SPRAIN}) {
        SCOPED_TRACE(scene);
        // A fresh game for each screen, so the second round inherits nothing from the first.
        GameFixture::boot();
        launchTo(scene);
        bar()->onNextVisible(true);
        m_audio->clear();
        tapNode(bar()->getNextButton());
        EXPECT_FALSE(bar()->getNextButton()->isVisible());
        EXPECT_EQ(countEffect(*m_audio, "click_btn.mp3"), 1u);
        EXPECT_EQ(countEffect(*m_audio, "hecai.mp3"), 0u);
        EXPECT_EQ(findStepEnd(), nullptr);
        // Longer than the 2.5 s after which a plain step would have switched to the map.
        advance(3.0);
        EXPECT_EQ(KivoScreenManager::getInstance()->getCurrentScene(), scene);
        EXPECT_FALSE(MapManager::getInstance()->getMap(scene == SCENE_SCALD ? 2 : 3).open);
    }
}

TEST_F(ButtonLayerTest, NextOpensTheFollowingMapStepAndACardAndSaves) {
    launchTo(SCENE_MAKEUP);
    // Makes sure the step starts closed, so that finding it open below is the work of the tap.
    ASSERT_FALSE(MapManager::getInstance()->getMap(4).open);
    tapNode(bar()->getNextButton());
    EXPECT_TRUE(MapManager::getInstance()->getMap(4).open);
    EXPECT_EQ(MapManager::getInstance()->getNewOpenMap(), 4);
    EXPECT_TRUE(CollectionManager::getInstance()->getCollect(1).open);
    EXPECT_FALSE(CollectionManager::getInstance()->getCollect(2).open);
    frames(1);  // the store commits at the end of the frame
    EXPECT_TRUE(app().settings().getBoolForKey("map4_open"));
    EXPECT_TRUE(app().settings().getBoolForKey("collection1_open"));
}

// Covers both ways back: from the show to dress-up and from dress-up to makeup. Trophy 3 is not
// prepared here because makeup is only ever the destination, with no further switch after it.
TEST_F(ButtonLayerTest, TheLastButtonReturnsToTheStepBefore) {
    struct Case {
        CURRENTSCENE from;
        CURRENTSCENE to;
    };
    for (const Case& c : {Case{SCENE_SHOW, SCENE_DRESS}, Case{SCENE_DRESS, SCENE_MAKEUP}}) {
        SCOPED_TRACE(c.from);
        GameFixture::boot();
        launch();
        // Trophy 4 (dress-up) won before: going back is a plain switch.
        TrophyManager::getInstance()->onOpenTrophy(4);
        TrophyManager::getInstance()->setNewOpenTrophy(0);
        frames(1);
        KivoScreenManager::getInstance()->changeScene(c.from, false);
        advance(0.5);
        // Shown by hand, since the game itself does not show this button.
        bar()->onLastVisible(true);
        tapNode(bar()->getLastButton());
        EXPECT_FALSE(bar()->getLastButton()->isVisible());
        EXPECT_FALSE(bar()->getNextButton()->isVisible());
        // Going back runs through the same celebration panel as going on, and the switch comes 2.5
        // s after the tap.
        EXPECT_NE(findStepEnd(), nullptr);
        advance(2.5);
        EXPECT_EQ(KivoScreenManager::getInstance()->getCurrentScene(), c.to);
        EXPECT_FALSE(CollectionManager::getInstance()->getCollect(1).open) << "going back earns nothing";
    }
}

TEST_F(ButtonLayerTest, CollectionButtonLetsBalloonsRiseOverTheBar) {
    launchTo(SCENE_MAKEUP);
    m_audio->clear();
    // The column can stay folded here: this button remains visible beside the settings button.
    tapNode(bar()->getCollectButton());
    EXPECT_EQ(countEffect(*m_audio, "click_btn.mp3"), 1u);
    EXPECT_EQ(countEffect(*m_audio, "hecai.mp3"), 1u);
    EXPECT_EQ(KivoUiLayer::getInstance()->getChildrenCount(), 1u) << "the album";
    KivoUiLayer::getInstance()->removeAllChildren();  // not under test here
    size_t balloons = 0;
    // Adds one for each child with the balloons' name, as the comparison counts as 0 or 1.
    for (const auto& child : bar()->getChildren()) balloons += child->getName() == "qiu";
    EXPECT_EQ(balloons, 8u);
    advance(3.7 + 1.0 / 60);  // the slowest balloon: a 0.8 s wait and a 2.9 s rise
    balloons = 0;
    for (const auto& child : bar()->getChildren()) balloons += child->getName() == "qiu";
    EXPECT_EQ(balloons, 0u);
}

TEST_F(ButtonLayerTest, CommonButtonAsksTheHostAndPulses) {
    launchTo(SCENE_MAKEUP);
    tapNode(bar()->getSetOnButton());
    advance(0.5);
    engine::ImageButton* common = bar()->getCommonButton();
    // Read before the first tap, while the button is certainly at rest.
    const float rest = common->getScale();
    tapNode(common);
    EXPECT_EQ(m_host.count("showCommon"), 1u);
    frames(12);  // 0.2 s
    EXPECT_NEAR(common->getScale(), rest * 1.2f, 1e-4f);
    // At this moment the button is at 1.2 times its size. If the second pulse took that as its
    // base, the button would end 1.2 times too large; 24 frames, or 0.4 s, must bring it back to
    // the resting scale.
    tapNode(common);  // a second tap mid-pulse starts from the resting scale again
    frames(24);
    EXPECT_NEAR(common->getScale(), rest, 1e-4f);
    EXPECT_EQ(m_host.count("showCommon"), 2u);
}

TEST_F(ButtonLayerTest, TheStepButtonsSitInTheTopRightCornerAndPulse) {
    launchTo(SCENE_MAKEUP);
    // Distances across use the width scale: 60 becomes 63.5, so the next button sits at about x =
    // 656.5. Distances down from the top use 1.25: 160 becomes 200, which gives y = 1080.
    const float small = 720.0f / 680.0f;
    engine::ImageButton* next = bar()->getNextButton();
    engine::ImageButton* last = bar()->getLastButton();
    EXPECT_NEAR(next->getPositionX(), 720 - 60 * small, 0.01f);
    EXPECT_NEAR(last->getPositionX(), 720 - 160 * small, 0.01f);
    EXPECT_NEAR(next->getPositionY(), 1280 - 160 * 1.25f, 0.01f);
    EXPECT_NEAR(bar()->getSetMenu()->getPositionX(), 60 * small, 0.01f);
    // The pulse is endless: 1.5 s down to 0.9 times, 1.5 s back, so any 3 s see both ends.
    for (int round = 0; round < 2; ++round) {
        float lowest = next->getScale(), highest = next->getScale();
        for (int i = 0; i < 180; ++i) {
            frames(1);
            lowest = std::min(lowest, next->getScale());
            highest = std::max(highest, next->getScale());
        }
        EXPECT_NEAR(lowest, small * 0.9f, 1e-3f);
        EXPECT_NEAR(highest, small, 1e-3f);
    }
}

}  // namespace
}  // namespace kivo::test
