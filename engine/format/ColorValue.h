#pragma once

#include <array>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

// Colours in sources: "#rgb", "#rrggbb", "#rrggbbaa", [r, g, b] or [r, g, b, a], each channel 0..255.
class ColorValue {
public:
    // Red, green, blue, alpha. Alpha forms are rejected unless `allowAlpha`; alpha defaults to 255.
    static std::array<int, 4> parse(const nlohmann::json& value, const std::string& label, bool allowAlpha);
};

}  // namespace engine
