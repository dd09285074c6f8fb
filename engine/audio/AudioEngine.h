#pragma once

#include <memory>
#include <string>

namespace engine {

// Background music (one track at a time) and short sound effects.
//
// Paths are full file paths; resolving names is the caller's business. A file that is missing or cannot
// be decoded is reported once per path on stderr and plays nothing. Effects are identified by the id that
// playEffect returns: always > 0 for a sound that started, 0 when nothing could be played. An id stays
// valid only for the sound it was given to: stopping a finished sound's id never stops a newer one.
//
// Engine thread only.
class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    // A device-backed engine, or a silent one when mute is set or no audio device can be opened.
    static std::unique_ptr<AudioEngine> create(bool mute);

    virtual void preloadBackgroundMusic(const std::string& path) = 0;
    // Replaces whatever music was playing or paused.
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // True while music is audible: started, not paused, not stopped and not run out.
    virtual bool isBackgroundMusicPlaying() const = 0;

    virtual void preloadEffect(const std::string& path) = 0;
    // Every override keeps the same default, so the result does not depend on the static type.
    virtual unsigned playEffect(const std::string& path, bool loop = false) = 0;
    // Unknown, stale and 0 ids are ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
};

}  // namespace engine
