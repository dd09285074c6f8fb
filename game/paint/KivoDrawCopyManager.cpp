#include "game/paint/KivoDrawCopyManager.h"

#include <cstring>

void KivoDrawCopyManager::drawCopyData() {
    beginApply();
    for (const DrawRect& rect : m_rects) {
        forEachRun(rect, [this](size_t pixel, size_t count, int, int) { drawCopyImage(pixel, count); });
    }
}

void KivoDrawCopyManager::drawCopyImage(size_t pixel, size_t count) {
    std::memcpy(m_initImage->data() + pixel * 4, m_drawImage->data() + pixel * 4, count * 4);
}
