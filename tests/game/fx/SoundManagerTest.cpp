/*
 * Checks how the sound manager keeps its list of running loops and how the music switch gates
 * loops, one-shot effects and the pause around a rewarded video. Tests call the manager or the SDK
 * manager and then read the events that the recording audio of the fixture has collected. The
 * manager keeps its state within a test, so the looped tests set the switch again and clear the
 * recording before each row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/RecordingAudio.h"
#include "game/fx/KivoSoundManager.h"
#include "game/host/KivoSDKManager.h"
#include "tests/game/GameFixture.h"

namespace kivo::test {
namespace {

using Kind = engine::RecordingAudio::EventKind;

class SoundManagerTest : public GameFixture {
protected:
    std::vector<std::string> loopNames() const {
        std::vector<std::string> names;
        // An entry pairs the file name with the id of the playing sound. The names are returned in
        // list order, which the rows below compare too.
        for (const auto& e : KivoSoundManager::getInstance()->getLoopList()) names.push_back(e.first);
        return names;
    }
};

TEST_F(SoundManagerTest, LoopList) {
    struct Case {
        const char* name;
        bool musicOn;
        std::vector<std::string> starts;
        std::vector<std::string> stops;
        bool stopAllEffectsBetween;
        std::vector<std::string> left;
        size_t stopsHeard;
    };
    // In the second row the list is shua, tumo, shua; stopping shua removes the first entry, so
    // tumo, shua are left and one stop is heard.
    const std::vector<Case> cases = {
        {"a loop starts and stops by name", true, {"shua.mp3"}, {"shua.mp3"}, false, {}, 1},
        {"two of the same stop oldest first",
         true,
         {"shua.mp3", "tumo.mp3", "shua.mp3"},
         {"shua.mp3"},
         false,
         {"tumo.mp3", "shua.mp3"},
         1},
        {"music off adds nothing and stopping does nothing", false, {"shua.mp3"}, {"shua.mp3"}, false, {}, 0},
        {"an unknown name does nothing", true, {"shua.mp3"}, {"tumo.mp3"}, false, {"shua.mp3"}, 0},
        {"stop-all keeps the list", true, {"shua.mp3"}, {}, true, {"shua.mp3"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KivoSoundManager* sound = KivoSoundManager::getInstance();
        // Empties the list first, because some rows leave a loop behind: the row with the unknown
        // name ends with one shua.mp3, and the row after it expects just its own.
        sound->onStopAllLoopEffect();
        if (c.musicOn)
            sound->onPlaySound();
        else
            sound->onStopSound();
        m_audio->clear();
        for (const auto& f : c.starts) sound->onPlayLoopEffect(f);
        // This silences the effects without touching the list, and it is not recorded as a stop of
        // a single effect.
        if (c.stopAllEffectsBetween) sound->onStopAllEffect();
        for (const auto& f : c.stops) sound->onStopLoopEffect(f);
        EXPECT_EQ(loopNames(), c.left);
        EXPECT_EQ(m_audio->count(Kind::EffectStop), c.stopsHeard);
        EXPECT_EQ(m_audio->count(Kind::EffectPlay), c.musicOn ? c.starts.size() : 0u);
    }
}

TEST_F(SoundManagerTest, TheOlderOfTwoEqualLoopsIsStoppedFirst) {
    KivoSoundManager* sound = KivoSoundManager::getInstance();
    sound->onPlayLoopEffect("shua.mp3");
    // Names cannot tell two equal loops apart, so the id is taken while the first is alone in the
    // list.
    unsigned first = sound->getLoopList()[0].second;
    sound->onPlayLoopEffect("shua.mp3");
    sound->onStopLoopEffect("shua.mp3");
    ASSERT_EQ(m_audio->events().back().kind, Kind::EffectStop);
    EXPECT_EQ(m_audio->events().back().id, first);
}

TEST_F(SoundManagerTest, MusicSwitchAndRewardedVideo) {
    struct Case {
        bool musicOn;
        size_t pauses;
        size_t resumes;
    };
    for (Case c : {Case{true, 1, 1}, Case{false, 0, 0}}) {
        SCOPED_TRACE(c.musicOn);
        KivoSoundManager* sound = KivoSoundManager::getInstance();
        if (c.musicOn)
            sound->onPlaySound();
        else
            sound->onStopSound();
        // Clearing after the switch keeps events caused by the switch itself out of the pause and
        // resume counts.
        m_audio->clear();
        KivoSDKManager::getInstance()->showRewardVideo();
        KivoSDKManager::getInstance()->onRewardVideoClose();
        EXPECT_EQ(m_audio->count(Kind::MusicPause), c.pauses);
        EXPECT_EQ(m_audio->count(Kind::MusicResume), c.resumes);
    }
}

TEST_F(SoundManagerTest, OneShotEffectsOnlyWithMusicOn) {
    KivoSoundManager* sound = KivoSoundManager::getInstance();
    sound->onStopSound();
    sound->onPlayEffect("click_btn.mp3");
    sound->onPlaySound();
    sound->onPlayEffect("click_btn.mp3");
    // The recording holds both attempts, so a count of one means that the play with music off was
    // dropped, not put off until the music came on.
    EXPECT_EQ(m_audio->count(Kind::EffectPlay), 1u);
}

}  // namespace
}  // namespace kivo::test
