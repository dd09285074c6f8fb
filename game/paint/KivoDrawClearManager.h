#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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

private:
    // `passes` blends of the pixels [pixel, pixel + count).
    void blendPixels(size_t pixel, size_t count, int passes);
    // A gathered run of picture row `row`, with the stamp's run of that row if it has one left.
    void blendRow(int row, size_t pixel, size_t count);
    // Blends the stamp's rows left and forgets the stamp.
    void applyStamp();

    // The stamp's run of each picture row as first and last pixel index; a row is empty (or done)
    // when its last index is below its first. Only rows m_stampFirst..m_stampLast may be non-empty.
    std::vector<int64_t> m_stampLow;
    std::vector<int64_t> m_stampHigh;
    int m_stampFirst = 0;
    int m_stampLast = -1;
};
