#pragma once

#include <string>
#include <utility>
#include <vector>

// The game's only path to the audio service: the music switch, one-shot effects and the looping
// effects that tools start and stop by name.
class KivoSoundManager {
public:
    static KivoSoundManager* getInstance();

    void onPlaySound();
    void onStopSound();
    void onPlayEffect(const std::string& file);
    void onPlayLoopEffect(const std::string& file);
    void onStopLoopEffect(const std::string& file);
    void onStopAllLoopEffect();
    void onStopAllEffect();
    void onPreloadEffect(const std::string& file);
    void onPreloaderBgSound(const std::string& file);
    void onPlayBgSound(const std::string& file);
    void onStopBgSoundAD();
    void onPlayBgSoundAD();

    bool getIsMusicOn() const { return m_musicOn; }
    // (file, effect id) of every running loop, oldest first.
    const std::vector<std::pair<std::string, unsigned>>& getLoopList() const { return m_loops; }

private:
    bool m_musicOn = true;
    std::vector<std::pair<std::string, unsigned>> m_loops;
};
