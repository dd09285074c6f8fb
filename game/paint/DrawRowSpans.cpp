#include "game/paint/DrawRowSpans.h"

#include <algorithm>

void DrawRowSpans::reset(int rows, bool mayOverlap) {
    m_mayOverlap = mayOverlap;
    m_hasPending = false;
    // flush() leaves every row empty, so spans of the right size need no refill.
    if (static_cast<int>(m_low.size()) == rows && rowsEmpty()) return;
    m_low.assign(static_cast<size_t>(std::max(rows, 0)), kEmptyLow);
    m_high.assign(static_cast<size_t>(std::max(rows, 0)), kEmptyHigh);
    m_first = 0;
    m_last = -1;
}

bool DrawRowSpans::canJoin(const Box& box) const {
    // Branch-free over the rows so that the compiler can vectorise it; empty rows always accept.
    int bad = 0;
    const int32_t* low = m_low.data();
    const int32_t* high = m_high.data();
    const int x0 = box.x0;
    const int x1 = box.x1;
    const int r1 = box.r1;
    if (m_mayOverlap) {
        for (int r = box.r0; r <= r1; ++r) {
            bad |= (low[r] <= high[r]) & ((x0 > high[r] + 1) | (x1 < low[r] - 1));
        }
    } else {
        for (int r = box.r0; r <= r1; ++r) {
            bad |= (low[r] <= high[r]) & (x0 != high[r] + 1) & (x1 != low[r] - 1);
        }
    }
    return bad == 0;
}

void DrawRowSpans::join(const Box& box) {
    // Locals, so that the compiler knows the stores below do not change the box and vectorises.
    int32_t* const low = m_low.data();
    int32_t* const high = m_high.data();
    const int x0 = box.x0;
    const int x1 = box.x1;
    const int r1 = box.r1;
    for (int r = box.r0; r <= r1; ++r) {
        low[r] = std::min(low[r], x0);
        high[r] = std::max(high[r], x1);
    }
    if (rowsEmpty()) {
        m_first = box.r0;
        m_last = box.r1;
    } else {
        m_first = std::min(m_first, box.r0);
        m_last = std::max(m_last, box.r1);
    }
}
