/*
 * Plays music and effects through SDL_mixer, with at most one engine holding the device at a time.
 * open brings up SDL audio, the decoder and the mixer in that order; the destructor takes them
 * down in reverse and releases g_deviceTaken last. Loaded files are cached by path until the
 * engine dies, and so are load failures, which are therefore logged once per path. An effect id
 * combines a channel with that channel's generation, so an old id stops matching once its channel
 * is reused.
 */
#include "engine/audio/SdlAudioEngine.h"

#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>

namespace engine {
namespace {

// An id holds the channel in its low 8 bits and the generation in the upper 24: generation 3 on
// channel 5 is 3 * 256 + 5 = 773.
constexpr unsigned kChannelBits = 8;
constexpr unsigned kChannelMask = (1u << kChannelBits) - 1;
constexpr unsigned kGenerationMask = (1u << (32 - kChannelBits)) - 1;
// A channel number above 255 would spill into the generation bits.
static_assert(SdlAudioEngine::kMaxChannels <= static_cast<int>(kChannelMask) + 1);

constexpr int kFrequency = 44100;
constexpr int kChannelsOut = 2;
// At 44100 Hz, 1024 frames last about 23 ms and the dummy driver's 256 about 6 ms.
constexpr int kBufferFrames = 1024;
// The dummy driver (tests, headless runs) waits out whole buffers when it closes, so keep them short.
constexpr int kDummyBufferFrames = 256;

std::atomic<bool> g_deviceTaken{false};

}  // namespace

std::unique_ptr<SdlAudioEngine> SdlAudioEngine::open(std::string& reason) {
    // exchange tests and sets in one step, so two callers cannot both pass. This branch leaves the
    // flag alone because it belongs to the other engine; the failures below must clear it.
    if (g_deviceTaken.exchange(true)) {
        reason = "the audio device is already in use by this program";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = SDL_GetError();
        g_deviceTaken = false;
        return nullptr;
    }
    // Missing MP3 support is not a failure: the engine still opens and only a warning is logged.
    const bool mp3 = (Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) != 0;
    // The driver is known only once the audio subsystem is up, and is needed before the mixer
    // opens because it decides the buffer size.
    const char* driver = SDL_GetCurrentAudioDriver();
    const bool dummy = driver != nullptr && SDL_strcmp(driver, "dummy") == 0;
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannelsOut,
                      dummy ? kDummyBufferFrames : kBufferFrames) != 0) {
        // The text is copied before the cleanup calls, which may replace it.
        reason = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_deviceTaken = false;
        return nullptr;
    }
    if (!mp3) logWarning("MP3 decoding is not available: ", Mix_GetError());
    return std::unique_ptr<SdlAudioEngine>(new SdlAudioEngine(mp3));
}

SdlAudioEngine::SdlAudioEngine(bool mp3) : m_mp3(mp3) {
    // Sized by the number of channels actually allocated, which can differ from the number asked
    // for. Generation 0 marks a channel that has not played yet.
    m_generations.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), 0);
}

SdlAudioEngine::~SdlAudioEngine() {
    // Playback stops before the sounds are freed, and they are freed while the mixer is still
    // open.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& entry : m_chunks) Mix_FreeChunk(entry.second);
    for (auto& entry : m_music) Mix_FreeMusic(entry.second);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_deviceTaken = false;
}

Mix_Music* SdlAudioEngine::loadMusic(const std::string& path) {
    if (const auto it = m_music.find(path); it != m_music.end()) return it->second;
    if (m_badMusic.count(path) != 0) return nullptr;
    // An empty path is not given to the mixer but is remembered as bad like any file that fails to
    // load.
    Mix_Music* music = path.empty() ? nullptr : Mix_LoadMUS(path.c_str());
    if (music == nullptr) {
        m_badMusic.insert(path);
        logError("cannot play music ", path.empty() ? "(no file)" : path, ": ", Mix_GetError());
        return nullptr;
    }
    m_music.emplace(path, music);
    return music;
}

// Works like loadMusic but with its own cache and its own set of bad paths, so a path that fails
// as an effect can still be tried as music.
Mix_Chunk* SdlAudioEngine::loadChunk(const std::string& path) {
    if (const auto it = m_chunks.find(path); it != m_chunks.end()) return it->second;
    if (m_badEffects.count(path) != 0) return nullptr;
    Mix_Chunk* chunk = path.empty() ? nullptr : Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) {
        m_badEffects.insert(path);
        logError("cannot play sound effect ", path.empty() ? "(no file)" : path, ": ", Mix_GetError());
        return nullptr;
    }
    m_chunks.emplace(path, chunk);
    return chunk;
}

void SdlAudioEngine::preloadBackgroundMusic(const std::string& path) { loadMusic(path); }

void SdlAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    Mix_Music* music = loadMusic(path);
    if (music == nullptr) {
        // The caller wanted other music; carrying on with the old track would be wrong too.
        Mix_HaltMusic();
        return;
    }
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        logError("cannot play music ", path, ": ", Mix_GetError());
        return;
    }
    // A pause of the previous track must not carry over to this one.
    Mix_ResumeMusic();
}

void SdlAudioEngine::stopBackgroundMusic() { Mix_HaltMusic(); }

void SdlAudioEngine::pauseBackgroundMusic() { Mix_PauseMusic(); }

void SdlAudioEngine::resumeBackgroundMusic() { Mix_ResumeMusic(); }

bool SdlAudioEngine::isBackgroundMusicPlaying() const {
    // Paused music still counts as playing for Mix_PlayingMusic, so the pause needs its own test.
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlAudioEngine::preloadEffect(const std::string& path) { loadChunk(path); }

bool SdlAudioEngine::addChannels() {
    const int current = channelCount();
    if (current >= kMaxChannels) return false;
    const int wanted = current * 2 > kMaxChannels ? kMaxChannels : current * 2;
    const int now = Mix_AllocateChannels(wanted);
    // Reporting success only after real growth lets the retry loop in playEffect end.
    if (now <= current) return false;
    // Resizing keeps the existing generations, so ids already handed out stay valid.
    m_generations.resize(static_cast<size_t>(now), 0);
    return true;
}

unsigned SdlAudioEngine::playEffect(const std::string& path, bool loop) {
    Mix_Chunk* chunk = loadChunk(path);
    if (chunk == nullptr) return 0;
    // Mix_PlayChannel counts repeats, so 0 plays the sound once, while Mix_PlayMusic counts plays
    // and is given 1.
    const int loops = loop ? -1 : 0;
    int channel = Mix_PlayChannel(-1, chunk, loops);
    while (channel < 0 && addChannels()) channel = Mix_PlayChannel(-1, chunk, loops);
    if (channel < 0 || channel >= channelCount()) {
        logDebug("no free channel for sound effect ", path);
        return 0;
    }
    unsigned& generation = m_generations[static_cast<size_t>(channel)];
    generation = (generation + 1) & kGenerationMask;
    // After 16777215 the masked generation wraps to 0 and is moved to 1, so an id is never 0; the
    // smallest is 256, generation 1 on channel 0.
    if (generation == 0) generation = 1;
    return (generation << kChannelBits) | static_cast<unsigned>(channel);
}

int SdlAudioEngine::channelOf(unsigned id) const {
    const unsigned channel = id & kChannelMask;
    const unsigned generation = id >> kChannelBits;
    // Id 773 means channel 5, generation 3; once that channel has started another sound its
    // generation is 4 and the id is rejected. The test for 0 keeps ids without a generation from
    // matching an unused channel.
    if (generation == 0 || channel >= m_generations.size() || m_generations[channel] != generation) return -1;
    return static_cast<int>(channel);
}

void SdlAudioEngine::stopEffect(unsigned id) {
    const int channel = channelOf(id);
    // Only this thread starts sounds, so the channel cannot be handed to a new one in between.
    if (channel >= 0) Mix_HaltChannel(channel);
}

// A paused effect still counts as playing here, since Mix_Playing does not look at the pause.
bool SdlAudioEngine::isEffectPlaying(unsigned id) const {
    const int channel = channelOf(id);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

// Channel -1 addresses all effect channels and leaves music alone. Generations stay unchanged, so
// an old id may still resolve, but then only to a halted channel.
void SdlAudioEngine::stopAllEffects() { Mix_HaltChannel(-1); }

void SdlAudioEngine::pauseAllEffects() { Mix_Pause(-1); }

void SdlAudioEngine::resumeAllEffects() { Mix_Resume(-1); }

}  // namespace engine
