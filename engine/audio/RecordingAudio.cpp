/*
 * Logs audio requests as events, updates its own record of what plays, and then forwards the call
 * to the wrapped engine if there is one. The music and loop queries answer from that record, so
 * they work the same with no wrapped engine. Callers see only the recorder's effect ids;
 * m_innerIds translates them when one effect is stopped.
 */
#include "engine/audio/RecordingAudio.h"

#include <algorithm>
#include <utility>

namespace engine {

RecordingAudio::RecordingAudio(std::unique_ptr<AudioEngine> inner) : m_inner(std::move(inner)) {}

void RecordingAudio::preloadBackgroundMusic(const std::string& path) {
    m_events.push_back({EventKind::MusicPreload, path});
    if (m_inner) m_inner->preloadBackgroundMusic(path);
}

void RecordingAudio::playBackgroundMusic(const std::string& path, bool loop) {
    m_events.push_back({EventKind::MusicPlay, path, loop});
    // An empty path is logged like any other but counts as no music, because musicPlaying and
    // musicPaused test the path.
    m_musicPath = path;
    // A pause belongs to the old track; left set, it would make the new one report as paused.
    m_musicPaused = false;
    if (m_inner) m_inner->playBackgroundMusic(path, loop);
}

void RecordingAudio::stopBackgroundMusic() {
    m_events.push_back({EventKind::MusicStop, {}});
    m_musicPath.clear();
    m_musicPaused = false;
    if (m_inner) m_inner->stopBackgroundMusic();
}

void RecordingAudio::pauseBackgroundMusic() {
    m_events.push_back({EventKind::MusicPause, {}});
    // With no track the pause is logged and passed on, but the recorded state stays as it was.
    if (!m_musicPath.empty()) m_musicPaused = true;
    if (m_inner) m_inner->pauseBackgroundMusic();
}

void RecordingAudio::resumeBackgroundMusic() {
    m_events.push_back({EventKind::MusicResume, {}});
    m_musicPaused = false;
    if (m_inner) m_inner->resumeBackgroundMusic();
}

void RecordingAudio::preloadEffect(const std::string& path) {
    m_events.push_back({EventKind::EffectPreload, path});
    if (m_inner) m_inner->preloadEffect(path);
}

unsigned RecordingAudio::playEffect(const std::string& path, bool loop) {
    ++m_lastId;
    // 0 means that nothing was played, so after 4294967295 the counter wraps to 1.
    if (m_lastId == 0) m_lastId = 1;
    const unsigned id = m_lastId;
    m_events.push_back({EventKind::EffectPlay, path, loop, id});
    if (loop) m_loops[id] = path;
    if (m_inner) {
        const unsigned innerId = m_inner->playEffect(path, loop);
        // A wrapped engine that could not play answers 0. The caller still gets a valid recorder
        // id, but with no entry here a later stop is not forwarded.
        if (innerId != 0) m_innerIds[id] = innerId;
    }
    return id;
}

void RecordingAudio::stopEffect(unsigned id) {
    // Logged before the lookup, so stops of unknown or already stopped ids appear in the events
    // too.
    m_events.push_back({EventKind::EffectStop, {}, false, id});
    m_loops.erase(id);
    const auto it = m_innerIds.find(id);
    if (it == m_innerIds.end()) return;
    const unsigned innerId = it->second;
    // Dropping the entry means a second stop with the same id does not reach the wrapped engine
    // again.
    m_innerIds.erase(it);
    if (m_inner) m_inner->stopEffect(innerId);
}

void RecordingAudio::stopAllEffects() {
    m_events.push_back({EventKind::EffectStopAll, {}});
    m_loops.clear();
    m_innerIds.clear();
    if (m_inner) m_inner->stopAllEffects();
}

// Paused loops stay in m_loops, so loopingEffects still lists them.
void RecordingAudio::pauseAllEffects() {
    m_events.push_back({EventKind::EffectPauseAll, {}});
    if (m_inner) m_inner->pauseAllEffects();
}

void RecordingAudio::resumeAllEffects() {
    m_events.push_back({EventKind::EffectResumeAll, {}});
    if (m_inner) m_inner->resumeAllEffects();
}

// Counts only the events since the last clear().
size_t RecordingAudio::count(EventKind kind) const {
    return static_cast<size_t>(
        std::count_if(m_events.begin(), m_events.end(), [kind](const Event& e) { return e.kind == kind; }));
}

// Read from the event log, so clear() empties this list, whereas loopingEffects reads m_loops and
// survives it.
std::vector<std::string> RecordingAudio::effectsPlayed() const {
    std::vector<std::string> paths;
    for (const Event& e : m_events) {
        if (e.kind == EventKind::EffectPlay) paths.push_back(e.path);
    }
    return paths;
}

std::vector<std::string> RecordingAudio::loopingEffects() const {
    std::vector<std::string> paths;
    paths.reserve(m_loops.size());
    for (const auto& entry : m_loops) paths.push_back(entry.second);
    return paths;
}

const char* eventKindName(RecordingAudio::EventKind kind) {
    using K = RecordingAudio::EventKind;
    // With no default label, compilers can warn when a new kind lacks a case; the return after the
    // switch covers values outside the enum.
    switch (kind) {
        case K::MusicPreload: return "MusicPreload";
        case K::MusicPlay: return "MusicPlay";
        case K::MusicStop: return "MusicStop";
        case K::MusicPause: return "MusicPause";
        case K::MusicResume: return "MusicResume";
        case K::EffectPreload: return "EffectPreload";
        case K::EffectPlay: return "EffectPlay";
        case K::EffectStop: return "EffectStop";
        case K::EffectStopAll: return "EffectStopAll";
        case K::EffectPauseAll: return "EffectPauseAll";
        case K::EffectResumeAll: return "EffectResumeAll";
    }
    return "?";
}

}  // namespace engine
