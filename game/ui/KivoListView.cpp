/*
 * Shows icons in a scrolling table and turns a touch into a scroll, a tap or a drag out of the
 * strip. The list receives the touches itself and forwards them to the table until one crosses the
 * strip far enough; then the table is cancelled and the inherited drop gesture takes over. The
 * icon vector owns the icons, and cells only host them while they are on show. Callbacks may
 * replace that vector, so code that runs around a click holds its own reference. Sliding in and
 * out moves the UI node relative to a remembered home position.
 */
#include "game/ui/KivoListView.h"

#include <algorithm>
#include <cmath>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/App.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TableViewCell.h"
#include "game/ui/KivoListIconView.h"
#include "game/ui/KivoLocks.h"

namespace {
constexpr float kSlideSeconds = 0.5f;
constexpr float kHideDelaySeconds = 0.1f;
constexpr float kPassBySeconds = 0.5f;
constexpr int kSlideLeftSide = 1;

bool iconIsLocked(const KivoListIconView* icon) {
    // Without a lock manager each icon counts as unlocked.
    KivoLocks* locks = KivoLocks::current();
    return locks && locks->getIconIsLock(icon);
}
}  // namespace

// The table holds this list as data source and delegate, so the links must be cut before the list
// is gone.
KivoListView::~KivoListView() { detachTable(); }

void KivoListView::detachTable() {
    if (!m_tableView) return;
    // The table may outlive this list in someone's hands; it must not call back into it.
    m_tableView->setDataSource(nullptr);
    m_tableView->setDelegate(nullptr);
    m_tableView->removeFromParent();
    m_tableView.reset();
}

void KivoListView::onEnter() {
    // Slides move the UI node, so its resting place is noted here as the point they are measured
    // from.
    if (engine::Node* ui = getUINode()) m_homePosition = ui->getPosition();
    KivoDropView::onEnter();
}

void KivoListView::addIconView(std::vector<std::shared_ptr<KivoListIconView>> icons,
                               LIST_DIRECTION direction) {
    // The old table goes first, since it asks this list for cells by index. The current icon is a
    // plain pointer into the old vector and must be cleared before that vector is replaced.
    detachTable();
    m_currentIcon = nullptr;
    m_dragging = false;
    m_icons = std::move(icons);
    for (const auto& icon : m_icons) icon->setListView(this);
    m_direction = direction;

    engine::Node* ui = getUINode();
    engine::Node* area = ui ? ui->getChildByName(kAreaName) : nullptr;
    if (!area) return;
    // Created without a source, so no cells are requested until direction, fill order and source
    // are set and reloadData() runs.
    m_tableView = engine::TableView::create(nullptr, area->getContentSize());
    if (!m_tableView) return;
    m_tableView->setDirection(direction == LIST_VERTICAL ? engine::TableView::Direction::Vertical
                                                         : engine::TableView::Direction::Horizontal);
    m_tableView->setVerticalFillOrder(engine::TableView::FillOrder::TopDown);
    // The list forwards its own touches to the table.
    m_tableView->setTouchEnabled(false);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setPosition(0, 0);
    m_tableView->reloadData();
    area->addChild(m_tableView);
    const float scale = ui->getScale();
    // The area cancels the UI node's scale and the table takes it on instead: with a UI scale of
    // 0.5 the area gets 2 and the table 0.5, so the table is drawn at 0.5 overall. Scale 0 has no
    // inverse and leaves the area as it is.
    if (scale != 0.0f) area->setScale(1.0f / scale);
    m_tableView->setScale(scale);
}

size_t KivoListView::numberOfCellsInTableView(engine::TableView*) { return m_icons.size(); }

engine::Size KivoListView::tableCellSizeForIndex(engine::TableView*, size_t index) {
    return getIconSize(index);
}

engine::Size KivoListView::getIconSize(size_t index) const {
    if (index >= m_icons.size()) return {};
    const engine::Size icon = m_icons[index]->getContentSize();
    engine::Node* ui = getUINode();
    engine::Node* area = ui ? ui->getChildByName(kAreaName) : nullptr;
    // Until a table and an area exist there is no strip to fit, so the icon's own size is
    // returned.
    if (!m_tableView || !area) return icon;
    const engine::Size strip = area->getContentSize();
    // A cell fills the strip crosswise and follows the icon lengthwise, but never below the
    // minimum length, so small icons still get a usable touch area.
    if (m_tableView->getDirection() == engine::TableView::Direction::Horizontal)
        return {std::max(icon.width, kMinCellLength), strip.height};
    return {strip.width, std::max(icon.height, kMinCellLength)};
}

std::shared_ptr<engine::TableViewCell> KivoListView::tableCellAtIndex(engine::TableView* table,
                                                                      size_t index) {
    // A cell already on show is handed back as it is; building another would pull the icon out of
    // it.
    if (engine::TableViewCell* shown = table->cellAtIndex(index))
        return std::static_pointer_cast<engine::TableViewCell>(shown->sharedFromThis());
    if (index >= m_icons.size()) return nullptr;
    auto cell = engine::TableViewCell::create();
    const engine::Size size = getIconSize(index);
    cell->setContentSize(size);
    const std::shared_ptr<KivoListIconView>& icon = m_icons[index];
    // An icon may still sit in a cell that scrolled away; it keeps its actions for when it is back.
    if (icon->getParent()) icon->removeFromParentAndCleanup(false);
    icon->setPosition(size.width / 2, size.height / 2);
    cell->addChild(icon);
    // The badge shows whether a video is ready now, not when the icon was made.
    if (KivoLocks* locks = KivoLocks::current()) locks->refreshIconLock(icon.get());
    return cell;
}

void KivoListView::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    const size_t index = cell->getIdx();
    if (index >= m_icons.size()) return;
    // The shared copy keeps the icon alive if its click replaces the list's icons.
    std::shared_ptr<KivoListIconView> icon = m_icons[index];
    if (iconIsLocked(icon.get())) {
        // A locked icon goes to the lock manager and is neither clicked nor highlighted. The
        // manager exists here, since without one the icon would not have counted as locked.
        KivoLocks::current()->onClickIconLock(icon.get());
        return;
    }
    icon->onClick();
    // The click may have replaced the icons.
    for (const auto& other : m_icons) other->onClickEffect(other == icon);
}

bool KivoListView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // The table decides whether the touch belongs to the list; if it declines, the list declines
    // too and gets no later events.
    if (!m_tableView || !m_tableView->onTouchBegan(touch)) return false;
    m_touchStart = touch->getLocation();
    m_currentIcon = nullptr;
    if (engine::TableViewCell* cell = m_tableView->getTouchedCell()) {
        // A touch between cells leaves no current icon, so it can scroll but not start a drag.
        if (cell->getIdx() < m_icons.size()) m_currentIcon = m_icons[cell->getIdx()].get();
    }
    return true;
}

bool KivoListView::crossedStrip(const engine::Vec2& location) const {
    engine::Node* ui = getUINode();
    // The threshold follows the UI scale, so at 0.5 half the finger travel is enough.
    const double distance = kDragOutDistance * static_cast<double>(ui ? ui->getScale() : 1.0f);
    // Only movement across the scroll direction counts: sideways for a column, up or down for a
    // row. Movement along it stays a scroll, however long.
    if (m_direction == LIST_VERTICAL)
        return std::abs(static_cast<double>(location.x) - static_cast<double>(m_touchStart.x)) > distance;
    const double dy = static_cast<double>(location.y) - static_cast<double>(m_touchStart.y);
    return dy > distance || -dy > distance;
}

void KivoListView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (m_dragging) {
        onDropListMoved(touch);
        return;
    }
    if (!m_tableView) return;
    // All conditions must hold: dragging is enabled, an icon was hit, its number is not negative,
    // the finger left the strip, and the icon is unlocked. Otherwise the movement goes on
    // scrolling the table.
    const bool comesOut = getIsDroped() && m_currentIcon && m_currentIcon->getIconNum() >= 0 &&
                          crossedStrip(touch->getLocation()) && !iconIsLocked(m_currentIcon);
    if (!comesOut) {
        m_tableView->onTouchMoved(touch);
        return;
    }
    // The table lets go of the touch: no further scrolling, no glide, no tap at its end.
    m_tableView->clearTouchedCell();
    m_tableView->onTouchCancelled(touch);
    // From here on, moves and the end of the touch go to the drag and no longer to the table.
    m_dragging = true;
    onDropListBegan(touch);
}

void KivoListView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (m_dragging) {
        // Cleared before the drop is handled, because the icon's click runs inside it and may
        // rebuild the list.
        m_dragging = false;
        onDropListEnded(touch);
        return;
    }
    // Forgotten before the table ends the touch, since a tap goes by the cell and not by this
    // pointer.
    m_currentIcon = nullptr;
    m_touchStart = touch->getLocation();
    if (m_tableView) m_tableView->onTouchEnded(touch);
}

void KivoListView::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    if (m_dragging) {
        // A cancelled drag finishes like a release, click included, so the icon does not stay
        // hidden. A cancelled scroll is passed on as a cancel and not as an end.
        onTouchEnded(touch, event);
        return;
    }
    if (m_tableView) m_tableView->onTouchCancelled(touch);
}

void KivoListView::onDropListBegan(engine::Touch* touch) {
    if (!m_currentIcon) return;
    setDropNode(m_currentIcon);
    // The icon is hidden in its cell while the copy is out, and no trail is drawn.
    onDropBegin(touch, m_currentIcon->getFileName(), false, false);
}

void KivoListView::onDropListMoved(engine::Touch* touch) { onDropMove(touch); }

void KivoListView::onDropListEnded(engine::Touch* touch) {
    // The click below may replace the icons and clear the current one. The shared reference keeps
    // this icon alive until the drop has ended, and the local pointer still names it.
    std::shared_ptr<engine::Node> keep = m_currentIcon ? m_currentIcon->sharedFromThis() : nullptr;
    KivoListIconView* current = m_currentIcon;
    for (const auto& icon : m_icons) icon->onClickEffect(icon.get() == current);
    // The copy is hidden before the click but still makes its unseen flight back; when that ends
    // after 0.3 s, the icon shows again in its cell.
    if (engine::Sprite* picture = getDropingView()) picture->setVisible(false);
    if (current) current->onClick();
    onDropEnd(touch);
}

void KivoListView::onListVisible(bool visible, int side) {
    engine::Node* ui = getUINode();
    if (!m_tableView || !ui) return;
    // Shown while it is being built, before it entered: home is where the layout put it.
    if (!isRunning()) m_homePosition = ui->getPosition();
    // Stops a slide still in progress; otherwise the last step of an earlier hide could make the
    // list invisible after it was shown again.
    ui->stopAllActions();
    if (visible) {
        setVisible(true);
        // The target is the absolute home position, so a slide interrupted halfway still ends in
        // the right place.
        ui->runAction(engine::EaseBackOut::create(engine::MoveTo::create(kSlideSeconds, m_homePosition)));
        return;
    }
    engine::Node* bg = ui->getChildByName(kBgName);
    // Without a background the distance is zero: the list stays put and is just hidden at the end.
    const engine::Size size = bg ? bg->getContentSize() : engine::Size{};
    const float scale = ui->getScale();
    engine::Vec2 away = m_homePosition;
    if (m_direction == LIST_HORIZONTAL) {
        // A row leaves downwards by its background's drawn height: from home y 300, a height of
        // 200 at scale 0.5 gives 200. Columns leave to the left for side 1 and to the right for
        // other values.
        away.y -= size.height * scale;
    } else if (side == kSlideLeftSide) {
        away.x -= size.width * scale;
    } else {
        away.x += size.width * scale;
    }
    std::weak_ptr<engine::Node> self = weak_from_this();
    // The list stays visible for the whole 0.6 s of delay and slide and is hidden only then. The
    // weak reference covers a list destroyed before that.
    ui->runAction(engine::Sequence::create({
        engine::DelayTime::create(kHideDelaySeconds),
        engine::EaseBackOut::create(engine::MoveTo::create(kSlideSeconds, away)),
        engine::CallFunc::create([self] {
            if (auto list = self.lock()) list->setVisible(false);
        }),
    }));
}

void KivoListView::onRunEndSlideStart() {
    if (!m_tableView) return;
    // Reloaded first, because the offset limits depend on the total length of the cells.
    m_tableView->reloadData();
    const bool row = m_direction == LIST_HORIZONTAL;
    // Jumps to one end and then glides to the other in half a second, so the content passes by.
    // Rows run from the minimum to the maximum offset, columns the opposite way.
    m_tableView->setContentOffset(row ? m_tableView->minContainerOffset()
                                      : m_tableView->maxContainerOffset());
    m_tableView->setContentOffsetInDuration(
        row ? m_tableView->maxContainerOffset() : m_tableView->minContainerOffset(), kPassBySeconds);
}

engine::Vec2 KivoListView::getListMinContentOffset() const {
    // Without a table the result is a zero offset.
    return m_tableView ? m_tableView->minContainerOffset() : engine::Vec2{};
}
