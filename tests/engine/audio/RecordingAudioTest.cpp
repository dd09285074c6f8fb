/*
 * Checks the log that RecordingAudio keeps of the requests made to it, its list of looping
 * effects, and its use as a wrapper around another engine. Events are compared as text lines, so a
 * failure shows the whole sequence. Effect ids link the calls: the recorder numbers plays from 1,
 * uses the number to match later stops and, when it wraps an engine, translates it to the id that
 * engine gave.
 */
#include "engine/audio/RecordingAudio.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

using Kind = RecordingAudio::EventKind;

// Writes out every field the tests compare; those a request does not use show up as '' or 0, as in
// EffectStop '' loop=0 id=2.
std::string describe(const RecordingAudio::Event& e) {
    return std::string(eventKindName(e.kind)) + " '" + e.path + "' loop=" + (e.loop ? "1" : "0") +
           " id=" + std::to_string(e.id);
}

std::vector<std::string> describeAll(const std::vector<RecordingAudio::Event>& events) {
    std::vector<std::string> out;
    out.reserve(events.size());
    for (const auto& e : events) out.push_back(describe(e));
    return out;
}

TEST(RecordingAudioTest, RecordsEveryRequestWithIdsOfItsOwn) {
    RecordingAudio audio;
    audio.preloadEffect("/s/shua.mp3");
    audio.preloadBackgroundMusic("/s/bg.mp3");
    // Preloads take no id, so the first play gets 1.
    const unsigned once = audio.playEffect("/s/click_btn.mp3");
    const unsigned brush1 = audio.playEffect("/s/shua.mp3", true);
    const unsigned brush2 = audio.playEffect("/s/shua.mp3", true);
    audio.stopEffect(brush1);
    audio.stopEffect(999);  // never issued: recorded, otherwise harmless
    audio.playBackgroundMusic("/s/bg.mp3", true);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.stopAllEffects();
    audio.stopBackgroundMusic();

    EXPECT_EQ(once, 1u);
    EXPECT_EQ(brush1, 2u);
    EXPECT_EQ(brush2, 3u);
    const std::vector<std::string> expected{
        "EffectPreload '/s/shua.mp3' loop=0 id=0",
        "MusicPreload '/s/bg.mp3' loop=0 id=0",
        "EffectPlay '/s/click_btn.mp3' loop=0 id=1",
        "EffectPlay '/s/shua.mp3' loop=1 id=2",
        "EffectPlay '/s/shua.mp3' loop=1 id=3",
        "EffectStop '' loop=0 id=2",
        "EffectStop '' loop=0 id=999",
        "MusicPlay '/s/bg.mp3' loop=1 id=0",
        "MusicPause '' loop=0 id=0",
        "MusicResume '' loop=0 id=0",
        "EffectPauseAll '' loop=0 id=0",
        "EffectResumeAll '' loop=0 id=0",
        "EffectStopAll '' loop=0 id=0",
        "MusicStop '' loop=0 id=0",
    };
    EXPECT_EQ(describeAll(audio.events()), expected);
    // Lists plays only, in order and with repeats; the preload of shua.mp3 does not add an entry.
    EXPECT_EQ(audio.effectsPlayed(),
              (std::vector<std::string>{"/s/click_btn.mp3", "/s/shua.mp3", "/s/shua.mp3"}));
    EXPECT_EQ(audio.count(Kind::EffectStop), 2u);

    // Clearing forgets the log, not the ids already handed out.
    audio.clear();
    EXPECT_TRUE(audio.events().empty());
    EXPECT_EQ(audio.playEffect("/s/tumo.mp3"), 4u);
}

TEST(RecordingAudioTest, TracksLoopingEffectsUntilTheyAreStopped) {
    RecordingAudio audio;
    const unsigned first = audio.playEffect("/s/shua.mp3", true);
    audio.playEffect("/s/click_btn.mp3");  // one-shots end by themselves and are never listed
    const unsigned second = audio.playEffect("/s/shua.mp3", true);
    audio.playEffect("/s/jiandao.mp3", true);
    // The same path appears twice because two separate plays are running; the list follows the
    // order they began in.
    EXPECT_EQ(audio.loopingEffects(),
              (std::vector<std::string>{"/s/shua.mp3", "/s/shua.mp3", "/s/jiandao.mp3"}));

    // Stopping goes by id, so one of the two equal paths remains.
    audio.stopEffect(first);
    audio.stopEffect(first);  // a second stop of the same id changes nothing
    EXPECT_EQ(audio.loopingEffects(), (std::vector<std::string>{"/s/shua.mp3", "/s/jiandao.mp3"}));

    audio.stopAllEffects();
    EXPECT_TRUE(audio.loopingEffects().empty());
    audio.stopEffect(second);  // already gone with stop-all
    EXPECT_TRUE(audio.loopingEffects().empty());
}

TEST(RecordingAudioTest, PassesRequestsOnAndMapsItsIdsToTheWrappedEngine) {
    auto innerOwner = std::make_unique<RecordingAudio>();
    // The plain pointer is taken before ownership moves to outer, so the test can still read the
    // inner log afterwards.
    RecordingAudio* inner = innerOwner.get();
    for (int i = 0; i < 5; ++i) inner->playEffect("/s/earlier.mp3");  // inner ids now start at 6
    // Empties the inner log so that only forwarded requests show below; the id counter is kept.
    inner->clear();
    RecordingAudio outer(std::move(innerOwner));

    const unsigned id = outer.playEffect("/s/shua.mp3", true);
    outer.playBackgroundMusic("/s/bg.mp3", true);
    outer.pauseBackgroundMusic();
    outer.stopEffect(id);
    outer.stopEffect(id);  // the wrapped engine hears about a stop once
    outer.stopEffect(77);  // unknown here: not passed on

    EXPECT_EQ(id, 1u);
    // The inner engine answered outer id 1 with its own 6, so the stop arrives with 6. The second
    // stop and the unknown 77 leave no trace.
    const std::vector<std::string> expected{
        "EffectPlay '/s/shua.mp3' loop=1 id=6",
        "MusicPlay '/s/bg.mp3' loop=1 id=0",
        "MusicPause '' loop=0 id=0",
        "EffectStop '' loop=0 id=6",
    };
    EXPECT_EQ(describeAll(inner->events()), expected);
    EXPECT_TRUE(inner->musicPaused());
    EXPECT_EQ(outer.inner(), inner);
}

}  // namespace
}  // namespace engine
