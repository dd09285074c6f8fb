#pragma once

#include "engine/audio/AudioEngine.h"

#include <string>

namespace engine {

// An audio engine without a device: it keeps track of what would be playing and outputs nothing.
// Effects get fresh ids as if they had started, so callers behave the same with or without sound;
// files are not read, so a missing one goes unnoticed here.
class SilentAudio : public AudioEngine {
public:
    SilentAudio() = default;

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

private:
    bool m_musicStarted = false;
    bool m_musicPaused = false;
    unsigned m_lastId = 0;
};

}  // namespace engine
