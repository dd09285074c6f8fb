#pragma once

#include <cstddef>

#include "game/paint/KivoDrawClearManager.h"

// Adds the soft-brush rule: the source is mixed in most strongly at a rect's centre.
class KivoDrawCoverManager : public KivoDrawClearManager {
public:
    // Applies the soft-brush rule over every rect in order.
    void drawCoverData();

protected:
    // The soft-brush rule over `count` pixels of row y from column x (pixel index `pixel`), all inside
    // both buffers. The distance d to the rect's centre is taken along the axis when the pixel shares
    // the centre's column or row, otherwise int(sqrt(dx^2 + dy^2)) in double precision; with
    // a = (radius - d) / radius, canvas = truncate(canvas * (1 - a) + source * a) per channel in floats.
    void drawCoverImage(const DrawRect& rect, int x, int y, size_t pixel, size_t count);
};
