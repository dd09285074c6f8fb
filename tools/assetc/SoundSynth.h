#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class JsonFields;
}  // namespace engine

namespace assetc {

// Renders a sound recipe to mono samples in -1..1: tones (sine, square, triangle, saw) and noise
// with ADSR envelopes, pitch slides and one-pole filters, placed as single events or as tunes (a
// tempo and a list of notes). Deterministic: the same recipe always gives the same samples.
// assets/README.md documents the recipe.
class SoundSynth {
public:
    struct Sound {
        std::vector<float> samples;
        int sampleRate = 44100;
        int bitrate = 64;  // kbit/s for the encoder
    };

    // Throws CompileError for an invalid recipe.
    static Sound render(const nlohmann::json& recipe);

    // Frequency in Hz of a note name such as "A4" (440), "C#5" or "Bb3"; nothing if malformed.
    static std::optional<double> noteFrequency(const std::string& name);

private:
    struct Envelope {
        double attack = 0.005;
        double decay = 0.05;
        double sustain = 0.8;
        double release = 0.05;
    };
    enum class Wave { Sine, Square, Triangle, Saw, Noise };
    struct Tone {
        double start = 0;  // seconds
        double gate = 0;   // seconds the note is held, before the release
        double frequency = 0;
        double slideTo = 0;  // 0 = no slide
        Wave wave = Wave::Sine;
        double gain = 0.5;
        Envelope envelope;
        double lowpass = 0;  // Hz, 0 = off
        double highpass = 0;
        uint32_t seed = 1;
    };
    struct Voice {
        Wave wave = Wave::Sine;
        double gain = 0.5;
        Envelope envelope;
        double lowpass = 0;
        double highpass = 0;
    };

    static Voice readVoice(engine::JsonFields& in, double defaultGain);
    static void addEvent(const nlohmann::json& event, const std::string& where, uint32_t seed,
                         std::vector<Tone>& tones, double& end);
    static void addTune(const nlohmann::json& tune, const std::string& where, std::vector<Tone>& tones,
                        double& end);
    static void renderTone(const Tone& tone, int rate, bool wrap, std::vector<float>& out);
};

}  // namespace assetc
