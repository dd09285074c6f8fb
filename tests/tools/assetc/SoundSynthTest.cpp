/*
 * Renders sound recipes with SoundSynth and measures the samples themselves: their number gives
 * the duration, upward zero crossings the pitch, and peaks over a window the envelope. render()
 * and error() turn recipe text into a sound or a message, and the tests apply upwardCrossings()
 * and peak() to ranges of sample indices. Most ranges assume the default rate of 44100 Hz.
 */
#include "tools/assetc/SoundSynth.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/engine/format/FormatErrorText.h"

namespace assetc {
namespace {

using kivo::test::formatErrorText;

using nlohmann::json;

SoundSynth::Sound render(const std::string& recipe) { return SoundSynth::render(json::parse(recipe)); }

std::string error(const std::string& recipe) {
    return formatErrorText([&] { render(recipe); });
}

// Counts whole cycles in the half-open range from..to. A wave that starts at exactly zero does not
// count its first rise, so the result may be one below the number of cycles.
int upwardCrossings(const std::vector<float>& s, size_t from, size_t to) {
    int count = 0;
    for (size_t i = from + 1; i < to; ++i) count += s[i - 1] < 0 && s[i] >= 0;
    return count;
}

// The largest absolute value in the half-open range from..to, or 0 for an empty range.
float peak(const std::vector<float>& s, size_t from, size_t to) {
    float p = 0;
    for (size_t i = from; i < to; ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

TEST(SoundSynth, NoteNamesGiveEqualTemperedFrequencies) {
    struct Case {
        const char* name;
        double hz;  // 0 = not a note
    };
    // A4 = 440 Hz is the reference and each semitone multiplies by 2^(1/12), so C5, three
    // semitones up, is 440 * 2^(3/12) = 523.2511. C-1 and G9 are the ends of the MIDI note range.
    // Lower case, double sharps, the German H and a missing octave are refused.
    const Case cases[] = {
        {"A4", 440},     {"C5", 523.2511},  {"C#4", 277.1826}, {"Bb3", 233.0819},
        {"C-1", 8.1758}, {"G9", 12543.854}, {"H4", 0},         {"C", 0},
        {"c4", 0},       {"C##4", 0},       {"C10", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<double> hz = SoundSynth::noteFrequency(c.name);
        if (c.hz == 0) {
            EXPECT_FALSE(hz);
        } else {
            ASSERT_TRUE(hz);
            EXPECT_NEAR(*hz, c.hz, 0.001);
        }
    }
}

TEST(SoundSynth, ToneHasItsPitchLengthAndEnvelope) {
    SoundSynth::Sound sound = render(R"({"events": [{"note": "A4", "duration": 1, "gain": 0.5,
        "envelope": {"attack": 0.01, "decay": 0, "sustain": 1, "release": 0.5}}]})");
    ASSERT_EQ(sound.sampleRate, 44100);
    ASSERT_EQ(sound.samples.size(), 66150u) << "1 s held + 0.5 s release";
    const std::vector<float>& s = sound.samples;
    // One second at 44100 Hz covers the held part and leaves out the release.
    EXPECT_NEAR(upwardCrossings(s, 0, 44100), 440, 1);
    EXPECT_NEAR(peak(s, 22050, 44100), 0.5, 0.01) << "sustain at the event's gain";
    // 44 samples are 1 ms, a tenth of the 10 ms attack, so a linear rise towards 0.5 is still
    // below 0.05.
    EXPECT_LT(peak(s, 0, 44), 0.05) << "the attack starts from silence";
    // The release starts at sample 44100 and lasts 22050, so its middle is 55125. The window of
    // 400 samples spans about four cycles and so contains a crest, while the envelope moves by
    // less than 0.005 to either side.
    EXPECT_NEAR(peak(s, 55125 - 200, 55125 + 200), 0.25, 0.01) << "halfway through the release";
    EXPECT_LT(peak(s, 66150 - 20, 66150), 0.001) << "the release ends in silence";
}

TEST(SoundSynth, SlideChordAndLimiter) {
    // A slide from A4 to A5 over the note: the second half is faster than the first.
    SoundSynth::Sound slide = render(R"({"sampleRate": 22050, "events": [{"note": "A4", "to": "A5",
        "duration": 1, "envelope": {"release": 0}}]})");
    EXPECT_EQ(slide.samples.size(), 22050u);
    int first = upwardCrossings(slide.samples, 0, 11025);
    int second = upwardCrossings(slide.samples, 11025, 22050);
    // The pitch rises exponentially, 440 * 2^t Hz, and its integral over the first half second is
    // about 263 cycles. A slide linear in hertz would give 275 and fail.
    EXPECT_NEAR(first, 440 / std::log(2.0) * (std::sqrt(2.0) - 1), 2);
    // The second half holds about 372 cycles, 1.41 times the first, so a factor of 1.3 leaves a
    // margin.
    EXPECT_GT(second, first * 1.3);

    // Loud notes on top of each other are scaled down as a whole, never clipped.
    SoundSynth::Sound loud = render(R"({"gain": 4, "events": [
        {"voice": "square", "note": "C4", "duration": 0.2, "gain": 1},
        {"voice": "saw", "notes": ["E4", "G4"], "duration": 0.2, "gain": 1}]})");
    // The peak of the scaled mix lands on 0.98, just below full scale.
    EXPECT_NEAR(peak(loud.samples, 0, loud.samples.size()), 0.98, 1e-4);
}

TEST(SoundSynth, TunesLastTheirBeatsAndLoopsWrapTheirTails) {
    // 120 bpm: a beat is 0.5 s; 1 + 2 + 1 beats repeated twice = 4 s.
    const char* tune = R"({"loop": %s, "tunes": [{"tempo": 120, "repeat": 2, "legato": 1,
        "envelope": {"attack": 0, "release": 0.25}, "notes": ["R", "C4:2", "E4"]}]})";
    char text[512];
    // The recipe is a printf format whose single placeholder takes the loop flag, so any literal
    // percent sign added to it would have to be doubled.
    std::snprintf(text, sizeof text, tune, "false");
    SoundSynth::Sound once = render(text);
    EXPECT_EQ(once.samples.size(), static_cast<size_t>(4.25 * 44100)) << "the last note's release is kept";
    // The rest lasts one beat, 22050 samples; stopping 10 short keeps the start of the first note
    // out of the window.
    EXPECT_EQ(peak(once.samples, 0, 22050 - 10), 0) << "the opening rest is silent";

    std::snprintf(text, sizeof text, tune, "true");
    SoundSynth::Sound looped = render(text);
    EXPECT_EQ(looped.samples.size(), static_cast<size_t>(4 * 44100)) << "a loop is exactly its beats long";
    EXPECT_GT(peak(looped.samples, 0, 4410), 0.05) << "the last release rings on into the start";
    // The wrapped release lasts 0.25 s, which is 11025 samples. From there until the first note
    // the opening rest has to be exactly silent again.
    EXPECT_EQ(peak(looped.samples, 11025, 22050 - 10), 0) << "but only for the release time";
}

TEST(SoundSynth, NoiseIsDeterministicPerSeed) {
    const char* recipe = R"({"seed": %d, "events": [{"voice": "noise", "duration": 0.1, "lowpass": 2000}]})";
    char a[256], b[256];
    std::snprintf(a, sizeof a, recipe, 1);
    std::snprintf(b, sizeof b, recipe, 2);
    // Exact equality is intended: repeated renders of one seed must agree in each sample, or equal
    // recipes would give different files.
    EXPECT_EQ(render(a).samples, render(a).samples);
    EXPECT_NE(render(a).samples, render(b).samples);
    EXPECT_GT(peak(render(a).samples, 0, 4410), 0.05);
}

TEST(SoundSynth, InvalidRecipesAreRejected) {
    struct Case {
        const char* name;
        const char* recipe;
        const char* message;
    };
    // Events, tunes and notes are numbered from 1. The bitrate cases have neither events nor
    // tunes, yet expect the bitrate message, so that check has to come before the one for content.
    // In a chord the message quotes the bad note alone, "Q4" out of "C4+Q4:2".
    const Case cases[] = {
        {"nothing to play", R"({})", "a sound needs \"events\" or \"tunes\""},
        {"odd sample rate", R"({"sampleRate": 48000, "events": []})",
         "\"sampleRate\" must be 44100 or 22050"},
        {"bitrate not in MPEG-2", R"({"sampleRate": 22050, "bitrate": 192})",
         "\"bitrate\" 192 is not an MP3 bitrate at 22050 Hz"},
        {"bitrate too low for the Info frame", R"({"bitrate": 48})",
         "\"bitrate\" must be at least 64 so the file can carry its exact length"},
        {"tone without a note", R"({"events": [{"duration": 1}]})",
         "event 1: a tone needs a \"note\" or \"notes\""},
        {"bad note name", R"({"events": [{"note": "X4", "duration": 1}]})",
         "event 1: \"note\": \"X4\" is not a note name like \"C5\" or \"F#3\""},
        {"no duration", R"({"events": [{"note": "C4"}]})", "event 1: missing \"duration\""},
        {"unknown voice", R"({"events": [{"voice": "organ", "note": "C4", "duration": 1}]})",
         "event 1: \"voice\" must be \"sine\", \"square\", \"triangle\", \"saw\" or \"noise\", not "
         "\"organ\""},
        {"sustain above one", R"({"events": [{"note": "C4", "duration": 1, "envelope": {"sustain": 2}}]})",
         "event 1: \"envelope\": \"sustain\" 2 must be 0..1"},
        {"misspelt envelope field",
         R"({"events": [{"note": "C4", "duration": 1, "envelope": {"atack": 0.1}}]})",
         "event 1: \"envelope\": unknown field \"atack\""},
        {"tune note without beats", R"({"tunes": [{"tempo": 100, "notes": ["C4:"]}]})",
         "tune 1: \"notes\" note 1: \"C4:\" needs a positive number of beats after ':'"},
        {"tune chord with a bad note", R"({"tunes": [{"tempo": 100, "notes": ["C4", "C4+Q4:2"]}]})",
         "tune 1: \"notes\" note 2: \"Q4\" is not a note name like \"C5\" (or R for a rest)"},
        {"tune without tempo", R"({"tunes": [{"notes": ["C4"]}]})", "tune 1: missing \"tempo\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(error(c.recipe), c.message);
    }
}

}  // namespace
}  // namespace assetc
