#pragma once

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/base/Color.h"
#include "engine/render/Renderer.h"
#include "engine/resource/Image.h"
#include "engine/scene/Node.h"
#include "tests/support/TempFolder.h"

namespace engine::render_test {

using kivo::test::TempFolder;

// A headless, muted App of the given window size reading assets from `assetRoot`.
inline std::unique_ptr<App> makeApp(Size windowSize, const std::string& assetRoot = {},
                                    const std::string& writableDir = {}) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    AppConfig config;
    config.windowSize = windowSize;
    config.headless = true;
    config.mute = true;
    config.assetRoot = assetRoot;
    config.writableDir = writableDir;
    return App::create(config);
}

inline constexpr Color4B kRed{255, 0, 0, 255};
inline constexpr Color4B kGreen{0, 255, 0, 255};
inline constexpr Color4B kBlue{0, 0, 255, 255};
inline constexpr Color4B kWhite{255, 255, 255, 255};
inline constexpr Color4B kBlack{0, 0, 0, 255};

// A square picture in four colours, as seen on screen: red top-left, green top-right, blue
// bottom-left, white bottom-right.
inline Image quadrants(int size) {
    Image image(size, size);
    int half = size / 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            bool top = y < half;
            bool left = x < half;
            image.setPixel(x, y, top ? (left ? kRed : kGreen) : (left ? kBlue : kWhite));
        }
    }
    return image;
}

// The pixel of a picture of a target that covers the world point (x, y) (origin bottom-left, y up).
inline Color4B pixelAtWorld(const Image& image, float x, float y) {
    int column = static_cast<int>(std::floor(x));
    int row = image.height() - 1 - static_cast<int>(std::floor(y));
    return image.pixelAt(column, row);
}

inline std::string describe(Color4B c) {
    std::ostringstream out;
    out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
    return out.str();
}

inline bool near(Color4B a, Color4B b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

#define EXPECT_COLOR_NEAR(actual, expected, tolerance) \
    EXPECT_PRED_FORMAT3(::engine::render_test::colorNearFormat, actual, expected, tolerance)

inline ::testing::AssertionResult colorNearFormat(const char* actualExpr, const char*, const char*,
                                                  Color4B actual, Color4B expected, int tolerance) {
    if (near(actual, expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actualExpr << " is " << describe(actual) << ", expected "
                                         << describe(expected) << " within " << tolerance;
}

// Draws `root` as the whole frame on the screen and reads the screen back.
inline Image drawFrame(App& app, Node& root, Color4B background = kBlack) {
    Renderer& renderer = app.renderer();
    renderer.beginFrame(background);
    root.visit(renderer, AffineTransform::identity(), 255, Color3B::WHITE);
    Image picture = renderer.readPixels();
    renderer.endFrame();
    return picture;
}

}  // namespace engine::render_test
