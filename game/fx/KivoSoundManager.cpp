/*
 * Passes music and effect requests to the audio service under one switch, m_musicOn. The switch
 * blocks new effects and loops, but preloading ignores it. Running loops are kept as name and id
 * pairs, so that callers can stop them by file name.
 */
#include "game/fx/KivoSoundManager.h"

#include <algorithm>

#include "engine/app/App.h"
#include "engine/audio/AudioEngine.h"
#include "engine/resource/FileSystem.h"
#include "game/core/KivoSingleton.h"

namespace {
engine::AudioEngine& audio() { return engine::App::current()->audio(); }
// Sounds are named relative to the search paths; a name that resolves to nothing is passed on as
// given, so the audio service reports it.
std::string resolve(const std::string& file) {
    std::string full = engine::App::current()->fileSystem().fullPathForFilename(file);
    return full.empty() ? file : full;
}
}  // namespace

KivoSoundManager* KivoSoundManager::getInstance() { return kivoSingleton<KivoSoundManager>(); }

void KivoSoundManager::onPlaySound() {
    m_musicOn = true;
    audio().resumeBackgroundMusic();
}

void KivoSoundManager::onStopSound() {
    m_musicOn = false;
    // This ends the loops as well, so their list is emptied with it. Switching back on resumes the
    // music but restarts no loop.
    audio().stopAllEffects();
    m_loops.clear();
    audio().pauseBackgroundMusic();
}

void KivoSoundManager::onPlayEffect(const std::string& file) {
    if (m_musicOn) audio().playEffect(resolve(file), false);
}

void KivoSoundManager::onPlayLoopEffect(const std::string& file) {
    if (!m_musicOn) return;
    unsigned id = audio().playEffect(resolve(file), true);
    // The same file started twice gets two entries, and each stop by name ends the oldest one, so
    // starts and stops must be paired.
    m_loops.emplace_back(file, id);
}

void KivoSoundManager::onStopLoopEffect(const std::string& file) {
    // Compares the name as given at the start, not the resolved path.
    auto it = std::find_if(m_loops.begin(), m_loops.end(), [&](const auto& e) { return e.first == file; });
    if (it == m_loops.end()) return;
    audio().stopEffect(it->second);
    m_loops.erase(it);
}

void KivoSoundManager::onStopAllLoopEffect() {
    for (const auto& e : m_loops) audio().stopEffect(e.second);
    m_loops.clear();
}

void KivoSoundManager::onStopAllEffect() { audio().stopAllEffects(); }

void KivoSoundManager::onPreloadEffect(const std::string& file) { audio().preloadEffect(resolve(file)); }

void KivoSoundManager::onPreloaderBgSound(const std::string& file) {
    audio().preloadBackgroundMusic(resolve(file));
}

void KivoSoundManager::onPlayBgSound(const std::string& file) {
    // Started even when the switch is off, then paused at once, so that onPlaySound has this track
    // to resume.
    audio().playBackgroundMusic(resolve(file), true);
    if (!m_musicOn) audio().pauseBackgroundMusic();
}

void KivoSoundManager::onStopBgSoundAD() {
    // Leaves m_musicOn unchanged, so that onPlayBgSoundAD resumes only music that was switched on.
    if (m_musicOn) audio().pauseBackgroundMusic();
}

void KivoSoundManager::onPlayBgSoundAD() {
    if (m_musicOn) audio().resumeBackgroundMusic();
}
