#pragma once

#include <string>
#include <vector>

#include "engine/base/Vec2.h"
#include "game/ui/KivoDropView.h"

// Where a tray's tool stood when the tray entered the scene. A tool is known by its key (group name
// followed by tool name) together with its tag.
struct TOOLPOSITION {
    std::string name;
    int tag = 0;
    engine::Vec2 position;
    float rotation = 0.0f;
};

// How a move of the finger on a tool turns into a drag.
enum TOOL_DROP_TYPE {
    TOOL_DROP_NONE = 0,      // tools are only tapped
    TOOL_DROP_AT_ONCE = 1,   // the first move starts the drag
    TOOL_DROP_PULL_OUT = 2,  // the finger must leave the tray by 60 x small scale first
};

// A tray of tools (layout: UI node > "tool" > groups > tools, optional "up" button): finds the tool a
// touch starts on, tells a tap from a drag, starts drags, keeps the tools' home positions and shows
// boxes open ("...kai") or closed ("...guan"). Step trays fill in the onTool... hooks.
class ToolView : public KivoDropView {
public:
    KIVO_CREATE_FUNC(ToolView)

    static constexpr const char* kToolsName = "tool";
    static constexpr const char* kUpName = "up";
    static constexpr const char* kNoClickName = "noclick";
    // A finger that moved no more than this (whole units, on each axis, unscaled) taps.
    static constexpr int kTapSlop = 50;
    // How far (times the small scale) a finger leaves the tray before a pull-out drag starts.
    static constexpr float kPullOutDistance = 60.0f;

    void onEnter() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // A drag may start on the click node: set the drop node, onDropBegin and return true to start it.
    virtual bool onToolDropBegan(engine::Touch* touch);
    virtual void onToolDropMoved(engine::Touch* touch);
    virtual void onToolDropEnded(engine::Touch* touch);
    // A tap on the click node (a tool or "up").
    virtual void onToolClick(engine::Touch* touch);
    virtual void onCloseHeZi(const std::string& name);
    virtual bool getIsVertical() const { return m_isVertical; }
    virtual void setIsVertical(bool vertical) { m_isVertical = vertical; }
    virtual TOOL_DROP_TYPE getDropType() const { return m_dropType; }
    virtual void setDropType(TOOL_DROP_TYPE type) { m_dropType = type; }

    // Every tool back home: actions stopped, visible, recorded position and rotation; boxes closed.
    void onInitTool();
    // The click node hops once (0.5 s, 50 high) after all tools went home; its shadow hides meanwhile.
    void onToolClickJump();
    // The first tool named `name` hops forever in place without its shadow: the one to use next.
    void onForeverJumpTool(const std::string& name);
    engine::Node* onToolClickMove() const { return getClickNode(); }
    // The dragged tool rocks, rises 30 units and loses its shadow.
    void onToolDropMove();
    // The dragged tool goes home and gets its shadow back when it is shown.
    void onToolDropMoveEnd();
    // The node's shadow: a sibling "yingzi" with its tag, or null.
    static engine::Node* getYingZi(engine::Node* node);
    // Opens or closes boxes for a touch on `node`; null closes every box.
    void onDecodeHeZiState(engine::Node* node);

    const std::vector<TOOLPOSITION>& getToolPositions() const { return m_toolPositions; }
    const std::string& getOpenHeZiName() const { return m_openHeZiName; }
    const engine::Vec2& getTouchStart() const { return m_touchStart; }

protected:
    // The UI node's "tool" container, or null.
    engine::Node* getToolsNode() const;
    // Calls f(group, tool) for every tool, groups and tools in drawing order.
    template <class F>
    void forEachTool(F&& f) const;
    const TOOLPOSITION* findToolPosition(const std::string& key, int tag) const;

private:
    bool pulledOut(const engine::Vec2& location) const;

    engine::Vec2 m_touchStart;
    std::vector<TOOLPOSITION> m_toolPositions;
    std::string m_openHeZiName;
    bool m_isVertical = false;
    TOOL_DROP_TYPE m_dropType = TOOL_DROP_PULL_OUT;
};

template <class F>
void ToolView::forEachTool(F&& f) const {
    engine::Node* tools = getToolsNode();
    if (!tools) return;
    for (engine::Node* group : tools->getSortedChildren()) {
        for (engine::Node* tool : group->getSortedChildren()) f(group, tool);
    }
}
