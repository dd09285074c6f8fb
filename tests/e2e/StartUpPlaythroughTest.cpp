/*
 * Plays the game from launch to the map by feeding text scripts of waits, taps and expectations to
 * the running game, and checks scene, audio and button bar between them. The scripts share one
 * clock: each wait counts on from the one before, so changing one shifts everything after it. Each
 * script sits in an ASSERT_TRUE, which ends the test at a failed step, because the later ones need
 * the screen it leaves behind.
 */
#include <gtest/gtest.h>

#include "game/app/KivoButtonLayer.h"
#include "game/app/LogoView.h"
#include "game/core/KivoMainLayer.h"
#include "game/core/KivoScreenManager.h"
#include "tests/e2e/PlaythroughFixture.h"

namespace kivo::test {
namespace {

using StartUpPlaythrough = Playthrough;

TEST_F(StartUpPlaythrough, LaunchShowsTheLogoThenHomeWithMusicThenStartLeadsToTheMap) {
    launch();
    KivoScreenManager* screens = KivoScreenManager::getInstance();
    ASSERT_TRUE(play(R"(
        # The logo is built behind the first cover 1.1 s after launch; the cover goes at 1.2 s.
        wait 1.2
        expect loading_cover count 0
    )"));
    EXPECT_EQ(screens->getCurrentScene(), SCENE_LOGO);
    // The cast gives null for a missing node as well as for another view type, so this covers
    // both.
    EXPECT_NE(dynamic_cast<LogoView*>(KivoMainLayer::getInstance()->getUINode()), nullptr);
    EXPECT_TRUE(audio().musicPath().empty());

    // The clock stands at 1.2 s here: 0.45 more makes 1.65 s, with the cover up, and 1.15 more
    // makes 2.8 s.
    ASSERT_TRUE(play(R"(
        # Half a second of logo, then the switch to home: built at 2.7 s, uncovered at 2.8 s.
        wait 0.45
        expect loading_cover count 1
        wait 1.15
        expect loading_cover count 0
        expect kaichang count 1
        # The title waits 900 above its place; the girl in the middle starts from nothing.
        expect kaichang/title position [340, 1730]
        expect kaichang/girl scale [0, 0]
        # No banner on the logo, one from home on; the first arrival shows no interstitial.
        expect host/banner count 1
        expect host/interstitial count 0
    )"));
    EXPECT_EQ(screens->getCurrentScene(), SCENE_HOME);
    EXPECT_NE(audio().musicPath().find("sound/bg.mp3"), std::string::npos);
    EXPECT_TRUE(audio().musicPlaying());
    EXPECT_FALSE(KivoButtonLayer::getInstance()->isVisible());

    // Home was built at 2.7 s and this script starts at 2.8 s. Its waits reach 5.7 s for the title
    // and 7.0 s for the start button, which begins to grow at 6.7 s.
    ASSERT_TRUE(play(R"(
        # Start has not grown in yet (scale 0): a tap on it does nothing.
        tap kaichang/start
        # The hidden bar takes no tap either: its album stays shut.
        tap mainbtn_collect
        wait 0.3
        expect loading_cover count 0
        expect collection count 0
        # The title has dropped onto its place and the girls have run in.
        wait 2.6
        expect kaichang/title position [340, 830]
        expect kaichang/girl scale [1, 1]
        # Start grows in from 4 s after home was built; two quick taps make one switch to the map.
        wait 1.3
        tap kaichang/start
        tap kaichang/start
        wait 0.3
        expect loading_cover count 1
        wait 1.2
        expect loading_cover count 0
        expect ditu/step/step count 7
        expect ditu/jiangbei count 1
        # On the map the bar shows its settings, album and map buttons, but no next or last.
        expect mainbtn_set_on visible true
        expect mainbtn_collect visible true
        expect mainbtn_map visible true
        expect mainbtn_next visible false
        expect mainbtn_last visible false
        expect host/interstitial count 0
    )"));
    EXPECT_EQ(screens->getCurrentScene(), SCENE_MAP);
    EXPECT_TRUE(KivoButtonLayer::getInstance()->isVisible());
    // The count covers the whole run, so the switch to the map must not start the music a second
    // time.
    EXPECT_EQ(audio().count(engine::RecordingAudio::EventKind::MusicPlay), 1u);
}

}  // namespace
}  // namespace kivo::test
