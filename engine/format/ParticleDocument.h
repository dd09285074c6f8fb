#pragma once

#include <string>
#include <string_view>

#include "engine/base/Vec2.h"
#include "engine/format/FormatChecks.h"

namespace engine {

// An emitter's description. Each field is read from the property-list key of the same name; colours
// from <name>Red/Green/Blue/Alpha (0..1) and their variances from <name>RedVariance, ..., vectors from
// <name>X/Y. Angles in degrees (90 = up), rotations in degrees clockwise, times in seconds, sizes and
// speeds in node units.
struct ParticleConfig {
    struct ColorF {
        float r = 1.0f;
        float g = 1.0f;
        float b = 1.0f;
        float a = 1.0f;
    };

    float duration = -1.0f;     // -1: forever
    int maxParticles = 0;       // required
    float emissionRate = 0.0f;  // per second; maxParticles / life when missing
    float life = 0.0f;          // required
    float lifeVariance = 0.0f;
    float speed = 0.0f;
    float speedVariance = 0.0f;
    float angle = 90.0f;
    float angleVariance = 0.0f;
    Vec2 gravity;
    float startSize = 32.0f;
    float startSizeVariance = 0.0f;
    float endSize = -1.0f;  // -1: the start size
    float endSizeVariance = 0.0f;
    ColorF startColor;
    ColorF startColorVariance{0.0f, 0.0f, 0.0f, 0.0f};
    ColorF endColor;  // each channel defaults to the start colour's
    ColorF endColorVariance{0.0f, 0.0f, 0.0f, 0.0f};
    Vec2 sourcePositionVariance;
    float rotationStart = 0.0f;
    float rotationStartVariance = 0.0f;
    float rotationEnd = 0.0f;
    float rotationEndVariance = 0.0f;
    std::string textureFileName;  // required; "" draws plain squares
    bool blendAdditive = false;
};

// The particle format, read once for the asset compiler and the game: an XML property list, a
// <plist> holding one <dict> of <key> / value pairs, each key at most once. Numbers are <real> or
// <integer>, flags <true/> or <false/>, the texture a <string>. assets/README.md lists the keys with
// their ranges and defaults; keys it does not list are ignored unless the checks reject them.
class ParticleDocument {
public:
    static constexpr int kMaxParticles = 10000;

    // The description in `xml`; throws FormatError naming the key at fault.
    static ParticleConfig read(std::string_view xml, const FormatChecks& checks = {});
};

}  // namespace engine
