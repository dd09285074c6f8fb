/*
 * Draws the running scene into an off-screen target and hands it back as an image or writes it as
 * a PNG. save() calls capture() and takes an empty image as the sign of failure, so all causes of
 * an empty capture share one message. On success `error` is left as it was.
 */
#include "desktop/Screenshot.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/app/App.h"
#include "engine/resource/Image.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"

namespace desktop {

engine::Image Screenshot::capture(engine::App& app) {
    engine::Scene* scene = app.getRunningScene();
    const engine::Size size = app.getWindowSize();
    // Sides are rounded, so 799.6 gives 800 pixels; one under 0.5 becomes 0 and gives an empty
    // image.
    const int width = static_cast<int>(std::lround(size.width));
    const int height = static_cast<int>(std::lround(size.height));
    if (!scene || width <= 0 || height <= 0) return engine::Image();
    std::shared_ptr<engine::RenderTexture> target = engine::RenderTexture::create(width, height);
    if (!target) return engine::Image();
    target->beginWithClear(0, 0, 0, 1);
    target->visitNode(*scene);
    engine::Image image = target->newImage();
    target->end();
    return image;
}

bool Screenshot::save(engine::App& app, const std::string& path, std::string* error) {
    auto fail = [&](const std::string& reason) {
        if (error) *error = reason;
        return false;
    };
    engine::Image image = capture(app);
    if (image.empty()) return fail("nothing to capture (no running scene)");
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare name such as "a.png" has no parent, so there is no folder to make.
    if (!parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec) return fail("cannot make the folder " + parent.string() + ": " + ec.message());
    }
    if (!image.savePng(path)) return fail("cannot write " + path);
    return true;
}

}  // namespace desktop
