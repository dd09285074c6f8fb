#pragma once

#include <cstdlib>
#include <string>

#include "engine/base/Color.h"
#include "engine/resource/Image.h"

namespace kivo::test {

// Writes a plain picture into `dir` and returns its full path (a name the FileSystem finds as given).
inline std::string writePicture(const std::string& dir, const std::string& name, int width, int height,
                                engine::Color4B color) {
    std::string path = dir + "/" + name;
    engine::Image image(width, height, color);
    if (!image.savePng(path)) return {};
    return path;
}

// Pixels of one row (y from the top) of `image` within [x0, x1) whose channels are near `color`.
inline int countInRow(const engine::Image& image, int y, int x0, int x1, engine::Color4B color,
                      int tolerance = 40) {
    int n = 0;
    for (int x = x0; x < x1; ++x) {
        engine::Color4B p = image.pixelAt(x, y);
        if (std::abs(p.r - color.r) <= tolerance && std::abs(p.g - color.g) <= tolerance &&
            std::abs(p.b - color.b) <= tolerance) {
            ++n;
        }
    }
    return n;
}

}  // namespace kivo::test
