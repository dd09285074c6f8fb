/*
 * Feeds float samples to LAME in chunks and gathers the MP3 bytes in memory. The order matters:
 * settings, lame_init_params(), the chunks, the flush, and last the Info frame, which is copied
 * over the start of the result.
 */
#include "tools/assetc/Mp3Encoder.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <lame/lame.h>

#include "tools/assetc/CompileError.h"

namespace assetc {

namespace {

// Lets unique_ptr close the encoder on each way out of encode(), including the throws.
struct LameDeleter {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};

}  // namespace

Bytes Mp3Encoder::encode(const std::vector<float>& samples, int sampleRate, int kbps) {
    std::unique_ptr<lame_global_flags, LameDeleter> lame(lame_init());
    if (!lame) throw CompileError("cannot start the MP3 encoder");
    lame_global_flags* gf = lame.get();
    lame_set_num_channels(gf, 1);
    lame_set_in_samplerate(gf, sampleRate);
    // Equal input and output rates keep LAME from resampling.
    lame_set_out_samplerate(gf, sampleRate);
    lame_set_mode(gf, MONO);
    lame_set_VBR(gf, vbr_off);
    lame_set_brate(gf, kbps);
    lame_set_quality(gf, 5);
    lame_set_bWriteVbrTag(gf, 1);
    lame_set_write_id3tag_automatic(gf, 0);
    // Applies the settings above, so it must follow them and precede the first encode call.
    if (lame_init_params(gf) < 0) {
        throw CompileError("the MP3 encoder refuses " + std::to_string(sampleRate) + " Hz at " +
                           std::to_string(kbps) + " kbit/s");
    }

    constexpr size_t kChunk = 8192;
    std::vector<short> pcm(kChunk);
    // Worst case from the encoder's documentation: 1.25 x samples + 7200.
    Bytes buffer(kChunk * 5 / 4 + 7200);
    Bytes mp3;
    for (size_t at = 0; at < samples.size(); at += kChunk) {
        size_t count = std::min(kChunk, samples.size() - at);
        for (size_t i = 0; i < count; ++i) {
            // Without the clamp a sample of 1.5 would scale to about 49150, beyond a 16-bit short;
            // clamped, 1.0 gives 32767 and -1.0 gives -32767.
            float s = std::clamp(samples[at + i], -1.0f, 1.0f);
            pcm[i] = static_cast<short>(std::lround(s * 32767.0f));
        }
        // Mono input: the encoder reads only the first channel, but wants a valid second pointer.
        int written = lame_encode_buffer(gf, pcm.data(), pcm.data(), static_cast<int>(count), buffer.data(),
                                         static_cast<int>(buffer.size()));
        if (written < 0) throw CompileError("MP3 encoding failed (" + std::to_string(written) + ")");
        // LAME may hold samples back and write 0 bytes for a chunk, so only the reported bytes are
        // appended.
        mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + written);
    }
    // Fetches the frames still held inside the encoder; without it the end of the sound would be
    // missing.
    int written = lame_encode_flush(gf, buffer.data(), static_cast<int>(buffer.size()));
    if (written < 0) throw CompileError("MP3 encoding failed (" + std::to_string(written) + ")");
    mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + written);

    // The first frame was reserved for the Info tag, which is only known now.
    Bytes tag(4096);
    size_t tagSize = lame_get_lametag_frame(gf, tag.data(), tag.size());
    // LAME returns 0 when it has no tag and the needed size when the buffer is too small, so both
    // are ruled out before the copy.
    if (tagSize == 0 || tagSize > tag.size() || tagSize > mp3.size()) {
        throw CompileError("no room for the MP3 Info frame at " + std::to_string(kbps) + " kbit/s");
    }
    std::copy(tag.begin(), tag.begin() + static_cast<std::ptrdiff_t>(tagSize), mp3.begin());
    return mp3;
}

}  // namespace assetc
