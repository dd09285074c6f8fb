#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/base/Rect.h"

namespace engine {

class Texture;

// The loaded content of an atlas file ("<name>_tex.json"): one picture and named rectangles in it
// (texture pixels, x from the left, y from the top).
struct TextureAtlasData {
    std::string imagePath;             // as found through the search paths
    std::shared_ptr<Texture> texture;  // null when the picture could not be loaded
    std::map<std::string, Rect> regions;
};

}  // namespace engine
