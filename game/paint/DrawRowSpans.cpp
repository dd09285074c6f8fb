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

// The row loops below are cloned for AVX2 where the compiler can, as they run over every row of
// every rect; without it they use the baseline vector width.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define KIVO_ROW_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define KIVO_ROW_LOOP
#endif

KIVO_ROW_LOOP bool DrawRowSpans::canJoin(const Box& box) const {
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

KIVO_ROW_LOOP void DrawRowSpans::join(const Box& box) {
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

KIVO_ROW_LOOP bool DrawRowSpans::canJoinRows(int r0, int r1, const int32_t* lows,
                                             const int32_t* highs) const {
    // As canJoin, with a run of its own for each row; an empty new run always fits.
    int bad = 0;
    const int32_t* low = m_low.data() + r0;
    const int32_t* high = m_high.data() + r0;
    const int count = r1 - r0 + 1;
    if (m_mayOverlap) {
        for (int i = 0; i < count; ++i) {
            bad |= (lows[i] <= highs[i]) & (low[i] <= high[i]) &
                   ((lows[i] > high[i] + 1) | (highs[i] < low[i] - 1));
        }
    } else {
        for (int i = 0; i < count; ++i) {
            bad |= (lows[i] <= highs[i]) & (low[i] <= high[i]) & (lows[i] != high[i] + 1) &
                   (highs[i] != low[i] - 1);
        }
    }
    return bad == 0;
}

KIVO_ROW_LOOP void DrawRowSpans::joinRows(int r0, int r1, const int32_t* lows, const int32_t* highs) {
    // An empty new run leaves its row as it was; min and max with it would widen the row, so it
    // joins as the empty sentinels.
    int32_t* const low = m_low.data() + r0;
    int32_t* const high = m_high.data() + r0;
    const int count = r1 - r0 + 1;
    int any = 0;
    for (int i = 0; i < count; ++i) {
        const bool empty = lows[i] > highs[i];
        low[i] = std::min(low[i], empty ? kEmptyLow : lows[i]);
        high[i] = std::max(high[i], empty ? kEmptyHigh : highs[i]);
        any |= !empty;
    }
    if (!any) return;
    if (rowsEmpty()) {
        m_first = r0;
        m_last = r1;
    } else {
        m_first = std::min(m_first, r0);
        m_last = std::max(m_last, r1);
    }
}
