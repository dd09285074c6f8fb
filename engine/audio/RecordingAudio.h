#pragma once

#include "engine/audio/AudioEngine.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// An audio engine that writes down every request, for tests, and passes it on to the engine it wraps
// (if any). Effect ids come from the recorder itself (1, 2, 3, ...) whatever the wrapped engine answers,
// so a test sees the same ids on every machine. The recorder also keeps its own picture of what is
// playing: looping effects until stopped, music until stopped or paused (music that runs out on its
// own is not noticed).
class RecordingAudio : public AudioEngine {
public:
    enum class EventKind {
        MusicPreload,
        MusicPlay,
        MusicStop,
        MusicPause,
        MusicResume,
        EffectPreload,
        EffectPlay,
        EffectStop,
        EffectStopAll,
        EffectPauseAll,
        EffectResumeAll,
    };
    struct Event {
        EventKind kind;
        std::string path;  // music and effect plays and preloads
        bool loop = false;
        unsigned id = 0;  // effect plays and stops
    };

    explicit RecordingAudio(std::unique_ptr<AudioEngine> inner = nullptr);

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return musicPlaying(); }

    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop = false) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

    const std::vector<Event>& events() const { return m_events; }
    size_t count(EventKind kind) const;
    // Paths of every effect started, once or looping, in order.
    std::vector<std::string> effectsPlayed() const;
    // Paths of the looping effects started and not stopped since, oldest first.
    std::vector<std::string> loopingEffects() const;
    // Music started and neither stopped nor paused.
    bool musicPlaying() const { return !m_musicPath.empty() && !m_musicPaused; }
    bool musicPaused() const { return !m_musicPath.empty() && m_musicPaused; }
    // The track last started, while it is playing or paused; empty once stopped.
    const std::string& musicPath() const { return m_musicPath; }
    // Forgets the events; what is playing stays as it is.
    void clear() { m_events.clear(); }

    AudioEngine* inner() const { return m_inner.get(); }

private:
    std::unique_ptr<AudioEngine> m_inner;
    std::vector<Event> m_events;
    unsigned m_lastId = 0;
    // Our id -> the wrapped engine's id, for effects that may still be playing.
    std::map<unsigned, unsigned> m_innerIds;
    // Our id -> path of the looping effects that are playing; ids grow, so this is in start order.
    std::map<unsigned, std::string> m_loops;
    std::string m_musicPath;
    bool m_musicPaused = false;
};

const char* eventKindName(RecordingAudio::EventKind kind);

}  // namespace engine
