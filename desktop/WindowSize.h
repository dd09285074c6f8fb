#pragma once

#include <optional>
#include <string>

namespace desktop {

// A window's size in pixels as the command line and recordings write it: "WIDTHxHEIGHT".
struct WindowSize {
    // Smaller windows cannot show the game; larger ones exceed any screen, and their off-screen
    // surface (4 bytes a pixel) would not fit in memory.
    static constexpr int kMinSide = 16;
    static constexpr int kMaxSide = 16384;

    int width = 0;
    int height = 0;

    // "540x810" with each side in kMinSide..kMaxSide; nothing for anything else.
    static std::optional<WindowSize> parse(const std::string& text);
    std::string toText() const;
};

}  // namespace desktop
