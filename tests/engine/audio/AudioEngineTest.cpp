/*
 * Checks which engine AudioEngine::create hands out, and that the silent, recording and SDL
 * engines answer alike on whether music is playing. One SDL engine holds the device at a time, so
 * the order in which engines are created and destroyed decides the outcome of the first test. The
 * second runs one table of requests through each engine, which lets code tested on a silent or
 * recording engine expect the same answers as from real playback.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/RecordingAudio.h"
#include "engine/audio/SdlAudioEngine.h"
#include "engine/audio/SilentAudio.h"
#include "tests/engine/audio/TestSounds.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

using kivo::test::TempFolder;

TEST(AudioEngineTest, CreateFallsBackToSilenceWhenMutedOrTheDeviceIsTaken) {
    testing_audio::useDummyAudioDriver();
    // Stays alive while the next engine opens, so this also shows that a muted engine does not
    // take the device.
    auto muted = AudioEngine::create(true);
    EXPECT_NE(dynamic_cast<SilentAudio*>(muted.get()), nullptr);

    auto first = AudioEngine::create(false);
    ASSERT_NE(dynamic_cast<SdlAudioEngine*>(first.get()), nullptr) << "the dummy driver should open";

    // Only this call is captured: falling back must leave exactly one log line and still return an
    // engine rather than null.
    testing::internal::CaptureStderr();
    auto second = AudioEngine::create(false);
    const auto lines = kivo::test::logLines(testing::internal::GetCapturedStderr());
    EXPECT_NE(dynamic_cast<SilentAudio*>(second.get()), nullptr);
    EXPECT_EQ(lines.size(), 1u);

    // The device is free again once its owner has gone.
    first.reset();
    auto third = AudioEngine::create(false);
    EXPECT_NE(dynamic_cast<SdlAudioEngine*>(third.get()), nullptr);
}

// Every engine must agree on whether music is playing, whatever the order of requests.
TEST(AudioEngineTest, AllEnginesAgreeOnWhetherMusicIsPlaying) {
    testing_audio::useDummyAudioDriver();
    TempFolder dir{"kivo-audio"};
    const std::string track = dir.file("bg.wav");
    const std::string other = dir.file("other.wav");
    testing_audio::writeWav(track, 0.5);
    testing_audio::writeWav(other, 0.5, 660.0);

    enum Op { Play, PlayOther, Stop, Pause, Resume };
    struct Case {
        const char* name;
        std::vector<Op> ops;
        bool playing;
    };
    // Each row starts from stopped music. A pause belongs to the current track: stopping it or
    // starting another one drops the pause, and resume has an effect only on a paused track.
    const Case cases[] = {
        {"started", {Play}, true},
        {"paused", {Play, Pause}, false},
        {"resumed", {Play, Pause, Resume}, true},
        {"stopped", {Play, Stop}, false},
        {"resume does not restart stopped music", {Play, Stop, Resume}, false},
        {"a pause before any music is forgotten", {Pause, Play}, true},
        {"a new track does not inherit a pause", {Play, Pause, PlayOther}, true},
        {"pause after stop stays stopped", {Play, Stop, Pause, Resume}, false},
    };
    struct Engine {
        const char* name;
        std::function<std::unique_ptr<AudioEngine>()> make;
    };
    const Engine engines[] = {
        {"silent", [] { return std::make_unique<SilentAudio>(); }},
        {"recording", [] { return std::make_unique<RecordingAudio>(); }},
        {"sdl",
         []() -> std::unique_ptr<AudioEngine> {
             std::string reason;
             return SdlAudioEngine::open(reason);
         }},
    };
    for (const Engine& e : engines) {
        auto audio = e.make();
        ASSERT_NE(audio, nullptr) << e.name;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(e.name) + ": " + c.name);
            // One engine serves all the cases, so music left by the case before has to be stopped
            // first.
            audio->stopBackgroundMusic();
            for (Op op : c.ops) {
                switch (op) {
                    // Looped, because the files last half a second and a track that ran out could
                    // read as not playing.
                    case Play: audio->playBackgroundMusic(track, true); break;
                    case PlayOther: audio->playBackgroundMusic(other, true); break;
                    case Stop: audio->stopBackgroundMusic(); break;
                    case Pause: audio->pauseBackgroundMusic(); break;
                    case Resume: audio->resumeBackgroundMusic(); break;
                }
            }
            EXPECT_EQ(audio->isBackgroundMusicPlaying(), c.playing);
        }
    }
}

}  // namespace
}  // namespace engine
