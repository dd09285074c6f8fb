#pragma once

#include <memory>
#include <vector>

#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/scene/TableView.h"
#include "game/ui/KivoDropView.h"

class KivoListIconView;

enum LIST_DIRECTION {
    LIST_VERTICAL = 1,    // a column; icons are pulled out sideways
    LIST_HORIZONTAL = 2,  // a row; icons are pulled out up or down
};

// A strip of items at the screen's edge (layout: UI node > "quyu", the area the icons scroll in, and
// "bg", whose size is how far the strip slides away). Taps choose an icon; where the list allows it, an
// icon can be pulled out across the strip and dropped on the girl. Locked icons offer their unlock
// instead. Its touches come before the screen's and the trays' (fixed priority -1).
class KivoListView : public KivoDropView,
                     public engine::TableViewDataSource,
                     public engine::TableViewDelegate {
public:
    KIVO_CREATE_FUNC(KivoListView)
    ~KivoListView() override;

    static constexpr int kTouchPriority = -1;
    static constexpr const char* kAreaName = "quyu";
    static constexpr const char* kBgName = "bg";
    // Cells are at least this long along the scrolling axis.
    static constexpr float kMinCellLength = 100.0f;
    // How far (times the UI node's scale) a finger crosses the strip before an icon comes out.
    static constexpr double kDragOutDistance = 60.0;

    void onEnter() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    virtual void onDropListBegan(engine::Touch* touch);
    virtual void onDropListMoved(engine::Touch* touch);
    virtual void onDropListEnded(engine::Touch* touch);
    virtual void scrollViewDidScroll(engine::TableView* view) { (void)view; }
    virtual void scrollViewDidZoom(engine::TableView* view) { (void)view; }
    virtual engine::Size tableCellSizeForIndex(engine::TableView* table, size_t index);
    virtual std::shared_ptr<engine::TableViewCell> tableCellAtIndex(engine::TableView* table, size_t index);
    virtual size_t numberOfCellsInTableView(engine::TableView* table);
    virtual void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell);
    virtual bool getIsDroped() const { return m_isDroped; }
    virtual void setIsDroped(bool droppable) { m_isDroped = droppable; }

    // Replaces the icons and builds the table over "quyu" for them.
    void addIconView(std::vector<std::shared_ptr<KivoListIconView>> icons, LIST_DIRECTION direction);
    engine::Size getIconSize(size_t index) const;
    // Slides the strip home (0.5 s), or away after 0.1 s and hides it: down for a row; for a column
    // left when `side` is 1, right otherwise.
    void onListVisible(bool visible, int side);
    // The whole strip passes by once in 0.5 s, ending at its first icons.
    void onRunEndSlideStart();
    engine::Vec2 getListMinContentOffset() const;

    engine::TableView* getTableView() const { return m_tableView.get(); }
    const std::vector<std::shared_ptr<KivoListIconView>>& getIcons() const { return m_icons; }
    KivoListIconView* getCurrentIcon() const { return m_currentIcon; }
    LIST_DIRECTION getDirection() const { return m_direction; }
    bool getIsDragging() const { return m_dragging; }

    // The table's roles, answered by the virtual operations above.
    engine::Size cellSizeForIndex(engine::TableView* table, size_t idx) override {
        return tableCellSizeForIndex(table, idx);
    }
    std::shared_ptr<engine::TableViewCell> cellAtIndex(engine::TableView* table, size_t idx) override {
        return tableCellAtIndex(table, idx);
    }
    size_t numberOfCells(engine::TableView* table) override { return numberOfCellsInTableView(table); }
    void cellTouched(engine::TableView* table, engine::TableViewCell* cell) override {
        tableCellTouched(table, cell);
    }
    void didScroll(engine::TableView* table) override { scrollViewDidScroll(table); }

protected:
    int getTouchPriority() const override { return kTouchPriority; }
    bool hasEffectTick() const override { return false; }

private:
    bool crossedStrip(const engine::Vec2& location) const;
    void detachTable();

    std::shared_ptr<engine::TableView> m_tableView;
    std::vector<std::shared_ptr<KivoListIconView>> m_icons;
    engine::Vec2 m_homePosition;
    engine::Vec2 m_touchStart;
    bool m_dragging = false;
    LIST_DIRECTION m_direction = LIST_VERTICAL;
    // One of m_icons (which keeps it alive), or null.
    KivoListIconView* m_currentIcon = nullptr;
    bool m_isDroped = false;
};
