/*
 * Renders a sound recipe to samples in two stages. render() has addEvent() and addTune() flatten
 * the recipe into one list of independent tones, timed in seconds, while they push a shared end
 * time forward. The buffer's default length depends on that whole list, so it is allocated only
 * afterwards, and renderTone() then adds each tone to it. The mix finally gets the master gain and
 * is scaled down if too loud. Noise seeds are computed from the recipe, so the same recipe gives
 * the same noise.
 */
#include "tools/assetc/SoundSynth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "tools/assetc/CompileError.h"
#include "engine/format/JsonFields.h"

namespace assetc {

using engine::JsonFields;
using nlohmann::json;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxSeconds = 600;
// The loudest sample after mixing; louder mixes are scaled down as a whole instead of clipping.
constexpr float kPeak = 0.98f;

// Any rate but 44100 uses the second table, so the caller must have limited the rate first. The
// tables differ at both ends: 320 is valid only at 44100 and 144 only at 22050.
bool validBitrate(int rate, int kbps) {
    static const int kMpeg1[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int kMpeg2[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    const int* begin = rate == 44100 ? std::begin(kMpeg1) : std::begin(kMpeg2);
    const int* end = rate == 44100 ? std::end(kMpeg1) : std::end(kMpeg2);
    return std::find(begin, end, kbps) != end;
}

// The result is above zero for numbers and notes alike, which lets addEvent() use 0 for "no slide"
// and divide by a frequency. The limits of 1 and 20000 apply to numbers only: the note "C-1" gives
// about 8.2 Hz.
double frequencyOf(const json& value, const std::string& label) {
    if (value.is_number()) return JsonFields::toNumber(value, label, 1, 20000);
    if (value.is_string()) {
        std::optional<double> f = SoundSynth::noteFrequency(value.get<std::string>());
        if (!f)
            throw CompileError(label + ": \"" + value.get<std::string>() +
                               "\" is not a note name like \"C5\" or \"F#3\"");
        return *f;
    }
    throw CompileError(label + " must be a note name or a frequency in Hz, not " + JsonFields::brief(value));
}

// Level of an ADSR envelope `t` seconds after the note starts, for a note held `gate` seconds.
double envelopeLevel(double t, double gate, double a, double d, double s, double r) {
    // A zero attack or decay makes its condition false, so neither division can be by zero. With
    // attack 0.1, decay 0.1 and sustain 0.5, the level at 0.15 s is 1 - 0.5 * 0.05 / 0.1 = 0.75.
    auto held = [&](double x) {
        if (x < a) return x / a;
        if (x < a + d) return 1.0 - (1.0 - s) * (x - a) / d;
        return s;
    };
    if (t < gate) return held(t);
    if (r <= 0) return 0;
    // The release starts from the level actually reached, so a note that ends during its attack
    // does not jump. With attack 0.1, gate 0.05 and release 0.2, it fades from 0.5 and is at 0.25
    // when t is 0.15.
    double fromLevel = held(gate);
    return std::max(0.0, fromLevel * (1.0 - (t - gate) / r));
}

}  // namespace

std::optional<double> SoundSynth::noteFrequency(const std::string& name) {
    // Semitones above C, indexed from 'A' because the letter is used as the index. A and B are the
    // highest since octaves begin at C.
    static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
    int semitone = kSemitones[name[0] - 'A'];
    size_t at = 1;
    if (name[at] == '#') {
        ++semitone;
        ++at;
    } else if (name[at] == 'b') {
        // May drop to -1, or reach 12 for "B#", with no wrapping: the sum below carries it into
        // the next octave, so "Cb4" equals "B3" and "B#3" equals "C4".
        --semitone;
        ++at;
    }
    std::string octaveText = name.substr(at);
    if (octaveText.empty() || octaveText.size() > 2) return std::nullopt;
    bool negative = octaveText[0] == '-';
    std::string digits = negative ? octaveText.substr(1) : octaveText;
    // The octave is a single digit with an optional minus, so "C10" and "C-" are rejected.
    if (digits.size() != 1 || !std::isdigit(static_cast<unsigned char>(digits[0]))) return std::nullopt;
    int octave = (digits[0] - '0') * (negative ? -1 : 1);
    // Numbers semitones so that A4 is (4 + 1) * 12 + 9 = 69, the 440 Hz reference. C5 is 72, three
    // semitones higher, or about 523.25 Hz.
    int midi = (octave + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Reads just the fields that events and tunes share. The caller reads the rest from the same `in`
// and then calls finish().
SoundSynth::Voice SoundSynth::readVoice(JsonFields& in, double defaultGain) {
    Voice voice;
    std::string wave = in.string("voice", "sine");
    if (wave == "sine") {
        voice.wave = Wave::Sine;
    } else if (wave == "square") {
        voice.wave = Wave::Square;
    } else if (wave == "triangle") {
        voice.wave = Wave::Triangle;
    } else if (wave == "saw") {
        voice.wave = Wave::Saw;
    } else if (wave == "noise") {
        voice.wave = Wave::Noise;
    } else {
        in.fail("\"voice\" must be \"sine\", \"square\", \"triangle\", \"saw\" or \"noise\", not \"" + wave +
                "\"");
    }
    voice.gain = in.number("gain", defaultGain, 0, 4);
    if (const json* env = in.get("envelope")) {
        JsonFields e(*env, in.label("envelope"));
        // Passing the current value as the default means a partial "envelope" changes only the
        // parts it names.
        voice.envelope.attack = e.number("attack", voice.envelope.attack, 0, 60);
        voice.envelope.decay = e.number("decay", voice.envelope.decay, 0, 60);
        voice.envelope.sustain = e.number("sustain", voice.envelope.sustain, 0, 1);
        voice.envelope.release = e.number("release", voice.envelope.release, 0, 60);
        e.finish();
    }
    // Zero, the default, switches a filter off.
    voice.lowpass = in.number("lowpass", 0, 0, 20000);
    voice.highpass = in.number("highpass", 0, 0, 20000);
    return voice;
}

void SoundSynth::addEvent(const json& event, const std::string& where, uint32_t seed,
                          std::vector<Tone>& tones, double& end) {
    JsonFields in(event, where);
    Voice voice = readVoice(in, 0.5);
    double at = in.number("at", 0, 0, kMaxSeconds);
    double duration = in.requireNumber("duration", 0.001, kMaxSeconds);
    std::vector<double> frequencies;
    const json* note = in.get("note");
    const json* notes = in.get("notes");
    if (note && notes) in.fail("give either \"note\" or \"notes\", not both");
    if (note) frequencies.push_back(frequencyOf(*note, in.label("note")));
    if (notes) {
        JsonFields::toArray(*notes, in.label("notes"));
        if (notes->empty()) in.fail("\"notes\" must not be empty");
        for (const json& n : *notes) frequencies.push_back(frequencyOf(n, in.label("notes")));
    }
    if (frequencies.empty()) {
        if (voice.wave != Wave::Noise) in.fail("a tone needs a \"note\" or \"notes\"");
        // One placeholder makes the loop below produce a single noise tone; renderTone() does not
        // use the frequency of noise.
        frequencies.push_back(0);
    }
    double slideTo = 0;
    if (const json* to = in.get("to")) {
        if (voice.wave == Wave::Noise) in.fail("noise has no pitch to slide (\"to\")");
        slideTo = frequencyOf(*to, in.label("to"));
    }
    in.finish();
    // A chord shares the event's gain among its notes.
    double gain = voice.gain / static_cast<double>(frequencies.size());
    for (size_t i = 0; i < frequencies.size(); ++i) {
        Tone tone;
        tone.start = at;
        tone.gate = duration;
        tone.frequency = frequencies[i];
        // Each note of a chord slides by the same ratio, so the chord keeps its intervals: 400 and
        // 500 Hz sliding to 800 end at 800 and 1000.
        tone.slideTo = slideTo == 0 ? 0 : slideTo * frequencies[i] / frequencies[0];
        tone.wave = voice.wave;
        tone.gain = gain;
        tone.envelope = voice.envelope;
        tone.lowpass = voice.lowpass;
        tone.highpass = voice.highpass;
        // Gives neighbouring events and the notes within one different noise: seed 1 starts at
        // 7920 and seed 2 at 15839. The arithmetic is unsigned, so a large seed wraps around
        // harmlessly.
        tone.seed = seed * 7919u + static_cast<uint32_t>(i) + 1u;
        tones.push_back(tone);
    }
    // Release time is left out on purpose: a loop uses `end` as its length.
    end = std::max(end, at + duration);
}

// Parses the whole note list once into steps, then plays the steps `repeat` times, so a bad note
// is reported before a tone is added.
void SoundSynth::addTune(const json& tuneSource, const std::string& where, std::vector<Tone>& tones,
                         double& end) {
    JsonFields in(tuneSource, where);
    Voice voice = readVoice(in, 0.3);
    if (voice.wave == Wave::Noise) in.fail("a tune needs a tone voice, not noise");
    double tempo = in.requireNumber("tempo", 10, 1000);
    double at = in.number("at", 0, 0, kMaxSeconds);
    double legato = in.number("legato", 0.9, 0.05, 1);
    int repeat = in.integer("repeat", 1, 1, 1000);
    const json& notes = in.requireArray("notes");
    if (notes.empty()) in.fail("\"notes\" must not be empty");
    in.finish();

    // Seconds per beat: a tempo of 120 gives 0.5.
    double beat = 60.0 / tempo;
    struct Step {
        std::vector<double> frequencies;
        double beats;
    };
    std::vector<Step> steps;
    for (size_t i = 0; i < notes.size(); ++i) {
        std::string label = in.label("notes") + " note " + std::to_string(i + 1);
        std::string text = JsonFields::toString(notes[i], label);
        // A note without ":" lasts one beat; "C5+E5:2" is a chord of two beats.
        Step step{{}, 1};
        std::string pitch = text;
        if (size_t colon = text.find(':'); colon != std::string::npos) {
            pitch = text.substr(0, colon);
            std::string beats = text.substr(colon + 1);
            char* stop = nullptr;
            step.beats = std::strtod(beats.c_str(), &stop);
            // Written as !(x > 0) so that NaN is refused too, and the upper limit also stops
            // infinity. The check on `stop` rejects trailing text, as in "C5:2x".
            if (beats.empty() || *stop != '\0' || !(step.beats > 0) || step.beats > 1000) {
                throw CompileError(label + ": \"" + text + "\" needs a positive number of beats after ':'");
            }
        }
        // A rest keeps an empty frequency list: it adds no tone but still moves the position on.
        if (pitch != "R" && pitch != "-") {
            size_t start = 0;
            // The <= lets a trailing '+' be noticed: for "C5+", the second pass starts at 3, the
            // end of the text, and finds an empty name, which is an error. With < it would pass
            // unseen.
            while (start <= pitch.size()) {
                size_t plus = pitch.find('+', start);
                if (plus == std::string::npos) plus = pitch.size();
                std::string name = pitch.substr(start, plus - start);
                std::optional<double> f = noteFrequency(name);
                if (!f)
                    throw CompileError(label + ": \"" + name +
                                       "\" is not a note name like \"C5\" (or R for a rest)");
                step.frequencies.push_back(*f);
                start = plus + 1;
            }
        }
        steps.push_back(std::move(step));
    }

    double position = at;
    for (int r = 0; r < repeat; ++r) {
        for (const Step& step : steps) {
            double length = step.beats * beat;
            for (double f : step.frequencies) {
                Tone tone;
                tone.start = position;
                // Only the sounding part is shortened, while the position advances by the full
                // length. With a 0.5 s beat and legato 0.9, a note is held for 0.45 s and the next
                // starts at 0.5 s.
                tone.gate = length * legato;
                tone.frequency = f;
                tone.wave = voice.wave;
                tone.gain = voice.gain / static_cast<double>(step.frequencies.size());
                tone.envelope = voice.envelope;
                tone.lowpass = voice.lowpass;
                tone.highpass = voice.highpass;
                tones.push_back(tone);
            }
            position += length;
            // Checked inside the loop so that a long tune with many repeats stops early instead of
            // first filling the list with tones.
            if (position > kMaxSeconds)
                in.fail("the tune is longer than " + JsonFields::formatNumber(kMaxSeconds) + " s");
        }
    }
    // Includes a final rest, so a looped tune keeps its full length.
    end = std::max(end, position);
}

SoundSynth::Sound SoundSynth::render(const json& recipe) {
    JsonFields in(recipe, "");
    Sound sound;
    sound.sampleRate = in.integer("sampleRate", 44100, 8000, 96000);
    if (sound.sampleRate != 44100 && sound.sampleRate != 22050)
        in.fail("\"sampleRate\" must be 44100 or 22050");
    sound.bitrate = in.integer("bitrate", 64, 8, 320);
    if (!validBitrate(sound.sampleRate, sound.bitrate)) {
        in.fail("\"bitrate\" " + std::to_string(sound.bitrate) + " is not an MP3 bitrate at " +
                std::to_string(sound.sampleRate) + " Hz");
    }
    // Below this the encoder leaves out the Info frame, and players can no longer trim its padding.
    if (sound.bitrate < 64) in.fail("\"bitrate\" must be at least 64 so the file can carry its exact length");
    double master = in.number("gain", 1, 0, 4);
    bool loop = in.boolean("loop", false);
    uint32_t seed = static_cast<uint32_t>(in.integer("seed", 1, 0, INT32_MAX));
    const json* durationValue = in.get("duration");

    std::vector<Tone> tones;
    double end = 0;
    if (const json* events = in.get("events")) {
        JsonFields::toArray(*events, in.label("events"));
        for (size_t i = 0; i < events->size(); ++i) {
            addEvent((*events)[i], "event " + std::to_string(i + 1), seed + static_cast<uint32_t>(i), tones,
                     end);
        }
    }
    if (const json* tunes = in.get("tunes")) {
        JsonFields::toArray(*tunes, in.label("tunes"));
        for (size_t i = 0; i < tunes->size(); ++i)
            addTune((*tunes)[i], "tune " + std::to_string(i + 1), tones, end);
    }
    in.finish();
    // Also catches tunes made up only of rests, which add no tones.
    if (tones.empty()) in.fail("a sound needs \"events\" or \"tunes\"");

    // An explicit duration wins. Otherwise a 1 s note with a 0.3 s release lasts 1.3 s, or 1 s in
    // a loop, where the last 0.3 s is mixed into the start.
    double duration = 0;
    if (durationValue) {
        duration = JsonFields::toNumber(*durationValue, in.label("duration"), 0.01, kMaxSeconds);
    } else if (loop) {
        duration = end;  // release tails wrap around to the start
    } else {
        for (const Tone& t : tones) duration = std::max(duration, t.start + t.gate + t.envelope.release);
    }
    // Needed although each field has its own limit, because their sum can be larger: a start of
    // 500 and a duration of 200 are both accepted.
    if (duration > kMaxSeconds)
        in.fail("the sound is longer than " + JsonFields::formatNumber(kMaxSeconds) + " s");

    sound.samples.assign(static_cast<size_t>(std::ceil(duration * sound.sampleRate)), 0.0f);
    if (sound.samples.empty()) in.fail("the sound is empty");
    for (const Tone& tone : tones) renderTone(tone, sound.sampleRate, loop, sound.samples);

    float peak = 0;
    for (float& s : sound.samples) {
        s = static_cast<float>(s * master);
        peak = std::max(peak, std::fabs(s));
    }
    // Quiet mixes are left as they are. A peak of 1.4 gives a scale of 0.7, which brings the
    // loudest sample to 0.98 and keeps the balance between tones.
    if (peak > kPeak) {
        float scale = kPeak / peak;
        for (float& s : sound.samples) s *= scale;
    }
    return sound;
}

// Adds to `out` rather than overwriting it, so the buffer must start at zero and the tones overlap
// freely. Phase, filter and noise state are local, so tones do not affect each other.
void SoundSynth::renderTone(const Tone& tone, int rate, bool wrap, std::vector<float>& out) {
    const Envelope& e = tone.envelope;
    double length = tone.gate + e.release;
    size_t count = static_cast<size_t>(std::ceil(length * rate));
    size_t first = static_cast<size_t>(std::llround(tone.start * rate));
    // Coefficient of a one-pole filter: the share of the distance to the input covered per sample.
    // 1000 Hz at 44100 gives about 0.133, and 1.0 passes the signal unchanged.
    double lowAlpha = tone.lowpass > 0 ? 1.0 - std::exp(-2.0 * kPi * tone.lowpass / rate) : 1.0;
    double highAlpha = tone.highpass > 0 ? 1.0 - std::exp(-2.0 * kPi * tone.highpass / rate) : 0.0;
    double phase = 0;
    double low = 0;
    double highBase = 0;
    // The generator below only shifts and XORs, so a state of 0 would stay 0 forever.
    uint32_t noise = tone.seed ? tone.seed : 0x9e3779b9u;
    for (size_t i = 0; i < count; ++i) {
        size_t index = first + i;
        if (index >= out.size()) {
            if (!wrap) break;
            // A modulo instead of one subtraction, since a tone longer than the loop can go round
            // several times.
            index %= out.size();
        }
        double t = static_cast<double>(i) / rate;
        double x = 0;
        if (tone.wave == Wave::Noise) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            // Maps the 32-bit range onto -1 to 1; the largest value, 4294967295, gives exactly 1.
            x = static_cast<double>(noise) / 2147483647.5 - 1.0;
        } else {
            double f = tone.frequency;
            // Slides by ratio, so the pitch moves evenly to the ear: from 400 to 1600 Hz it is at
            // 800 halfway. The min() holds the target pitch during the release.
            if (tone.slideTo > 0) f *= std::pow(tone.slideTo / tone.frequency, std::min(1.0, t / tone.gate));
            switch (tone.wave) {
                case Wave::Sine: x = std::sin(2 * kPi * phase); break;
                case Wave::Square: x = phase < 0.5 ? 1.0 : -1.0; break;
                case Wave::Triangle: x = 1.0 - 4.0 * std::fabs(phase - 0.5); break;
                case Wave::Saw: x = 2.0 * phase - 1.0; break;
                case Wave::Noise: break;
            }
            // Accumulating the phase, instead of computing it from t, keeps the wave continuous
            // while the frequency slides. Dropping the whole part keeps it in 0 to 1, as the wave
            // formulas above expect.
            phase += f / rate;
            phase -= std::floor(phase);
        }
        low += lowAlpha * (x - low);
        x = low;
        if (highAlpha > 0) {
            // The high-pass follows the slow part of the signal and subtracts it, working on the
            // output of the low-pass.
            highBase += highAlpha * (x - highBase);
            x -= highBase;
        }
        // Applied after the filters, so their lag cannot smear the attack or leave sound beyond
        // the release.
        double level = envelopeLevel(t, tone.gate, e.attack, e.decay, e.sustain, e.release);
        out[index] += static_cast<float>(x * level * tone.gain);
    }
}

}  // namespace assetc
