/*
 * Stands in for sound output by tracking two music flags and the last effect id. The music calls
 * set the flags that the playing query combines, while preloading and the remaining effect calls
 * do nothing.
 */
#include "engine/audio/SilentAudio.h"

namespace engine {

void SilentAudio::preloadBackgroundMusic(const std::string&) {}

void SilentAudio::playBackgroundMusic(const std::string& path, bool) {
    m_musicStarted = !path.empty();
    m_musicPaused = false;
}

void SilentAudio::stopBackgroundMusic() {
    m_musicStarted = false;
    m_musicPaused = false;
}

void SilentAudio::pauseBackgroundMusic() {
    if (m_musicStarted) m_musicPaused = true;
}

void SilentAudio::resumeBackgroundMusic() { m_musicPaused = false; }

bool SilentAudio::isBackgroundMusicPlaying() const { return m_musicStarted && !m_musicPaused; }

void SilentAudio::preloadEffect(const std::string&) {}

unsigned SilentAudio::playEffect(const std::string& path, bool) {
    if (path.empty()) return 0;
    ++m_lastId;
    // Zero means that no sound was started, so the counter skips it after wrapping around.
    if (m_lastId == 0) m_lastId = 1;
    return m_lastId;
}

void SilentAudio::stopEffect(unsigned) {}
void SilentAudio::stopAllEffects() {}
void SilentAudio::pauseAllEffects() {}
void SilentAudio::resumeAllEffects() {}

}  // namespace engine
