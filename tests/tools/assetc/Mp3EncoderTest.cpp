/*
 * Encodes generated sine tones and checks the resulting bytes as an MP3 stream, without decoding
 * any audio. walk() hops from one frame header to the next by the length each header implies and
 * sums up what it met in a Frames. The first test compares that with the requested rate, duration
 * and bitrate; the second checks that equal input gives equal bytes.
 */
#include "tools/assetc/Mp3Encoder.h"

#include <cmath>

#include <gtest/gtest.h>

namespace assetc {
namespace {

struct Frames {
    int count = 0;
    int samplesPerFrame = 0;
    int sampleRate = 0;
    bool chained = false;  // every frame header found where the previous frame ended, up to the end
};

// Walks the MP3 frame headers (MPEG-1 and MPEG-2 layer III).
Frames walk(const Bytes& mp3) {
    // Indexed by the header's four-bit bitrate field, in kbit/s. Index 0 (free format) and index
    // 15 (invalid) are turned away below before the lookup, so the tables need no sixteenth entry.
    static const int kRates1[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int kRates2[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const int kSampleRates1[] = {44100, 48000, 32000};
    Frames frames;
    size_t at = 0;
    while (at + 4 <= mp3.size()) {
        if (mp3[at] != 0xff || (mp3[at + 1] & 0xe0) != 0xe0) return frames;
        bool mpeg1 = (mp3[at + 1] & 0x18) == 0x18;
        bool layer3 = (mp3[at + 1] & 0x06) == 0x02;
        int bitrateIndex = mp3[at + 2] >> 4;
        int rateIndex = (mp3[at + 2] >> 2) & 3;
        int padding = (mp3[at + 2] >> 1) & 1;
        if (!layer3 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return frames;
        int kbps = mpeg1 ? kRates1[bitrateIndex] : kRates2[bitrateIndex];
        int rate = mpeg1 ? kSampleRates1[rateIndex] : kSampleRates1[rateIndex] / 2;
        int samples = mpeg1 ? 1152 : 576;
        // At 44100 Hz and 64 kbit/s this is 144 * 64 * 1000 / 44100 = 208 bytes, or 209 with the
        // padding bit set. The division by the rate has to come last, or the fraction would be
        // lost too early.
        int length = samples / 8 * kbps * 1000 / rate + padding;  // bytes, rounded down as the format does
        frames.count++;
        frames.samplesPerFrame = samples;
        frames.sampleRate = rate;
        at += static_cast<size_t>(length);
    }
    // A truncated last frame carries `at` past the end and one to three stray bytes leave it
    // short, so both fail here. Empty input would count as chained, with no frames.
    frames.chained = at == mp3.size();
    return frames;
}

std::vector<float> tone(int rate, double seconds) {
    std::vector<float> s(static_cast<size_t>(rate * seconds));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 440 * i / rate));
    return s;
}

TEST(Mp3Encoder, WritesAChainOfFramesOfTheRightLength) {
    struct Case {
        int rate;
        int kbps;
        uint8_t secondByte;  // MPEG-1 or MPEG-2, layer III, no CRC
    };
    const Case cases[] = {{44100, 64, 0xfb}, {22050, 64, 0xf3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        Bytes mp3 = Mp3Encoder::encode(tone(c.rate, 1.5), c.rate, c.kbps);
        ASSERT_GE(mp3.size(), 4u);
        EXPECT_EQ(mp3[0], 0xff);
        EXPECT_EQ(mp3[1], c.secondByte);
        Frames frames = walk(mp3);
        EXPECT_TRUE(frames.chained);
        EXPECT_EQ(frames.sampleRate, c.rate);
        // The first frame is the Info frame; the encoder adds about a frame of delay and padding.
        double seconds = (frames.count - 1) * frames.samplesPerFrame / static_cast<double>(c.rate);
        EXPECT_GE(seconds, 1.5);
        EXPECT_LE(seconds, 1.6);
        // 64 kbit/s is 8000 bytes per second; the 600 bytes of slack are a little under three
        // frames of 209 bytes and also absorb the Info frame, which `seconds` leaves out.
        EXPECT_NEAR(static_cast<double>(mp3.size()), c.kbps * 1000.0 / 8 * seconds, 600)
            << "constant bitrate";
        std::string head(mp3.begin(), mp3.begin() + 64);
        EXPECT_NE(head.find("Info"), std::string::npos)
            << "the Info frame carries the length for gapless play";
    }
}

TEST(Mp3Encoder, SameSamplesGiveTheSameBytes) {
    std::vector<float> samples = tone(44100, 0.3);
    EXPECT_EQ(Mp3Encoder::encode(samples, 44100, 64), Mp3Encoder::encode(samples, 44100, 64));
}

}  // namespace
}  // namespace assetc
