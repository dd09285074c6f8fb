#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Vec2.h"
#include "game/paint/DrawImageIcon.h"
#include "game/paint/DrawRowSpans.h"
#include "game/paint/DrawRect.h"

namespace engine {
class Image;
}

// The bottom of the paint engine: the canvases and sources by file name, the settings of the current
// stroke step and the walk over the pixels of its rectangles.
//
// Paint coordinates: the point (x, y) of a picture of width W and height H is the pixel at byte offset
// (W * (H - y) + x) * 4, so rows run from y = H at the top to y = 1 at the bottom and y = 0 lies
// outside. A pixel is touched only when 0 <= x < W, 0 <= y <= H and its offset lies inside both the
// canvas and the source; the source is read at the canvas's offset.
class KivoDrawImageManager {
public:
    KivoDrawImageManager() = default;
    virtual ~KivoDrawImageManager() = default;
    KivoDrawImageManager(const KivoDrawImageManager&) = delete;
    KivoDrawImageManager& operator=(const KivoDrawImageManager&) = delete;

    virtual engine::Image* getInitImage() const { return m_initImage; }
    virtual void setInitImage(engine::Image* image) { m_initImage = image; }
    virtual engine::Image* getDrawImage() const { return m_drawImage; }
    virtual void setDrawImage(engine::Image* image) { m_drawImage = image; }
    virtual bool getIsAuto() const { return m_isAuto; }
    virtual void setIsAuto(bool isAuto) { m_isAuto = isAuto; }
    virtual int getRadius() const { return m_radius; }
    virtual void setRadius(int radius) { m_radius = radius; }
    virtual DRAWTYPE getDrawType() const { return m_drawType; }
    virtual void setDrawType(DRAWTYPE type) { m_drawType = type; }

    // The canvas (editable) or source (pristine) buffer registered under `name`; on first use the
    // picture file `name` is decoded and registered. A file that cannot be decoded gives an empty
    // buffer, on which every pixel rule touches nothing.
    engine::Image& getInitImageIcon(const std::string& name);
    engine::Image& getDrawImageIcon(const std::string& name);

    // The rectangles of the step being applied.
    const std::vector<DrawRect>& getRects() const { return m_rects; }
    std::vector<DrawRect>& rects() { return m_rects; }
    // Whether the last applied step wrote any pixel.
    bool getIsChanged() const { return m_changed; }

    // The box of pixels the last applied step wrote, in picture pixels with y from the top (as
    // textures are updated); empty when nothing was written.
    struct ChangedBox {
        int left = 0;
        int top = 0;
        int right = -1;  // inclusive
        int bottom = -1;
        bool empty() const { return right < left || bottom < top; }
    };
    const ChangedBox& getChangedBox() const { return m_changedBox; }

protected:
    DrawImageIcon& canvasIcon(const std::string& name);
    // Decodes `file` again into every canvas registered under `name`.
    void reloadCanvases(const std::string& name, const std::string& file);

    // Clears the changed flag and box before a rule is applied.
    void beginApply();
    // Calls run(firstPixel, count, firstX, y) for each run of one row of `rect` that the coordinate
    // rule (and, for a circular rect, the circle of the current radius) lets through. firstPixel is
    // the pixel index (byte offset / 4) of the run's first pixel. Rows are visited in no particular
    // order; a rect's pixels are each visited once.
    template <class Run>
    void forEachRun(const DrawRect& rect, Run&& run);

    // The rect cut to the picture: picture rows r0..r1 (from the top) and columns x0..x1; false when
    // nothing of it lies on the picture. Circles and the buffers' lengths are not considered.
    bool clipRect(const DrawRect& rect, int& r0, int& r1, int& x0, int& x1) const;
    // The columns of picture row `row` inside a circular rect, cut to x0..x1; false when none.
    bool circleRow(const DrawRect& rect, int row, int& x0, int& x1);
    // Empties m_spans for the current canvas.
    void prepareSpans(bool mayOverlap);
    // A run(row, low, high) for m_spans: cuts the run to both buffers, notes the change and calls
    // apply(row, firstPixel, count).
    template <class Apply>
    auto spanRunner(Apply&& apply);

    DrawRowSpans m_spans;
    // Half-widths of the circle of m_circleRadius, by distance from its centre row.
    std::vector<int> m_circleReach;
    int m_circleRadius = -1;

    std::vector<DrawRect> m_rects;
    std::vector<DrawImageIcon> m_canvases;
    std::vector<DrawImageIcon> m_sources;
    bool m_changed = false;
    engine::Image* m_initImage = nullptr;
    engine::Image* m_drawImage = nullptr;
    bool m_isAuto = false;
    int m_radius = 0;
    DRAWTYPE m_drawType = DRAW_COPY;
    engine::Vec2 m_lastPoint;
    ChangedBox m_changedBox;

private:
    void noteChanged(int row, int firstX, int lastX);
    // Fills m_circleReach for m_radius.
    void fillCircleReach();
    // Above this radius the reach of a row is worked out each time instead of kept.
    static constexpr int kMaxCachedRadius = 4096;
};

// Called once per run, so kept inline.
inline void KivoDrawImageManager::noteChanged(int row, int firstX, int lastX) {
    if (!m_changed) {
        m_changed = true;
        m_changedBox = ChangedBox{firstX, row, lastX, row};
        return;
    }
    m_changedBox.left = std::min(m_changedBox.left, firstX);
    m_changedBox.right = std::max(m_changedBox.right, lastX);
    m_changedBox.top = std::min(m_changedBox.top, row);
    m_changedBox.bottom = std::max(m_changedBox.bottom, row);
}

// Largest k >= 0 with k * k <= n, for n >= 0.
inline int64_t kivoSquareRootFloor(int64_t n) {
    auto k = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
    while (k > 0 && k * k > n) --k;
    while ((k + 1) * (k + 1) <= n) ++k;
    return k;
}

// Called once per row of every stamp, so kept inline.
inline bool KivoDrawImageManager::circleRow(const DrawRect& rect, int row, int& x0, int& x1) {
    const int64_t dy = static_cast<int64_t>(m_initImage->height() - row) - rect.centreY;
    const int64_t radius = m_radius;
    if (dy >= radius || dy <= -radius) return false;
    // (x - cx)^2 + dy^2 < r^2  <=>  |x - cx| <= floor(sqrt(r^2 - dy^2 - 1)); kept by row for the
    // usual radii.
    int64_t reach = 0;
    if (m_radius <= kMaxCachedRadius) {
        if (m_circleRadius != m_radius) fillCircleReach();
        reach = m_circleReach[static_cast<size_t>(dy < 0 ? -dy : dy)];
    } else {
        reach = kivoSquareRootFloor(radius * radius - dy * dy - 1);
    }
    x0 = static_cast<int>(std::max<int64_t>(x0, rect.centreX - reach));
    x1 = static_cast<int>(std::min<int64_t>(x1, rect.centreX + reach));
    return x0 <= x1;
}

template <class Apply>
auto KivoDrawImageManager::spanRunner(Apply&& apply) {
    const int64_t width = m_initImage->width();
    const auto limit = static_cast<int64_t>(std::min(m_initImage->dataSize(), m_drawImage->dataSize()) / 4);
    return [this, width, limit, apply = std::forward<Apply>(apply)](int row, int low, int high) {
        const int64_t last = std::min<int64_t>(high, limit - row * width - 1);
        if (low > last) return;
        noteChanged(row, low, static_cast<int>(last));
        apply(row, static_cast<size_t>(row * width + low), static_cast<size_t>(last - low + 1));
    };
}

template <class Run>
void KivoDrawImageManager::forEachRun(const DrawRect& rect, Run&& run) {
    int r0 = 0, r1 = 0, x0 = 0, x1 = 0;
    if (!clipRect(rect, r0, r1, x0, x1)) return;
    const int64_t width = m_initImage->width();
    const int height = m_initImage->height();
    // Pixels whose offset lies outside either buffer are skipped.
    const auto limit = static_cast<int64_t>(std::min(m_initImage->dataSize(), m_drawImage->dataSize()) / 4);
    for (int row = r0; row <= r1; ++row) {
        int low = x0, high = x1;
        if (rect.circular && !circleRow(rect, row, low, high)) continue;
        const int64_t last = std::min<int64_t>(high, limit - row * width - 1);
        if (low > last) continue;
        noteChanged(row, low, static_cast<int>(last));
        run(static_cast<size_t>(row * width + low), static_cast<size_t>(last - low + 1), low, height - row);
    }
}
