#pragma once

#include <map>
#include <string>

#include "tools/assetc/FileIo.h"

namespace assetc {

// Checks a particle file: an XML property list whose <dict> holds only the keys that
// assets/README.md documents, each with a value of the right type and range.
class ParticleValidator {
public:
    struct Particle {
        std::string texture;                   // textureFileName as written
        std::map<std::string, double> values;  // every number and flag (1/0) that the file sets
    };

    // Throws CompileError naming the key at fault.
    static Particle validate(const Bytes& xml);
};

}  // namespace assetc
