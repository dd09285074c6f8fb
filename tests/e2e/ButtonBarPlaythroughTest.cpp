/*
 * Plays the bar's buttons over the map: the collection button with its album, and the folding
 * settings column with its music switch. The scripts check what is on screen, then the tests ask
 * the managers and the recorded audio whether the game's state agrees. Both tests also tap a map
 * step that must not react and confirm that the map is still the current scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/RecordingAudio.h"
#include "game/core/KivoScreenManager.h"
#include "game/fx/KivoSoundManager.h"
#include "tests/e2e/PlaythroughFixture.h"

namespace kivo::test {
namespace {

using ButtonBarPlaythrough = Playthrough;

// Counts effects whose path ends with the name, whatever folder they are in.
size_t played(const engine::RecordingAudio& audio, const std::string& name) {
    size_t n = 0;
    for (const std::string& path : audio.effectsPlayed()) {
        // A path shorter than the name must be ruled out first, as the subtraction would wrap
        // around.
        n += path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0;
    }
    return n;
}

TEST_F(ButtonBarPlaythrough, AlbumOpensFromTheCollectionButtonShowsACardAndCloses) {
    // One card was won in an earlier run.
    launch([](engine::SettingsStore& saved) { saved.setBoolForKey("collection1_open", true); });
    ASSERT_TRUE(play(kLaunchToMap));
    // The wait of 1 s after the tap on the step matters: a step starts its switch 0.7 s after the
    // tap, so an earlier check for the loading cover would pass even if the tap had got through
    // the album.
    ASSERT_TRUE(play(R"(
        tap mainbtn_collect
        wait 0.1
        # The album: eleven cards, the won one face up, the others showing their back.
        expect collection/card count 11
        expect collection/card[1] picture collect/card_1.png
        expect collection/card[2] picture collect/card_0.png
        expect collection/card[11] picture collect/card_0.png
        # Balloons rise over the bar while it opens.
        expect qiu count 8
        # The album is modal: a step button under it does not start its screen.
        tap ditu/step/step[1]
        wait 1
        expect loading_cover count 0
        # A closed card does not react.
        tap collection/card[2]
        wait 0.2
        expect selectView count 0
        # The won card comes forward enlarged ...
        tap collection/card[1]
        wait 0.6
        expect collection/selectView count 1
        expect collection/selectView position [340, 440]
        expect collection/selectView scale [0.6, 0.6]
        expect collection/card[1] visible false
        expect collection/huiceng count 1
        # ... and any tap sends it back to its place.
        tap 170 100
        wait 1.1
        expect selectView count 0
        expect huiceng count 0
        expect collection/card[1] visible true
        tap collection/close
        wait 0.1
        expect collection count 0
    )"));
    EXPECT_EQ(KivoScreenManager::getInstance()->getCurrentScene(), SCENE_MAP);
    // Exactly one play is expected, although cards were tapped twice and the enlarged one was sent
    // back by a third tap.
    EXPECT_EQ(played(audio(), "hecai.mp3"), 1u);
}

TEST_F(ButtonBarPlaythrough, MusicSwitchesOffAndOnFromTheOpenedColumn) {
    launch();
    ASSERT_TRUE(play(kLaunchToMap));
    ASSERT_TRUE(play(R"(
        # Folded, the column shows no music button.
        expect mainbtn_music_on visible false
        expect mainbtn_music_off visible false
        tap mainbtn_set_on
        wait 0.4
        expect mainbtn_set_off visible true
        expect mainbtn_music_on visible true
        expect mainbtn_music_off visible false
        tap mainbtn_music_on
        expect mainbtn_music_on visible false
        expect mainbtn_music_off visible true
    )"));
    // The setting and the player are checked separately, since either could change without the
    // other. The music must be paused here, and play again after the switch back.
    EXPECT_FALSE(KivoSoundManager::getInstance()->getIsMusicOn());
    EXPECT_TRUE(audio().musicPaused());

    // Folding hides both music buttons, so reopening has to pick the right one from the saved
    // choice and not from what was visible before. The 1 s wait again outlasts the 0.7 s a chosen
    // step would need to start.
    ASSERT_TRUE(play(R"(
        # A tap beside the buttons folds the open column; the step under it is not chosen.
        tap ditu/step/step[2]
        wait 1
        expect mainbtn_set_off visible false
        expect mainbtn_music_off visible false
        expect loading_cover count 0
        # Opened again with the music off, the column shows the off button only.
        tap mainbtn_set_on
        wait 0.4
        expect mainbtn_music_on visible false
        expect mainbtn_music_off visible true
        tap mainbtn_music_off
        expect mainbtn_music_on visible true
        expect mainbtn_music_off visible false
    )"));
    EXPECT_EQ(KivoScreenManager::getInstance()->getCurrentScene(), SCENE_MAP);
    EXPECT_TRUE(KivoSoundManager::getInstance()->getIsMusicOn());
    EXPECT_TRUE(audio().musicPlaying());
    // Looks for the track anywhere in the path, so a leading folder does not matter; the
    // background track must be the one playing again.
    EXPECT_NE(audio().musicPath().find("sound/bg.mp3"), std::string::npos);
}

}  // namespace
}  // namespace kivo::test
