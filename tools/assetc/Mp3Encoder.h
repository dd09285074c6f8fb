#pragma once

#include <vector>

#include "tools/assetc/FileIo.h"

namespace assetc {

// Encodes mono samples (-1..1) to a constant-bitrate MP3 with a leading Info frame that carries the
// exact length and encoder delay, so players can trim the padding (loops stay tight). No ID3 tags.
class Mp3Encoder {
public:
    // Throws CompileError when the encoder refuses the settings; below 64 kbit/s a frame is too small
    // for the Info frame, which is refused too.
    static Bytes encode(const std::vector<float>& samples, int sampleRate, int kbps);
};

}  // namespace assetc
