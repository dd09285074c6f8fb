#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Node.h"

namespace engine {

class TableView;
class TableViewCell;
class Touch;
class TouchListener;

// Supplies a table's cells. Sizes and the count are read at reloadData(); cells are asked for when
// their index scrolls into view and should come from TableView::dequeueCell() when it has one.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size cellSizeForIndex(TableView* table, size_t idx) = 0;
    // May return null, which leaves a gap at that index.
    virtual std::shared_ptr<TableViewCell> cellAtIndex(TableView* table, size_t idx) = 0;
    virtual size_t numberOfCells(TableView* table) = 0;
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    // A tap (a touch that began and ended on the cell without scrolling).
    virtual void cellTouched(TableView* table, TableViewCell* cell) = 0;
    // The content offset changed.
    virtual void didScroll(TableView* table) { (void)table; }
};

// A scrolling list of cells inside a fixed window (the view size, which is also the node's content
// size; the node's lower-left corner is the window's). The cells sit in a container child that is
// moved by the content offset; only the cells that intersect the window are children of it, the
// others wait in a reuse queue.
//
// Offsets are the container's position: with a vertical table filled from the top, the minimum
// offset shows the first cells and the maximum (0) the last ones; a horizontal table shows its
// first cells at the maximum (0) and its last ones at the minimum. Content shorter than the window
// has one offset only: aligned with the top (vertical) or the left edge (horizontal).
//
// Touches come through the onTouch* entry points; by default the table also registers its own
// swallowing listener at scene-graph priority while it is running (setTouchEnabled(false) to leave
// touch routing to an owner that forwards them).
class TableView : public Node {
public:
    enum class Direction { Vertical, Horizontal };
    enum class FillOrder { TopDown, BottomUp };

    static constexpr float kDefaultScrollDuration = 0.3f;
    // A touch that moves further than this (world units) scrolls instead of tapping.
    static constexpr float kTapSlop = 8.0f;

    // A vertical, top-down table; calls reloadData() when a data source is given.
    static std::shared_ptr<TableView> create(TableViewDataSource* dataSource, Size viewSize);
    TableView();
    ~TableView() override;
    const char* getTypeName() const override { return "TableView"; }

    // The data source and delegate are not owned and must outlive the table or be cleared first.
    void setDataSource(TableViewDataSource* dataSource) { m_dataSource = dataSource; }
    TableViewDataSource* getDataSource() const { return m_dataSource; }
    void setDelegate(TableViewDelegate* delegate) { m_delegate = delegate; }
    TableViewDelegate* getDelegate() const { return m_delegate; }

    // A change of direction or fill order reloads the table (when it has a data source) and shows
    // the first cells.
    void setDirection(Direction direction);
    Direction getDirection() const { return m_direction; }
    void setVerticalFillOrder(FillOrder order);
    FillOrder getVerticalFillOrder() const { return m_fillOrder; }

    void setViewSize(Size size);
    Size getViewSize() const { return m_viewSize; }
    // The size of everything that scrolls (all cells laid end to end across the view's width or height).
    Size getContainerSize() const { return m_containerSize; }
    Node* getContainer() const { return m_container.get(); }

    // Re-reads count and sizes, recycles every cell and asks again for the ones in view. The first
    // reload after creation or a direction change shows the first cells; later ones keep the offset
    // (clamped to the new content).
    void reloadData();
    // A recycled cell for the data source to fill, or null.
    std::shared_ptr<TableViewCell> dequeueCell();
    // The cell at `idx` while it is in view, or null.
    TableViewCell* cellAtIndex(size_t idx) const;
    // Asks the data source again for the cell at `idx` when it is in view.
    void updateCellAtIndex(size_t idx);
    size_t numberOfCells() const { return m_cellCount; }
    // The cells in view, by index.
    std::vector<TableViewCell*> getCellsInView() const;

    Vec2 getContentOffset() const;
    // Clamped to [minContainerOffset, maxContainerOffset]; animated scrolls over kDefaultScrollDuration.
    void setContentOffset(Vec2 offset, bool animated = false);
    void setContentOffsetInDuration(Vec2 offset, float seconds);
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    // True while an animated scroll or the glide after a flick is running.
    bool isScrolling() const { return m_animating || m_decelerating; }

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setDecelerationEnabled(bool enabled) { m_decelerationEnabled = enabled; }
    // Drawing is clipped to the view rectangle (on by default).
    void setClippingToBounds(bool clipping) { m_clipping = clipping; }
    bool isClippingToBounds() const { return m_clipping; }

    // Touch entry points. Began claims a touch that starts inside the visible window while no
    // other touch is being followed; the others ignore touches that were not claimed.
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);
    // The cell under the finger since the touch began; cleared once the touch scrolls.
    TableViewCell* getTouchedCell() const { return m_touchedCell; }
    // Forgets the touched cell so that the end of the touch reports no tap.
    void clearTouchedCell() { m_touchedCell = nullptr; }
    bool isTouchMoved() const { return m_touchMoved; }

    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
               const Color3B& parentColor) override;

protected:
    bool initWithViewSize(TableViewDataSource* dataSource, Size viewSize);

private:
    bool isVertical() const { return m_direction == Direction::Vertical; }
    float scrollLength() const;
    float viewLength() const;
    // Where a cell goes in the container, and which cell covers a distance from the start edge.
    Vec2 cellOrigin(size_t idx) const;
    size_t indexAtDistance(float distance) const;
    float distanceInContainer(Vec2 containerPoint) const;
    Vec2 clampOffset(Vec2 offset) const;
    void applyOffset(Vec2 offset);
    void updateCellsInView();
    void recycleCell(const std::shared_ptr<TableViewCell>& cell);
    void insertCell(size_t idx);
    void stopScrolling();
    void stepAnimation(float dt);
    void stepDeceleration(float dt);
    bool isTouchInside(Touch* touch) const;

    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    Direction m_direction = Direction::Vertical;
    FillOrder m_fillOrder = FillOrder::TopDown;
    bool m_layoutChanged = true;  // the next reload starts at the first cells
    Size m_viewSize;
    Size m_containerSize;
    std::shared_ptr<Node> m_container;

    size_t m_cellCount = 0;
    std::vector<float> m_cellPositions;  // start of each cell along the axis, plus the total at the end
    std::map<size_t, std::shared_ptr<TableViewCell>> m_cellsUsed;
    std::deque<std::shared_ptr<TableViewCell>> m_cellsFreed;
    bool m_updatingCells = false;

    bool m_animating = false;
    Vec2 m_animationFrom;
    Vec2 m_animationTo;
    float m_animationDuration = 0.0f;
    float m_animationElapsed = 0.0f;
    bool m_decelerationEnabled = true;
    bool m_decelerating = false;
    Vec2 m_velocity;  // per frame, while gliding

    bool m_touchEnabled = true;
    bool m_clipping = true;
    std::shared_ptr<TouchListener> m_listener;
    std::optional<int> m_touchId;  // the touch being followed
    bool m_touchMoved = false;
    Vec2 m_touchStart;
    Vec2 m_lastTouchPoint;
    TableViewCell* m_touchedCell = nullptr;
    uint64_t m_lastMoveFrame = 0;
    Vec2 m_lastMoveDelta;
};

}  // namespace engine
