#pragma once

#include <cstdint>
#include <vector>

// Pixels gathered row by row, one run [low, high] of columns per picture row, so that many small
// rects are applied as a few long runs. A rect joins only when every row it covers stays one run:
// for a rule that may touch a pixel twice (copy) runs may overlap or touch; for one that must not
// (blend) a rect may only touch a run end to end. When a rect cannot join, what was gathered is
// applied first. Consecutive rects over the same rows are merged before they join.
class DrawRowSpans {
public:
    // Empties the spans for a picture of `rows` rows (cheap when the size is unchanged).
    void reset(int rows, bool mayOverlap);

    // Adds columns [x0, x1] of picture rows [r0, r1] (from the top); run(row, low, high) applies
    // gathered runs when the rect cannot join them.
    template <class Run>
    void add(int r0, int r1, int x0, int x1, Run&& run);
    // Adds one run of columns [lows[i], highs[i]] to each picture row r0 + i, for rows r0..r1, in
    // one check and one join (a row with lows[i] > highs[i] gets nothing): a stamp's rows at once.
    template <class Run>
    void addRows(int r0, int r1, const int32_t* lows, const int32_t* highs, Run&& run);
    // Applies everything gathered through run(row, low, high) and empties the spans.
    template <class Run>
    void flush(Run&& run);

private:
    struct Box {
        int r0 = 0, r1 = -1, x0 = 0, x1 = -1;
    };
    bool canJoin(const Box& box) const;
    void join(const Box& box);
    bool canJoinRows(int r0, int r1, const int32_t* lows, const int32_t* highs) const;
    void joinRows(int r0, int r1, const int32_t* lows, const int32_t* highs);
    bool rowsEmpty() const { return m_first > m_last; }
    template <class Run>
    void commitPending(Run&& run);
    template <class Run>
    void flushRows(Run&& run);

    static constexpr int32_t kEmptyLow = INT32_MAX / 2;
    static constexpr int32_t kEmptyHigh = INT32_MIN / 2;
    std::vector<int32_t> m_low;
    std::vector<int32_t> m_high;
    int m_first = 0;  // gathered rows
    int m_last = -1;
    bool m_mayOverlap = true;
    bool m_hasPending = false;
    Box m_pending;
};

template <class Run>
void DrawRowSpans::add(int r0, int r1, int x0, int x1, Run&& run) {
    if (m_hasPending && r0 == m_pending.r0 && r1 == m_pending.r1) {
        const bool touches = m_mayOverlap ? x0 <= m_pending.x1 + 1 && x1 >= m_pending.x0 - 1
                                          : x0 == m_pending.x1 + 1 || x1 == m_pending.x0 - 1;
        if (touches) {
            m_pending.x0 = x0 < m_pending.x0 ? x0 : m_pending.x0;
            m_pending.x1 = x1 > m_pending.x1 ? x1 : m_pending.x1;
            return;
        }
    }
    commitPending(run);
    m_pending = Box{r0, r1, x0, x1};
    m_hasPending = true;
}

template <class Run>
void DrawRowSpans::addRows(int r0, int r1, const int32_t* lows, const int32_t* highs, Run&& run) {
    commitPending(run);
    if (!canJoinRows(r0, r1, lows, highs)) flushRows(run);
    joinRows(r0, r1, lows, highs);
}

template <class Run>
void DrawRowSpans::flush(Run&& run) {
    commitPending(run);
    flushRows(run);
}

template <class Run>
void DrawRowSpans::commitPending(Run&& run) {
    if (!m_hasPending) return;
    m_hasPending = false;
    if (!canJoin(m_pending)) flushRows(run);
    join(m_pending);
}

template <class Run>
void DrawRowSpans::flushRows(Run&& run) {
    for (int r = m_first; r <= m_last; ++r) {
        if (m_low[r] <= m_high[r]) run(r, m_low[r], m_high[r]);
        m_low[r] = kEmptyLow;
        m_high[r] = kEmptyHigh;
    }
    m_first = 0;
    m_last = -1;
}
