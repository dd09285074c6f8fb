#pragma once

#include <cstddef>

#include "game/paint/KivoDrawCoverManager.h"

// Adds the copy rule: the source pixel replaces the canvas pixel.
class KivoDrawCopyManager : public KivoDrawCoverManager {
public:
    // Applies the copy rule over every rect.
    void drawCopyData();

protected:
    // Copies `count` source pixels from pixel index `pixel` over the canvas, all inside both buffers.
    void drawCopyImage(size_t pixel, size_t count);
};
