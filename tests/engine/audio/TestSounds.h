#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace engine::testing_audio {

// Writes a 16-bit mono PCM WAV of a sine tone.
inline void writeWav(const std::string& path, double seconds, double frequency = 440.0) {
    constexpr uint32_t kRate = 22050;
    const auto samples = static_cast<uint32_t>(seconds * kRate);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        out.put(static_cast<char>(v & 0xff));
        out.put(static_cast<char>(v >> 8));
    };
    out.write("RIFF", 4);
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) {
        const double t = static_cast<double>(i) / kRate;
        u16(static_cast<uint16_t>(static_cast<int16_t>(6000.0 * std::sin(2.0 * M_PI * frequency * t))));
    }
}

// Tests never need a sound card: use SDL's dummy driver unless the caller chose one.
inline void useDummyAudioDriver() { ::setenv("SDL_AUDIODRIVER", "dummy", 0); }

}  // namespace engine::testing_audio
