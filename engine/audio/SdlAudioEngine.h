#pragma once

#include "engine/audio/AudioEngine.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;  // NOLINT(bugprone-reserved-identifier): SDL_mixer's name

namespace engine {

// Audio over SDL_mixer: music streamed from a file, effects decoded whole and cached by path.
//
// Each effect plays on a mixer channel. Its id packs the channel with that channel's generation, which
// grows with every sound started there, so an id outlives its sound harmlessly. Channels are added on
// demand up to kMaxChannels; beyond that playEffect returns 0.
//
// SDL_mixer has one global device, so only one instance can exist at a time.
class SdlAudioEngine : public AudioEngine {
public:
    static constexpr int kInitialChannels = 16;
    static constexpr int kMaxChannels = 64;

    // Brings up SDL's audio subsystem and the mixer. Null (with the reason) when no device can be opened
    // or another instance is alive.
    static std::unique_ptr<SdlAudioEngine> open(std::string& reason);
    ~SdlAudioEngine() override;
    SdlAudioEngine(const SdlAudioEngine&) = delete;
    SdlAudioEngine& operator=(const SdlAudioEngine&) = delete;

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;

    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop = false) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

    // Whether the sound of this id is still playing (or paused); false for stale and unknown ids.
    bool isEffectPlaying(unsigned id) const;
    int channelCount() const { return static_cast<int>(m_generations.size()); }
    bool canDecodeMp3() const { return m_mp3; }

private:
    explicit SdlAudioEngine(bool mp3);

    Mix_Music* loadMusic(const std::string& path);
    Mix_Chunk* loadChunk(const std::string& path);
    bool addChannels();
    // The channel an id was issued for, or -1 when the id is stale or unknown.
    int channelOf(unsigned id) const;

    bool m_mp3 = false;
    std::unordered_map<std::string, Mix_Music*> m_music;
    std::unordered_map<std::string, Mix_Chunk*> m_chunks;
    // Paths already reported as unplayable, so each is reported once.
    std::unordered_set<std::string> m_badMusic;
    std::unordered_set<std::string> m_badEffects;
    // Per channel, the generation of the sound started there last.
    std::vector<unsigned> m_generations;
};

}  // namespace engine
