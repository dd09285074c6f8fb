/*
 * Builds, inverts and applies 2D affine maps; each function computes a new value and changes no
 * shared state.
 */
#include "engine/base/AffineTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

// Negating the angle makes the turn clockwise with y up: for 90 degrees sn is -1, so (0, 1) goes
// to about (1, 0).
AffineTransform AffineTransform::rotationClockwise(float degrees) {
    double radians = -static_cast<double>(degrees) * std::numbers::pi / 180.0;
    auto cs = static_cast<float>(std::cos(radians));
    auto sn = static_cast<float>(std::sin(radians));
    return {cs, sn, -sn, cs, 0, 0};
}

AffineTransform AffineTransform::inverse() const {
    float det = a * d - b * c;
    if (det == 0.0f) {
        return {};  // a degenerate map (scale 0) has no inverse; identity keeps callers finite
    }
    float inv = 1.0f / det;
    // Undoes the translation too: scale 2 with tx 10 gives a = 0.5 and tx = -5, so 16 maps back to
    // 3.
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

// The extremes of a mapped rectangle lie at its corners, so four points are enough.
Rect AffineTransform::applyToRect(const Rect& r) const {
    Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                 apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
