#pragma once

#include <cstddef>

#include "game/paint/KivoDrawImageManager.h"

// Adds the blend rule: each pass moves the canvas 40 % of the way towards the source.
class KivoDrawClearManager : public KivoDrawImageManager {
public:
    // Applies the blend rule over every rect in order; a pixel under several rects is blended once
    // per rect.
    void drawClearData();

protected:
    // The blend rule over `count` pixels from pixel index `pixel` (byte offset / 4), all inside both
    // buffers: per channel, canvas = truncate(canvas * 0.6 + source * 0.4) in single-precision floats.
    void drawClearImage(size_t pixel, size_t count);
};
