/*
 * Checks the ways out of the map and back, each test on its own launched game. One goes to the
 * trophy room, back to the map and on to the home screen; the other goes through the step buttons
 * in turn. Scripts drive the taps and waits, and the screen manager is asked which scene is
 * current.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/RecordingAudio.h"
#include "game/core/KivoScreenManager.h"
#include "game/rewards/TrophyManager.h"
#include "tests/e2e/PlaythroughFixture.h"

namespace kivo::test {
namespace {

using MapPlaythrough = Playthrough;

TEST_F(MapPlaythrough, TrophyRoomThenBackToTheMapThenHomeWithAnInterstitial) {
    launch();
    ASSERT_TRUE(play(kLaunchToMap));
    // The waits straddle the 0.7 s delay: 0.3 + 0.3 = 0.6 s after the tap there is no cover yet,
    // at 0.8 s it is up, and at 1.9 s it has gone. The trophies found then show that the first tap
    // was carried out, not the one on step 1.
    ASSERT_TRUE(play(R"(
        tap ditu/jiangbei
        # The choice is carried out 0.7 s after the tap; a second tap meanwhile is refused.
        wait 0.3
        tap ditu/step/step[1]
        wait 0.3
        expect loading_cover count 0
        wait 0.2
        expect loading_cover count 1
        wait 1.1
        expect loading_cover count 0
        # Nothing won yet: every trophy shows its grey placeholder.
        expect jiangbei/jiangbei count 6
        expect jiangbei/jiangbei[1] visible false
        expect jiangbei/jiangbeihui[1] visible true
        expect jiangbei/jiangbeihui[6] visible true
        expect move_head count 0
        # The trophy room opens with an interstitial; it takes every tap until closed.
        expect host/interstitial count 1
        tap mainbtn_map
        wait 0.3
        expect loading_cover count 0
        host close
        expect host/interstitial count 0
        tap mainbtn_map
        wait 1.3
        expect ditu/step/step count 7
        expect host/interstitial count 0
        # Home is in the opened column, where the album button was.
        tap mainbtn_set_on
        wait 0.4
        expect mainbtn_home visible true
        tap mainbtn_home
        wait 1.3
        expect kaichang count 1
        expect ditu count 0
        # A second arrival at home shows an interstitial instead of starting the music again.
        expect host/interstitial count 1
        expect host/interstitial/title text "Interstitial ad"
    )"));
    EXPECT_EQ(KivoScreenManager::getInstance()->getCurrentScene(), SCENE_HOME);
    // Home was reached twice, at launch and at the end, yet the music was started once.
    EXPECT_EQ(audio().count(engine::RecordingAudio::EventKind::MusicPlay), 1u);
    EXPECT_TRUE(audio().musicPlaying());
    // Visiting the room wins nothing.
    EXPECT_FALSE(TrophyManager::getInstance()->getTrophy(1).open);
}

TEST_F(MapPlaythrough, EveryStepButtonStartsItsScreen) {
    // Building the makeup and dress-up screens wins trophies 3 and 4; with them won before, no
    // celebration stands between a step and the way back to the map.
    launch([](engine::SettingsStore& saved) {
        // The fixture commits these before it starts the game, so the game finds them as saved
        // progress.
        saved.setBoolForKey("trophy3_open", true);
        saved.setBoolForKey("trophy4_open", true);
    });
    ASSERT_TRUE(play(kLaunchToMap));
    struct Case {
        int tag;
        int scene;
    };
    // Tags 5 and 7 share a scene, so the scene alone does not tell which button was tapped.
    const Case cases[] = {
        {1, SCENE_SCALD}, {2, SCENE_SPRAIN}, {3, SCENE_MAKEUP}, {4, SCENE_DRESS},
        {5, SCENE_SHOW},  {6, SCENE_MASK},   {7, SCENE_SHOW},
    };
    // All cases run in one game, so each pass has to end on the map with its interstitial closed,
    // or the next tap would miss its button.
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.tag));
        const std::string step = "ditu/step/step[" + std::to_string(c.tag) + "]";
        ASSERT_TRUE(play("tap " + step + "\nwait 0.6"));
        EXPECT_EQ(KivoScreenManager::getInstance()->getCurrentScene(), SCENE_MAP);
        // 0.6 s after the tap the map is still current; at 0.8 s the cover is up and the manager
        // already names the new scene, before the cover has gone.
        ASSERT_TRUE(play("wait 0.2\nexpect loading_cover count 1"));
        EXPECT_EQ(KivoScreenManager::getInstance()->getCurrentScene(), c.scene);
        // Every step opens with an interstitial over its screen; the bar's map button leads back.
        ASSERT_TRUE(play(R"(
            wait 1.1
            expect loading_cover count 0
            expect host/interstitial count 1
            host close
            expect mainbtn_map visible true
            tap mainbtn_map
            wait 1.3
            expect ditu/step/step count 7
        )"));
    }
}

}  // namespace
}  // namespace kivo::test
