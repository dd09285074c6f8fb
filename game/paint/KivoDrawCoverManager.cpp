/*
 * Mixes the source into the canvas as a soft brush that fades with distance from each rect's
 * centre. The inherited forEachRun clips each rect into row runs, which are blended here pixel by
 * pixel.
 */
#include "game/paint/KivoDrawCoverManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

void KivoDrawCoverManager::drawCoverData() {
    beginApply();
    for (const DrawRect& rect : m_rects) {
        forEachRun(rect, [this, &rect](size_t pixel, size_t count, int x, int y) {
            drawCoverImage(rect, x, y, pixel, count);
        });
    }
}

void KivoDrawCoverManager::drawCoverImage(const DrawRect& rect, int x, int y, size_t pixel, size_t count) {
    // Guards the division by the radius below.
    if (m_radius == 0) return;
    uint8_t* canvas = m_initImage->data() + pixel * 4;
    const uint8_t* source = m_drawImage->data() + pixel * 4;
    const int64_t dy = static_cast<int64_t>(rect.centreY) - y;
    for (size_t i = 0; i < count; ++i, ++x, canvas += 4, source += 4) {
        const int64_t dx = static_cast<int64_t>(rect.centreX) - x;
        int64_t distance = 0;
        if (dx == 0) {
            distance = std::llabs(dy);
        } else if (dy == 0) {
            distance = std::llabs(dx);
        } else {
            distance = static_cast<int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
        }
        // With radius 10, a distance of 4 gives 0.6 and the centre itself gives 1.
        const float weight = static_cast<float>(m_radius - distance) / static_cast<float>(m_radius);
        const float keep = 1.0f - weight;
        for (int c = 0; c < 4; ++c) {
            const float kept = static_cast<float>(canvas[c]) * keep;
            const float mixed = kept + static_cast<float>(source[c]) * weight;
            // A rect that is not circular can reach past the radius, where the weight turns
            // negative and the mix can leave the byte range.
            canvas[c] = static_cast<uint8_t>(std::clamp(static_cast<int>(mixed), 0, 255));
        }
    }
}
