#pragma once

#include <string>

namespace engine {
class App;
class Image;
}  // namespace engine

namespace desktop {

// Pictures of the whole window as the player sees it (the game and the host's layer above it).
class Screenshot {
public:
    // The running scene drawn off-screen at the window's size; empty without a scene.
    static engine::Image capture(engine::App& app);
    // Captures and writes a PNG, creating the folder; false (with the reason in `error`) on failure.
    [[nodiscard]] static bool save(engine::App& app, const std::string& path, std::string* error = nullptr);
};

}  // namespace desktop
