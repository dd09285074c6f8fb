#include "game/paint/KivoDrawCopyManager.h"

#include <cstring>

void KivoDrawCopyManager::drawCopyData() {
    beginApply();
    if (!m_initImage || !m_drawImage) return;
    // A copied pixel is the source pixel however often it is copied, so all rects are gathered into
    // rows and each row's run is copied once.
    prepareSpans(true);
    auto copy = spanRunner([this](int, size_t pixel, size_t count) { drawCopyImage(pixel, count); });
    for (const DrawRect& rect : m_rects) {
        int r0 = 0, r1 = 0, x0 = 0, x1 = 0;
        if (!clipRect(rect, r0, r1, x0, x1)) continue;
        if (!rect.circular) {
            m_spans.add(r0, r1, x0, x1, copy);
            continue;
        }
        // The stamp's rows go in at once, each with its own run (empty outside the circle).
        const int rowCount = r1 - r0 + 1;
        const auto rows = static_cast<size_t>(rowCount);
        if (m_stampLows.size() < rows) {
            m_stampLows.resize(rows);
            m_stampHighs.resize(rows);
        }
        for (int row = r0; row <= r1; ++row) {
            int low = x0, high = x1;
            if (!circleRow(rect, row, low, high)) high = low - 1;
            m_stampLows[static_cast<size_t>(row - r0)] = low;
            m_stampHighs[static_cast<size_t>(row - r0)] = high;
        }
        m_spans.addRows(r0, r1, m_stampLows.data(), m_stampHighs.data(), copy);
    }
    m_spans.flush(copy);
}

void KivoDrawCopyManager::drawCopyImage(size_t pixel, size_t count) {
    std::memcpy(m_initImage->data() + pixel * 4, m_drawImage->data() + pixel * 4, count * 4);
}
