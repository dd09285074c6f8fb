#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/paint/KivoDrawCoverManager.h"

// Adds the copy rule: the source pixel replaces the canvas pixel.
class KivoDrawCopyManager : public KivoDrawCoverManager {
public:
    // Applies the copy rule over every rect.
    void drawCopyData();

protected:
    // Copies `count` source pixels from pixel index `pixel` over the canvas, all inside both buffers.
    void drawCopyImage(size_t pixel, size_t count);

private:
    // The columns of a stamp's rows, from its first picture row, while it is added.
    std::vector<int32_t> m_stampLows;
    std::vector<int32_t> m_stampHighs;
};
