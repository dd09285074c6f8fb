#include "game/paint/KivoDrawClearManager.h"

#include <cstdint>

void KivoDrawClearManager::drawClearData() {
    beginApply();
    for (const DrawRect& rect : m_rects) {
        forEachRun(rect, [this](size_t pixel, size_t count, int, int) { drawClearImage(pixel, count); });
    }
}

void KivoDrawClearManager::drawClearImage(size_t pixel, size_t count) {
    uint8_t* canvas = m_initImage->data() + pixel * 4;
    const uint8_t* source = m_drawImage->data() + pixel * 4;
    for (size_t i = 0; i < count * 4; ++i) {
        // Two statements, so that no compiler fuses the products into one rounding step: the result
        // is the same float computation wherever it runs.
        const float kept = static_cast<float>(canvas[i]) * 0.6f;
        const float mixed = kept + static_cast<float>(source[i]) * 0.4f;
        canvas[i] = static_cast<uint8_t>(static_cast<int>(mixed));
    }
}
