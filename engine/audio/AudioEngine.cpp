/*
 * Chooses the engine for a run: mute skips the device altogether, and a device that fails to open
 * falls back to silence, so the result is never null.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/SdlAudioEngine.h"
#include "engine/audio/SilentAudio.h"
#include "engine/base/Log.h"

namespace engine {

std::unique_ptr<AudioEngine> AudioEngine::create(bool mute) {
    if (mute) {
        logDebug("sound is muted");
        return std::make_unique<SilentAudio>();
    }
    std::string reason;
    if (auto engine = SdlAudioEngine::open(reason)) return engine;
    logInfo("no audio device (", reason, "); running without sound");
    return std::make_unique<SilentAudio>();
}

}  // namespace engine
