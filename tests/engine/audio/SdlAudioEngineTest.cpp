/*
 * Runs the SDL engine on the dummy driver with short generated WAV files, checking how effect ids,
 * channels and failed loads behave. An id stands for one play and not for a channel, so channels
 * can be reused while old ids stay dead. A play that cannot start returns 0, and a file that
 * cannot be loaded is logged but leaves other effects running. Each test gets its own engine and
 * folder from the fixture.
 */
#include "engine/audio/SdlAudioEngine.h"

#include "tests/engine/audio/TestSounds.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {
namespace {

using kivo::test::TempFolder;

// Looping sounds are used wherever a test asserts that something is still playing: the dummy driver
// consumes audio in real time, so a one-shot could end at any moment.
class SdlAudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_audio::useDummyAudioDriver();
        std::string reason;
        m_audio = SdlAudioEngine::open(reason);
        // A fatal failure here keeps the test body from running, so the tests can use m_audio
        // without checking it.
        ASSERT_NE(m_audio, nullptr) << reason;
        m_tone = m_dir.file("tone.wav");
        m_other = m_dir.file("other.wav");
        testing_audio::writeWav(m_tone, 0.25);
        testing_audio::writeWav(m_other, 0.25, 880.0);
    }

    // Declared before m_audio, so the engine is destroyed first, while the folder object still
    // exists.
    TempFolder m_dir{"kivo-audio"};
    std::unique_ptr<SdlAudioEngine> m_audio;
    std::string m_tone;
    std::string m_other;
};

TEST_F(SdlAudioEngineTest, AStaleIdNeverStopsANewerSound) {
    const unsigned first = m_audio->playEffect(m_tone, true);
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(m_audio->isEffectPlaying(first));
    m_audio->stopEffect(first);
    EXPECT_FALSE(m_audio->isEffectPlaying(first));

    // The freed channel is the first free one, so the next sound gets it back.
    const unsigned second = m_audio->playEffect(m_other, true);
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    // The old id's channel now plays something else. Values that were not handed out, 0 among
    // them, must be ignored too.
    m_audio->stopEffect(first);
    m_audio->stopEffect(0);
    m_audio->stopEffect(0xffffffffu);
    EXPECT_TRUE(m_audio->isEffectPlaying(second));
    EXPECT_FALSE(m_audio->isEffectPlaying(first));

    m_audio->stopEffect(second);
    EXPECT_FALSE(m_audio->isEffectPlaying(second));
}

TEST_F(SdlAudioEngineTest, ChannelsAreAddedOnDemandUpToTheLimit) {
    std::set<unsigned> ids;
    // Looping keeps each channel busy, so every play needs another one until the limit is reached.
    for (int i = 0; i < SdlAudioEngine::kMaxChannels; ++i) {
        const unsigned id = m_audio->playEffect(i % 2 == 0 ? m_tone : m_other, true);
        ASSERT_NE(id, 0u) << "sound " << i;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), static_cast<size_t>(SdlAudioEngine::kMaxChannels));
    EXPECT_EQ(m_audio->channelCount(), SdlAudioEngine::kMaxChannels);
    for (unsigned id : ids) EXPECT_TRUE(m_audio->isEffectPlaying(id));

    // With every channel busy the play is refused and returns 0, the value that stands for no
    // sound.
    EXPECT_EQ(m_audio->playEffect(m_tone), 0u);

    m_audio->stopAllEffects();
    for (unsigned id : ids) EXPECT_FALSE(m_audio->isEffectPlaying(id));
    const unsigned again = m_audio->playEffect(m_tone, true);
    EXPECT_NE(again, 0u);
    // The channels are free again, but the ids of their earlier sounds are not given out a second
    // time.
    EXPECT_EQ(ids.count(again), 0u);
}

TEST_F(SdlAudioEngineTest, UnplayableFilesPlayNothingAndAreReportedOncePerPath) {
    const std::string garbage = m_dir.file("garbage.wav");
    {
        // The enclosing scope closes the stream, so the bytes are written out before the engine
        // reads the file.
        std::ofstream out(garbage, std::ios::binary);
        for (int i = 0; i < 200; ++i) out << "this is not a sound. ";
    }
    std::filesystem::create_directories(m_dir.file("folder.wav"));
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"missing file", m_dir.file("missing.mp3")},
        {"not a sound", garbage},
        {"a folder", m_dir.file("folder.wav")},
        {"empty path", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A good effect and a good track start first, outside the capture, to show what a failing
        // request leaves alone and what it stops.
        const unsigned playing = m_audio->playEffect(m_tone, true);
        m_audio->playBackgroundMusic(m_tone, true);

        // Six requests for the bad path follow, three as an effect and three as music, and each
        // group may log only once.
        testing::internal::CaptureStderr();
        m_audio->preloadEffect(c.path);
        const unsigned once = m_audio->playEffect(c.path);
        const unsigned looped = m_audio->playEffect(c.path, true);
        m_audio->preloadBackgroundMusic(c.path);
        m_audio->playBackgroundMusic(c.path, true);
        m_audio->playBackgroundMusic(c.path, false);
        const auto lines = kivo::test::logLines(testing::internal::GetCapturedStderr());

        EXPECT_EQ(once, 0u);
        EXPECT_EQ(looped, 0u);
        // One line for the effect, one for the music.
        ASSERT_EQ(lines.size(), 2u);
        for (const auto& line : lines) EXPECT_NE(line.find(c.path), std::string::npos) << line;
        // Asking for other music stops the old track even when the new one cannot play.
        EXPECT_FALSE(m_audio->isBackgroundMusicPlaying());
        EXPECT_TRUE(m_audio->isEffectPlaying(playing));
        // Gives the channel back before the next case.
        m_audio->stopEffect(playing);
    }
}

#ifdef KIVO_TEST_ASSETS
// The compiled sounds are MP3s; they must decode both as music and as effects.
TEST_F(SdlAudioEngineTest, CompiledMp3SoundsPlay) {
    std::string mp3;
    std::error_code ec;
    // The error code form does not throw: a missing folder or a failed step ends the loop, and
    // finding no file skips the test.
    for (auto it = std::filesystem::recursive_directory_iterator(KIVO_TEST_ASSETS, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().extension() == ".mp3") {
            mp3 = it->path().string();
            break;
        }
    }
    if (mp3.empty()) GTEST_SKIP() << "no compiled MP3 under " << KIVO_TEST_ASSETS;
    ASSERT_TRUE(m_audio->canDecodeMp3());

    testing::internal::CaptureStderr();
    m_audio->playBackgroundMusic(mp3, true);
    const unsigned id = m_audio->playEffect(mp3, true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(m_audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(m_audio->isEffectPlaying(id));
}
#endif

}  // namespace
}  // namespace engine
