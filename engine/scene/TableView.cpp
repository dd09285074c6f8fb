/*
 * Scrolls a list of cells by moving a container node inside a fixed view, keeping only the cells
 * in view as children. reloadData() asks the data source for the lengths and stores their running
 * sums in m_cellPositions, which layout, hit testing and the visible range all read. Dragging,
 * timed scrolling and the glide after a flick each end in applyOffset(), which moves the
 * container, swaps cells in and out and then tells the delegate. Cells leaving the view wait in
 * m_cellsFreed for the data source to reuse through dequeueCell().
 */
#include "engine/scene/TableView.h"

#include <algorithm>
#include <cmath>

#include "engine/app/App.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchListener.h"
#include "engine/render/Renderer.h"
#include "engine/scene/TableViewCell.h"

namespace engine {
namespace {
constexpr const char* kAnimationKey = "TableView.animate";
constexpr const char* kDecelerationKey = "TableView.decelerate";
// Cells kept for reuse beyond those in view; more are let go.
constexpr size_t kMaxFreedCells = 32;
// The glide after a flick: the per-frame step shrinks by this factor each frame ...
constexpr float kDecelerationPerFrame = 0.92f;
// ... and stops below this many units a frame.
constexpr float kMinGlideStep = 0.5f;
// Absorbs rounding in the summed frame times, so an animation does not need one more frame to
// finish.
constexpr float kTimeEpsilon = 1e-5f;

// A table whose own flag is on is still hidden when one of its ancestors is, and must not take
// touches then.
bool isVisibleInTree(const Node* node) {
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}
}  // namespace

std::shared_ptr<TableView> TableView::create(TableViewDataSource* dataSource, Size viewSize) {
    auto table = std::make_shared<TableView>();
    if (!table->initWithViewSize(dataSource, viewSize)) return nullptr;
    if (dataSource) table->reloadData();
    return table;
}

TableView::TableView() = default;

TableView::~TableView() = default;

bool TableView::initWithViewSize(TableViewDataSource* dataSource, Size viewSize) {
    if (!Node::init()) return false;
    m_dataSource = dataSource;
    // The container comes first, because the offset and layout methods all work through it.
    m_container = Node::create();
    m_container->setName("container");
    addChild(m_container);
    setViewSize(viewSize);
    m_listener = TouchListener::create();
    m_listener->setSwallowTouches(true);
    // The callbacks hold a plain pointer to the table, so the listener, which the table owns, does
    // not keep the table alive in a cycle.
    m_listener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    m_listener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    m_listener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    m_listener->onTouchCancelled = [this](Touch* t, Event*) { onTouchCancelled(t); };
    if (m_touchEnabled) setTouchListener(m_listener);
    return true;
}

void TableView::setDirection(Direction direction) {
    if (direction == m_direction) return;
    m_direction = direction;
    m_layoutChanged = true;
    if (m_dataSource) reloadData();
}

void TableView::setVerticalFillOrder(FillOrder order) {
    if (order == m_fillOrder) return;
    m_fillOrder = order;
    m_layoutChanged = true;
    if (m_dataSource) reloadData();
}

void TableView::setViewSize(Size size) {
    m_viewSize = size;
    setContentSize(size);
    // With cells loaded, the old offset may lie outside the new range, so it is clamped again and
    // the visible cells are refreshed.
    if (m_cellCount > 0) {
        m_containerSize = isVertical() ? Size{size.width, scrollLength()} : Size{scrollLength(), size.height};
        m_container->setContentSize(m_containerSize);
        applyOffset(clampOffset(getContentOffset()));
    }
}

// m_cellPositions holds one entry more than there are cells, and the last is the total: lengths
// 40, 60 and 50 give 0, 40, 100, 150.
float TableView::scrollLength() const { return m_cellPositions.empty() ? 0.0f : m_cellPositions.back(); }

float TableView::viewLength() const { return isVertical() ? m_viewSize.height : m_viewSize.width; }

// Node y grows upwards, so unless cells fill from the bottom, a cell's origin is the total minus
// its end. With positions 0, 40, 100, 150, cell 0 sits at y 110 and cell 2 at y 0.
Vec2 TableView::cellOrigin(size_t idx) const {
    float start = m_cellPositions[idx];
    if (!isVertical()) return {start, 0.0f};
    if (m_fillOrder == FillOrder::BottomUp) return {0.0f, start};
    return {0.0f, scrollLength() - m_cellPositions[idx + 1]};
}

// Turns a point of the container into a distance along the fill order, the unit of
// m_cellPositions. In a container 150 high that is not filled from the bottom, y 120 is distance
// 30.
float TableView::distanceInContainer(Vec2 p) const {
    if (!isVertical()) return p.x;
    return m_fillOrder == FillOrder::BottomUp ? p.y : scrollLength() - p.y;
}

size_t TableView::indexAtDistance(float distance) const {
    if (m_cellCount == 0 || distance < 0.0f || distance >= scrollLength()) {
        return TableViewCell::kInvalidIndex;
    }
    // The last start at or before `distance`.
    auto it = std::upper_bound(m_cellPositions.begin(),
                               m_cellPositions.begin() + static_cast<std::ptrdiff_t>(m_cellCount), distance);
    // The first start is 0 and `distance` is not negative, so the search ends past the first entry
    // and the subtraction cannot underflow. With starts 0, 40, 100, distance 40 gives cell 1.
    // Where starts are equal the last one wins, which skips cells of zero length.
    return static_cast<size_t>(it - m_cellPositions.begin()) - 1;
}

// For a vertical view of 100 over content of 150, y runs from -50 (top shown) to 0 (bottom shown).
// Content of 60 gives 40 for both limits, which pins it to the top of the view. Short horizontal
// content is pinned at x 0.
Vec2 TableView::minContainerOffset() const {
    float free = viewLength() - scrollLength();
    if (isVertical()) return {0.0f, free};
    return {std::min(free, 0.0f), 0.0f};
}

Vec2 TableView::maxContainerOffset() const {
    float free = viewLength() - scrollLength();
    if (isVertical()) return {0.0f, std::max(free, 0.0f)};
    return {0.0f, 0.0f};
}

Vec2 TableView::clampOffset(Vec2 offset) const {
    Vec2 lo = minContainerOffset();
    Vec2 hi = maxContainerOffset();
    return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

Vec2 TableView::getContentOffset() const { return m_container->getPosition(); }

void TableView::setContentOffset(Vec2 offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kDefaultScrollDuration);
        return;
    }
    // Ends a running animation or glide, which would otherwise move the container again on its
    // next step.
    stopScrolling();
    applyOffset(clampOffset(offset));
}

void TableView::setContentOffsetInDuration(Vec2 offset, float seconds) {
    stopScrolling();
    Vec2 target = clampOffset(offset);
    // Besides jumping at once, this keeps a zero duration out of the division in stepAnimation().
    if (seconds <= 0.0f) {
        applyOffset(target);
        return;
    }
    m_animating = true;
    m_animationFrom = getContentOffset();
    m_animationTo = target;
    m_animationDuration = seconds;
    m_animationElapsed = 0.0f;
    schedule([this](float dt) { stepAnimation(dt); }, kAnimationKey);
}

void TableView::stepAnimation(float dt) {
    m_animationElapsed += dt;
    if (m_animationElapsed + kTimeEpsilon >= m_animationDuration) {
        // The animation is ended before the last offset is applied, because the delegate may start
        // a new scroll from didScroll() and that one must not be cancelled here. Applying the
        // stored target also makes the end exact.
        m_animating = false;
        unschedule(kAnimationKey);
        applyOffset(m_animationTo);
        return;
    }
    float t = m_animationElapsed / m_animationDuration;
    applyOffset(m_animationFrom + (m_animationTo - m_animationFrom) * t);
}

// m_velocity is a distance per frame, not per second, so the frame time plays no part. A glide
// starting at 10 units a frame falls below 0.5 after 36 frames, unless it reaches an edge first.
void TableView::stepDeceleration(float dt) {
    (void)dt;
    Vec2 before = getContentOffset();
    Vec2 target = clampOffset(before + m_velocity);
    m_velocity *= kDecelerationPerFrame;
    // The clamp left no movement, so the container is at the edge and the glide can end early.
    bool stuck = target == before;
    applyOffset(target);
    if (stuck || m_velocity.length() < kMinGlideStep) {
        m_decelerating = false;
        unschedule(kDecelerationKey);
    }
}

void TableView::stopScrolling() {
    if (m_animating) unschedule(kAnimationKey);
    if (m_decelerating) unschedule(kDecelerationKey);
    m_animating = false;
    m_decelerating = false;
}

void TableView::applyOffset(Vec2 offset) {
    // Compared before the container moves. The cells are refreshed even when the offset is the
    // same, which reloadData() relies on after emptying the view.
    bool changed = !(offset == getContentOffset());
    m_container->setPosition(offset);
    updateCellsInView();
    // The delegate may reload or scroll; it sees the offset already applied.
    if (changed && m_delegate) m_delegate->didScroll(this);
}

void TableView::reloadData() {
    stopScrolling();
    // Cells are recycled before the data source is asked for new ones, so that it can reuse them.
    for (auto& [idx, cell] : m_cellsUsed) recycleCell(cell);
    m_cellsUsed.clear();
    // A plain pointer that could outlive its cell, so it is dropped along with the cells.
    m_touchedCell = nullptr;

    m_cellCount = m_dataSource ? m_dataSource->numberOfCells(this) : 0;
    m_cellPositions.assign(m_cellCount + 1, 0.0f);
    for (size_t i = 0; i < m_cellCount; ++i) {
        Size size = m_dataSource->cellSizeForIndex(this, i);
        // Negative lengths count as zero, which keeps the positions in ascending order for the
        // binary searches.
        float length = std::max(0.0f, isVertical() ? size.height : size.width);
        m_cellPositions[i + 1] = m_cellPositions[i] + length;
    }
    m_containerSize = m_cellCount == 0 ? Size{}
                      : isVertical()   ? Size{m_viewSize.width, scrollLength()}
                                       : Size{scrollLength(), m_viewSize.height};
    m_container->setContentSize(m_containerSize);

    Vec2 offset = getContentOffset();
    if (m_layoutChanged) {
        // After a change of layout the old offset means nothing, so a vertical table starts at the
        // top of its content and a horizontal one at the left. A plain reload keeps the offset,
        // clamped to the new length.
        offset = isVertical() ? minContainerOffset() : maxContainerOffset();
        m_layoutChanged = false;
    }
    applyOffset(clampOffset(offset));
}

// Hands out the cell that has waited longest and gives up the table's hold on it; null means there
// is none to reuse.
std::shared_ptr<TableViewCell> TableView::dequeueCell() {
    if (m_cellsFreed.empty()) return nullptr;
    auto cell = m_cellsFreed.front();
    m_cellsFreed.pop_front();
    return cell;
}

// Null for an index whose cell is not in view, even when the index is valid.
TableViewCell* TableView::cellAtIndex(size_t idx) const {
    auto it = m_cellsUsed.find(idx);
    return it == m_cellsUsed.end() ? nullptr : it->second.get();
}

std::vector<TableViewCell*> TableView::getCellsInView() const {
    std::vector<TableViewCell*> out;
    out.reserve(m_cellsUsed.size());
    for (const auto& [idx, cell] : m_cellsUsed) out.push_back(cell.get());
    return out;
}

void TableView::updateCellAtIndex(size_t idx) {
    if (idx >= m_cellCount) return;
    auto it = m_cellsUsed.find(idx);
    if (it != m_cellsUsed.end()) {
        // A copy of the pointer, since erasing the entry destroys the one in the map. The refresh
        // below then finds the gap and asks the data source again; a cell out of view needs
        // nothing until it scrolls in.
        auto cell = it->second;
        m_cellsUsed.erase(it);
        if (m_touchedCell == cell.get()) m_touchedCell = nullptr;
        recycleCell(cell);
    }
    updateCellsInView();
}

void TableView::recycleCell(const std::shared_ptr<TableViewCell>& cell) {
    // Without cleanup: the content's actions pause and resume when it is shown again.
    if (cell->getParent()) cell->removeFromParentAndCleanup(false);
    cell->reset();
    // A cell queued twice could be handed out for two indices.
    if (std::find(m_cellsFreed.begin(), m_cellsFreed.end(), cell) != m_cellsFreed.end()) return;
    m_cellsFreed.push_back(cell);
    while (m_cellsFreed.size() > kMaxFreedCells) m_cellsFreed.pop_front();
}

void TableView::insertCell(size_t idx) {
    std::shared_ptr<TableViewCell> cell = m_dataSource->cellAtIndex(this, idx);
    // The index stays a gap, and the data source is asked again on the next refresh.
    if (!cell) return;
    // A queued cell handed back directly leaves the queue.
    auto queued = std::find(m_cellsFreed.begin(), m_cellsFreed.end(), cell);
    if (queued != m_cellsFreed.end()) m_cellsFreed.erase(queued);
    // The data source may return a cell already shown at another index. Its old entry goes, so
    // that one cell never stands for two indices.
    for (auto it = m_cellsUsed.begin(); it != m_cellsUsed.end(); ++it) {
        if (it->second == cell && it->first != idx) {
            m_cellsUsed.erase(it);
            break;
        }
    }
    cell->setIdx(idx);
    // Along the scroll axis a cell gets its reported length; across it, the full view.
    Size size = isVertical() ? Size{m_viewSize.width, m_cellPositions[idx + 1] - m_cellPositions[idx]}
                             : Size{m_cellPositions[idx + 1] - m_cellPositions[idx], m_viewSize.height};
    cell->setContentSize(size);
    cell->setPosition(cellOrigin(idx));
    if (cell->getParent() != m_container.get()) {
        if (cell->getParent()) cell->removeFromParentAndCleanup(false);
        m_container->addChild(cell);
    }
    m_cellsUsed[idx] = cell;
}

void TableView::updateCellsInView() {
    // A data source that scrolls or reloads from cellAtIndex would re-enter here.
    if (m_updatingCells) return;
    m_updatingCells = true;

    // first > last stands for an empty range, and it also makes the loop below recycle every cell,
    // as each index is either below 1 or above 0.
    size_t first = 1;
    size_t last = 0;
    if (m_cellCount > 0 && viewLength() > 0.0f) {
        // The window in container space, as distances from the fill's start edge.
        Vec2 offset = getContentOffset();
        float lo = 0.0f;
        float hi = 0.0f;
        if (isVertical()) {
            float bottom = -offset.y;
            float top = bottom + m_viewSize.height;
            lo = distanceInContainer({0.0f, m_fillOrder == FillOrder::BottomUp ? bottom : top});
            hi = distanceInContainer({0.0f, m_fillOrder == FillOrder::BottomUp ? top : bottom});
        } else {
            lo = -offset.x;
            hi = lo + m_viewSize.width;
        }
        // Cells with start < hi and end > lo: a cell that only touches the window's edge stays out.
        auto begin = m_cellPositions.begin() + 1;
        auto end = m_cellPositions.begin() + 1 + static_cast<std::ptrdiff_t>(m_cellCount);
        // Searches the ends for `first` and the starts for `last`. With positions 0, 40, 100, 150
        // and a window of 0..100, the first end above 0 belongs to cell 0, and two starts lie
        // below 100, so cells 0 and 1 are shown.
        first = static_cast<size_t>(std::upper_bound(begin, end, lo) - begin);
        auto starts = m_cellPositions.begin();
        auto startsEnd = starts + static_cast<std::ptrdiff_t>(m_cellCount);
        size_t count = static_cast<size_t>(std::lower_bound(starts, startsEnd, hi) - starts);
        if (count == 0) {
            first = 1;
            last = 0;
        } else {
            last = count - 1;
        }
    }

    // Cells that left the window are recycled before new ones are inserted, so the data source can
    // reuse them in the same pass.
    for (auto it = m_cellsUsed.begin(); it != m_cellsUsed.end();) {
        if (it->first < first || it->first > last) {
            auto cell = it->second;
            it = m_cellsUsed.erase(it);
            if (m_touchedCell == cell.get()) m_touchedCell = nullptr;
            recycleCell(cell);
        } else {
            ++it;
        }
    }
    if (m_dataSource && first <= last) {
        for (size_t idx = first; idx <= last && idx < m_cellCount; ++idx) {
            if (m_cellsUsed.count(idx) == 0) insertCell(idx);
        }
    }
    m_updatingCells = false;
}

bool TableView::isTouchInside(Touch* touch) const {
    AffineTransform toWorld = getNodeToWorldTransform();
    // A table scaled to nothing has no inverse transform to bring the touch into node space.
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0.0f) return false;
    Vec2 p = convertToNodeSpace(touch->getLocation());
    return Rect{0.0f, 0.0f, m_viewSize.width, m_viewSize.height}.containsPoint(p);
}

bool TableView::onTouchBegan(Touch* touch) {
    // One finger at a time: while m_touchId is set, further touches are refused.
    if (!touch || m_touchId || !isVisibleInTree(this) || !isTouchInside(touch)) return false;
    // A touch catches a moving table.
    stopScrolling();
    m_touchId = touch->getId();
    m_touchMoved = false;
    m_touchStart = touch->getLocation();
    m_lastTouchPoint = m_touchStart;
    m_lastMoveDelta = {};
    m_touchedCell = nullptr;
    size_t idx = indexAtDistance(distanceInContainer(m_container->convertToNodeSpace(m_touchStart)));
    if (idx != TableViewCell::kInvalidIndex) m_touchedCell = cellAtIndex(idx);
    return true;
}

void TableView::onTouchMoved(Touch* touch) {
    if (!touch || m_touchId != touch->getId()) return;
    Vec2 location = touch->getLocation();
    if (!m_touchMoved) {
        // Within the slop the touch still counts as a tap and nothing moves. m_lastTouchPoint
        // stays at the start, so the first step beyond it covers the whole distance and the
        // content does not lag behind the finger.
        if (location.distance(m_touchStart) <= kTapSlop) return;
        m_touchMoved = true;
        m_touchedCell = nullptr;
    }
    // Both points are converted, so the difference is right for a scaled or rotated table too.
    Vec2 delta = convertToNodeSpace(location) - convertToNodeSpace(m_lastTouchPoint);
    m_lastTouchPoint = location;
    Vec2 step = isVertical() ? Vec2{0.0f, delta.y} : Vec2{delta.x, 0.0f};

    // The glide after release uses the movement of the last frame that had any.
    const App* app = getApp();
    uint64_t frame = app ? app->frameCount() : 0;
    // Several moves can arrive in one frame; steps of 3 and 4 then add up to 7, while a new frame
    // starts afresh.
    m_lastMoveDelta = frame == m_lastMoveFrame ? m_lastMoveDelta + step : step;
    m_lastMoveFrame = frame;

    applyOffset(clampOffset(getContentOffset() + step));
}

void TableView::onTouchEnded(Touch* touch) {
    if (!touch || m_touchId != touch->getId()) return;
    // The touch state is cleared before the delegate is called, so a new touch can be accepted
    // whatever the delegate does.
    m_touchId.reset();
    TableViewCell* touched = m_touchedCell;
    m_touchedCell = nullptr;
    if (m_touchMoved) {
        const App* app = getApp();
        uint64_t frame = app ? app->frameCount() : 0;
        // A finger that rested before lifting does not fling.
        bool recent = frame <= m_lastMoveFrame + 1;
        // With the last move in frame 10, lifting in frame 11 flings and in frame 12 does not.
        if (m_decelerationEnabled && recent && m_lastMoveDelta.length() >= kMinGlideStep) {
            m_velocity = m_lastMoveDelta;
            m_decelerating = true;
            schedule([this](float dt) { stepDeceleration(dt); }, kDecelerationKey);
        }
        return;
    }
    if (!touched || !m_delegate) return;
    // The cell must still be in view; the delegate may reload or remove the table.
    for (auto& [idx, cell] : m_cellsUsed) {
        // `touched` is only compared by address until it is found among the cells in use.
        if (cell.get() != touched) continue;
        // Both pointers keep the table and the cell alive until the delegate returns.
        std::shared_ptr<Node> keepTable = sharedFromThis();
        std::shared_ptr<TableViewCell> keepCell = cell;
        m_delegate->cellTouched(this, keepCell.get());
        // Leaves the loop at once, since a reload by the delegate would have invalidated its
        // iterator.
        return;
    }
}

// A cancelled touch neither taps a cell nor starts a glide.
void TableView::onTouchCancelled(Touch* touch) {
    if (!touch || m_touchId != touch->getId()) return;
    m_touchId.reset();
    m_touchedCell = nullptr;
}

void TableView::setTouchEnabled(bool enabled) {
    if (enabled == m_touchEnabled) return;
    m_touchEnabled = enabled;
    setTouchListener(enabled ? m_listener : nullptr);
    if (!enabled) {
        // Without a listener no end would arrive for this touch, and an id left set would make
        // onTouchBegan() refuse every later one.
        m_touchId.reset();
        m_touchedCell = nullptr;
    }
}

void TableView::onExit() {
    // Forgets the touch in progress, so the table can take a new one if it enters a scene again.
    m_touchId.reset();
    m_touchedCell = nullptr;
    Node::onExit();
}

void TableView::cleanup() {
    Node::cleanup();
    // With the flags down, a later stopScrolling() has nothing to unschedule.
    m_animating = false;
    m_decelerating = false;
}

void TableView::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                      const Color3B& parentColor) {
    if (!m_clipping || !isVisible()) {
        Node::visit(renderer, parentToWorld, parentOpacity, parentColor);
        return;
    }
    // Node::visit() takes the parent's transform, so the table's own is worked out here to place
    // the clip rectangle in world space.
    AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
    renderer.pushClipRect(toWorld.applyToRect({0.0f, 0.0f, m_viewSize.width, m_viewSize.height}));
    Node::visit(renderer, parentToWorld, parentOpacity, parentColor);
    // Popped only after the whole subtree is drawn, so cells partly outside the view are cut and
    // later nodes are not.
    renderer.popClipRect();
}

}  // namespace engine
