#pragma once

#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "engine/resource/Image.h"

// A paint buffer registered under the file name it was decoded from. The image is held by pointer so
// that references to it stay valid while the list of buffers grows; reloading replaces its pixels in
// place.
struct DrawImageIcon {
    std::string name;
    std::unique_ptr<engine::Image> image;
    // The canvas as uploaded for the screen, kept between steps so that a step only uploads what it
    // changed. Dropped whenever the pixels are replaced as a whole; sprites that still show it keep
    // the picture they had.
    std::shared_ptr<engine::Texture> texture;
};
