/*
 * Turns one stroke move into a list of inclusive rectangles, then changes the canvas pixels under
 * them. strokeRects builds the list; apply walks it in order and hands each pixel that passes the
 * bounds and disc tests to the copy, blend or cover rule. Order and overlap matter, because a
 * pixel under two rectangles is changed twice, the second time starting from the first result. In
 * rectangle coordinates y grows upwards from 1 to the canvas height, while image rows run from the
 * top down.
 */
#pragma once

// The paint rules read literally, one pixel at a time: the baseline of paint_bench and the oracle the
// paint engine's tests compare against. Slow on purpose; keep it plain.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/base/Vec2.h"
#include "engine/resource/Image.h"
#include "game/paint/DrawRect.h"

namespace paint_reference {

// The stamp at p1, then (with auto) one strip per step along the path from p0. Coordinates must stay
// well inside the int range.
inline std::vector<DrawRect> strokeRects(engine::Vec2 p0, engine::Vec2 p1, int radius, DRAWTYPE type,
                                         bool isAuto) {
    std::vector<DrawRect> rects;
    const auto r = static_cast<float>(radius);
    rects.push_back(DrawRect{static_cast<int>(p1.x - r), static_cast<int>(p1.x + r),
                             static_cast<int>(p1.y - r), static_cast<int>(p1.y + r), static_cast<int>(p1.x),
                             static_cast<int>(p1.y), true});
    if (!isAuto) return rects;
    // Half the thickness of a strip. Copy strips span 11 pixels at whole coordinates and overlap,
    // which a repeated copy does not show; the others are one pixel thick, so neighbouring strips
    // do not blend the same pixel twice.
    const float h = type == DRAW_COPY ? 5.0f : 0.0f;
    auto strip = [&](engine::Vec2 p, bool horizontal) {
        if (horizontal) {
            rects.push_back(DrawRect{static_cast<int>(p.x - r), static_cast<int>(p.x + r),
                                     static_cast<int>(p.y - h), static_cast<int>(p.y + h),
                                     static_cast<int>(p.x), static_cast<int>(p.y), false});
        } else {
            rects.push_back(DrawRect{static_cast<int>(p.x - h), static_cast<int>(p.x + h),
                                     static_cast<int>(p.y - r), static_cast<int>(p.y + r),
                                     static_cast<int>(p.x), static_cast<int>(p.y), false});
        }
    };
    const int adx = std::abs(static_cast<int>(p1.x - p0.x));
    const int ady = std::abs(static_cast<int>(p1.y - p0.y));
    if (adx == 0 && ady == 0) return rects;
    // A vertical move makes this infinite, but it then takes the second branch, where s / slope is
    // 0 and x stays at p0.x.
    const float slope = (p1.y - p0.y) / (p1.x - p0.x);
    if (adx > ady) {
        // Walks the longer axis one pixel at a time, both ends included: from (240, 250) to (256,
        // 262) the slope is 0.75 and 17 upright strips follow, the last centred on (256, 262).
        // Equal distances go to the other branch.
        for (int i = 0; i <= adx; ++i) {
            const int s = p1.x - p0.x > 0 ? i : -i;
            strip(engine::Vec2(p0.x + static_cast<float>(s), p0.y + static_cast<float>(s) * slope), false);
        }
    } else {
        for (int i = 0; i <= ady; ++i) {
            const int s = p1.y - p0.y > 0 ? i : -i;
            strip(engine::Vec2(p0.x + static_cast<float>(s) / slope, p0.y + static_cast<float>(s)), true);
        }
    }
    return rects;
}

inline void copyPixel(uint8_t* canvas, const uint8_t* source) {
    for (int c = 0; c < 4; ++c) canvas[c] = source[c];
}

inline void blendPixel(uint8_t* canvas, const uint8_t* source) {
    for (int c = 0; c < 4; ++c) {
        const float kept = static_cast<float>(canvas[c]) * 0.6f;
        const float mixed = kept + static_cast<float>(source[c]) * 0.4f;
        // The fraction is cut off, not rounded: 101 under 200 gives 60.6 + 80 = 140.6, stored as
        // 140.
        canvas[c] = static_cast<uint8_t>(static_cast<int>(mixed));
    }
}

inline void coverPixel(uint8_t* canvas, const uint8_t* source, const DrawRect& rect, int x, int y,
                       int radius) {
    // Keeps the division by radius below from dividing by zero.
    if (radius == 0) return;
    int d = 0;
    if (x == rect.centreX) {
        d = std::abs(rect.centreY - y);
    } else if (y == rect.centreY) {
        d = std::abs(rect.centreX - x);
    } else {
        const double dx = rect.centreX - x;
        const double dy = rect.centreY - y;
        d = static_cast<int>(std::sqrt(dx * dx + dy * dy));
    }
    // The source's weight falls from 1 at the centre to 0 at the radius: with radius 30 and d 15
    // it is 0.5.
    const float a = static_cast<float>(radius - d) / static_cast<float>(radius);
    for (int c = 0; c < 4; ++c) {
        const float kept = static_cast<float>(canvas[c]) * (1.0f - a);
        const float mixed = kept + static_cast<float>(source[c]) * a;
        int v = static_cast<int>(mixed);
        canvas[c] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
}

// Every rect in order, column by column, each pixel through the coordinate rule and its own rule.
// Returns whether any pixel was written.
inline bool apply(engine::Image& canvas, const engine::Image& source, const std::vector<DrawRect>& rects,
                  int radius, DRAWTYPE type) {
    bool changed = false;
    const int width = canvas.width();
    const int height = canvas.height();
    for (const DrawRect& rect : rects) {
        for (int x = rect.minX; x <= rect.maxX; ++x) {
            for (int y = rect.minY; y <= rect.maxY; ++y) {
                if (x < 0 || x >= width || y < 0 || y > height) continue;
                // y == height addresses the first image row. y == 0 would fall one row past the
                // end and is dropped by the size test below. The bounds test has to come first,
                // since a negative height - y would wrap to a huge size_t.
                const size_t offset = (static_cast<size_t>(width) * static_cast<size_t>(height - y) + x) * 4;
                if (offset >= canvas.dataSize() || offset >= source.dataSize()) continue;
                if (rect.circular) {
                    const long dx = x - rect.centreX;
                    const long dy = y - rect.centreY;
                    // The edge itself is outside: with radius 30, a pixel exactly 30 away from the
                    // centre is skipped.
                    if (dx * dx + dy * dy >= static_cast<long>(radius) * radius) continue;
                }
                uint8_t* to = canvas.data() + offset;
                const uint8_t* from = source.data() + offset;
                switch (type) {
                    case DRAW_COPY: copyPixel(to, from); break;
                    case DRAW_CLEAR: blendPixel(to, from); break;
                    case DRAW_COVER: coverPixel(to, from, rect, x, y, radius); break;
                }
                changed = true;
            }
        }
    }
    return changed;
}

}  // namespace paint_reference
