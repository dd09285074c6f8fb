/*
 * Provides a paged tool tray and an icon list built from fixture layouts, for tests that need
 * working views without a game screen around them. Both load their layout in onRun, keep it in
 * m_ui and hand the base class a plain pointer to it. The tray writes down the hooks it receives
 * and passes drags on to the drop methods; the list is filled by its own create and counts clicks
 * per icon.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/input/Touch.h"
#include "game/ui/KivoListIconView.h"
#include "game/ui/KivoListView.h"
#include "game/ui/KivoViewInstance.h"
#include "game/ui/MoveToolView.h"
#include "tests/game/ui/FixtureLayout.h"

namespace kivo::test {

// The tray of fixtures/tray.json: three pages, each hook recorded.
class FixtureTray : public MoveToolView {
public:
    KIVO_CREATE_FUNC(FixtureTray)

    void onRun() override {
        m_ui = loadFixtureLayout("tray.json");
        // The loader has already reported the failure to the test; the tray is left without a UI
        // node or pages.
        if (!m_ui) return;
        setUINode(m_ui.get());
        addChild(m_ui);
        setMaxPage(3);
        onInitPage(false);
        // Set last, so the instance refers to a tray whose layout was loaded and whose pages were
        // set up.
        FixtureTrayInstance = this;
    }
    // The call is recorded before the refusal, so a test with allowDrag off can still see that the
    // tray was asked. The node is set before the drag begins, as onDropBegin relies on it.
    bool onToolDropBegan(engine::Touch* touch) override {
        calls.push_back("began " + getClickNode()->getName());
        if (!allowDrag) return false;
        setDropNode(getClickNode());
        onDropBegin(touch, "", false, false);
        return true;
    }
    void onToolDropMoved(engine::Touch* touch) override {
        ++moves;
        onDropMove(touch);
    }
    void onToolDropEnded(engine::Touch* touch) override {
        calls.push_back("ended");
        onDropEnd(touch);
    }
    void onToolClick(engine::Touch*) override { calls.push_back("click " + getClickNode()->getName()); }
    void onDecodePage() override { pagesDecoded.push_back(getCurrentPage()); }

    // Looks through the direct children of one page and returns the first match, or null. The
    // default tag -2 stands for "whatever tag". The page itself must exist, as it is used without
    // a check.
    engine::Node* tool(const std::string& page, const std::string& name, int tag = -2) const {
        engine::Node* group = getToolsNode()->getChildByName(page);
        for (const auto& child : group->getChildren()) {
            if (child->getName() == name && (tag == -2 || child->getTag() == tag)) return child.get();
        }
        return nullptr;
    }
    using ToolView::getToolsNode;

    static KivoViewInstance<FixtureTray> FixtureTrayInstance;

    std::shared_ptr<engine::Node> m_ui;
    bool allowDrag = true;
    int moves = 0;
    std::vector<std::string> calls;
    std::vector<int> pagesDecoded;
};

// Defined outside the class, where FixtureTray is complete, and inline so that several test
// sources can include this header and share one instance.
inline KivoViewInstance<FixtureTray> FixtureTray::FixtureTrayInstance;

class FixtureIcon : public KivoListIconView {
public:
    KIVO_CREATE_FUNC(FixtureIcon)
    void onClick() override { ++clicks; }
    int clicks = 0;
};

// The list of fixtures/list.json at x 20, built as the step lists build theirs: icons, droppable,
// shown and passed by once, all before it enters the scene.
class FixtureList : public KivoListView {
public:
    static std::shared_ptr<FixtureList> create(LIST_DIRECTION direction) {
        auto list = engine::makeNode<FixtureList>();
        // Without a UI node the layout did not load, and the icons would have no strip to go into.
        if (!list || !list->getUINode()) return nullptr;
        // Two lists of the same icons: this one has the base type that addIconView takes, while
        // m_icons keeps the exact type so that tests can read clicks.
        std::vector<std::shared_ptr<KivoListIconView>> icons;
        struct Item {
            const char* picture;
            int number;
        };
        // Items 2 and 4 are locked (the list's even numbers). Cells: 153.6 (three numbers), 100 (the small
        // spark, widened) and 122.88 (four balls) high.
        const Item items[] = {
            {"demo/number_1.png", 1}, {"demo/number_2.png", 2}, {"demo/number_3.png", -1},
            {"demo/spark.png", 3},    {"demo/ball.png", 4},     {"demo/ball.png", 7},
            {"demo/ball.png", 9},     {"demo/ball.png", 11},
        };
        for (const Item& item : items) {
            auto icon = FixtureIcon::create();
            icon->setIconName("dressup_yifu_icon");
            icon->setIconNum(item.number);
            icon->addFile(item.picture);
            list->m_icons.push_back(icon);
            icons.push_back(icon);
        }
        list->addIconView(icons, direction);
        list->setIsDroped(true);
        list->onListVisible(true, 0);
        list->onRunEndSlideStart();
        return list;
    }
    void onRun() override {
        m_ui = loadFixtureLayout("list.json", ALIGN_BOTTOM_LEFT);
        if (!m_ui) return;
        // Replaces the position the alignment gave; the tests take (20, 0) as the list's home.
        m_ui->setPosition(20, 0);
        setUINode(m_ui.get());
        addChild(m_ui);
    }
    // An index past the end throws instead of reading beyond the vector.
    FixtureIcon* icon(size_t i) const { return m_icons.at(i).get(); }

    std::shared_ptr<engine::Node> m_ui;
    std::vector<std::shared_ptr<FixtureIcon>> m_icons;
};

}  // namespace kivo::test
