#pragma once

#include "engine/format/ParticleDocument.h"
#include "tools/assetc/FileIo.h"

namespace assetc {

// Checks a particle file as the game reads it (ParticleDocument), and more strictly: keys that the
// format does not know are errors, and the texture must be a clean relative path to a .png.
class ParticleValidator {
public:
    // Throws CompileError naming the key at fault.
    static engine::ParticleConfig validate(const Bytes& xml);
};

}  // namespace assetc
