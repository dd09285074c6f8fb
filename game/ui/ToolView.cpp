/*
 * Sorts a touch on the tray into a tap or a drag, with the click node as the state kept between
 * callbacks. onTouchBegan sets it, and onTouchMoved clears it once onToolDropBegan accepts the
 * drag, so later a null click node means that a drag is running. onEnter records where the tools
 * stand, and onInitTool and onToolDropMoveEnd put them back from those records. Boxes are pairs of
 * tools told apart by the ending of their names, and onInitTool closes them all.
 */
#include "game/ui/ToolView.h"

#include <cstdlib>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "game/core/KivoScreenManager.h"
#include "game/fx/KivoEffectManager.h"
#include "game/fx/KivoSoundManager.h"
#include "game/ui/KivoLocks.h"

namespace {
constexpr const char* kClickSound = "click_btn.mp3";
constexpr float kJumpSeconds = 0.5f;
constexpr float kJumpHeight = 50.0f;
constexpr float kRockDegrees = 20.0f;
constexpr float kRockSeconds = 0.5f;
constexpr float kLiftSeconds = 0.2f;
constexpr float kLiftHeight = 30.0f;

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string toolKey(const engine::Node* group, const engine::Node* tool) {
    return group->getName() + tool->getName();
}
}  // namespace

engine::Node* ToolView::getToolsNode() const {
    engine::Node* ui = getUINode();
    return ui ? ui->getChildByName(kToolsName) : nullptr;
}

// Returns the first match, so tools of the same name in one group need different tags to keep
// separate homes.
const TOOLPOSITION* ToolView::findToolPosition(const std::string& key, int tag) const {
    for (const TOOLPOSITION& p : m_toolPositions) {
        if (p.name == key && p.tag == tag) return &p;
    }
    return nullptr;
}

void ToolView::onEnter() {
    KivoDropView::onEnter();
    // Positions are those of this entry; an earlier entry's are dropped.
    m_toolPositions.clear();
    // Shadows are recorded like the other tools. A tool added later under a new key has no record,
    // and the resets leave it where it stands.
    forEachTool([this](engine::Node* group, engine::Node* tool) {
        m_toolPositions.push_back(
            {toolKey(group, tool), tool->getTag(), tool->getPosition(), tool->getRotation()});
    });
}

bool ToolView::onToolDropBegan(engine::Touch*) { return false; }
void ToolView::onToolDropMoved(engine::Touch*) {}
void ToolView::onToolDropEnded(engine::Touch*) {}
void ToolView::onToolClick(engine::Touch*) {}
void ToolView::onCloseHeZi(const std::string&) {}

bool ToolView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    m_touchStart = touch->getLocation();
    setClickNode(nullptr);
    if (engine::Node* tools = getToolsNode()) {
        // Only the tools within a group are tried from the top down; where two groups overlap, the
        // one drawn earlier wins.
        for (engine::Node* group : tools->getSortedChildren()) {
            std::vector<engine::Node*> candidates = group->getSortedChildren();
            // The top-most drawn tool first.
            for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
                engine::Node* tool = *it;
                // Skipping these lets the touch reach a tool drawn beneath them.
                if (tool->getName() == kNoClickName || tool->getName() == kShadowName) continue;
                if (!getIsClickNode(tool, m_touchStart)) continue;
                setClickNode(tool);
                return true;
            }
        }
    }
    engine::Node* ui = getUINode();
    engine::Node* up = ui ? ui->getChildByName(kUpName) : nullptr;
    if (getIsClickNode(up, m_touchStart)) {
        setClickNode(up);
        return true;
    }
    return false;
}

// Only one direction counts: left for a vertical tray, up otherwise. At small scale 0.5 the
// distance is 30, so from x 500 a finger at 470 is still inside and one at 469 is out.
bool ToolView::pulledOut(const engine::Vec2& location) const {
    float distance = kPullOutDistance * KivoScreenManager::getInstance()->getScreenSmallScale();
    if (getIsVertical()) return m_touchStart.x - location.x > distance;
    return location.y - m_touchStart.y > distance;
}

void ToolView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    engine::Node* click = getClickNode();
    if (!click) {
        onToolDropMoved(touch);
        return;
    }
    if (click->getName() == "bg") return;
    TOOL_DROP_TYPE type = getDropType();
    if (type == TOOL_DROP_NONE) return;
    if (type != TOOL_DROP_AT_ONCE && !pulledOut(touch->getLocation())) return;
    KivoLocks* locks = KivoLocks::current();
    // The click node stays set, so releasing a locked tool within the tap slop still brings up its
    // unlock offer.
    if (locks && locks->getNodeIsLock(click)) return;
    // A refusal also keeps the click node, and the next move that passes the checks above asks
    // again.
    if (!onToolDropBegan(touch)) return;
    KivoEffectManager::getInstance()->playBigToSmall(getDropingView());
    KivoSoundManager::getInstance()->onPlayEffect(kClickSound);
    // From here on moves go to onToolDropMoved, and the release ends a drag instead of counting as
    // a tap.
    setClickNode(nullptr);
    onToolDropMove();
}

void ToolView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    engine::Node* click = getClickNode();
    if (!click) {
        // The tool is sent home before the hook runs, so onToolDropEnded finds it back at its
        // recorded place, if it has one.
        onToolDropMoveEnd();
        onToolDropEnded(touch);
        return;
    }
    engine::Vec2 location = touch->getLocation();
    // Each difference is cut to whole units first: 50.9 still taps.
    int dx = static_cast<int>(location.x - m_touchStart.x);
    int dy = static_cast<int>(location.y - m_touchStart.y);
    // A release that is too far for a tap but never became a drag, such as dx 51, ends here
    // without a hook.
    if (std::abs(dx) > kTapSlop || std::abs(dy) > kTapSlop || click->getName() == "bg") return;
    KivoSoundManager::getInstance()->onPlayEffect(kClickSound);
    KivoLocks* locks = KivoLocks::current();
    if (locks && locks->getNodeIsLock(click)) {
        locks->onClickNodeLock(click);
        return;
    }
    onToolClick(touch);
}

void ToolView::onInitTool() {
    forEachTool([this](engine::Node* group, engine::Node* tool) {
        tool->stopAllActions();
        // This shows hidden shadows too, so callers that want a shadow hidden do it after this
        // reset.
        tool->setVisible(true);
        if (const TOOLPOSITION* home = findToolPosition(toolKey(group, tool), tool->getTag())) {
            tool->setPosition(home->position);
            tool->setRotation(home->rotation);
        }
    });
    // Must follow the loop, which has just made the open boxes visible as well.
    onDecodeHeZiState(nullptr);
}

engine::Node* ToolView::getYingZi(engine::Node* node) {
    if (!node || !node->getParent()) return nullptr;
    for (const auto& sibling : node->getParent()->getChildren()) {
        if (sibling.get() != node && sibling->getName() == kShadowName && sibling->getTag() == node->getTag())
            return sibling.get();
    }
    return nullptr;
}

void ToolView::onToolClickJump() {
    engine::Node* click = getClickNode();
    if (!click) return;
    // Comes before the hop, because the reset stops actions and shows shadows.
    onInitTool();
    click->runAction(engine::JumpBy::create(kJumpSeconds, {0, 0}, kJumpHeight, 1));
    if (engine::Node* shadow = getYingZi(click)) {
        shadow->setVisible(false);
        // The delay equals the hop's length, so the shadow returns on landing. If onInitTool cuts
        // the hop short, it shows the shadow itself.
        shadow->runAction(
            engine::Sequence::create(engine::DelayTime::create(kJumpSeconds), engine::Show::create()));
    }
}

void ToolView::onForeverJumpTool(const std::string& name) {
    onInitTool();
    engine::Node* found = nullptr;
    forEachTool([&](engine::Node*, engine::Node* tool) {
        if (!found && tool->getName() == name) found = tool;
    });
    if (!found) return;
    found->runAction(
        engine::RepeatForever::create(engine::JumpBy::create(kJumpSeconds, {0, 0}, kJumpHeight, 1)));
    if (engine::Node* shadow = getYingZi(found)) shadow->setVisible(false);
}

void ToolView::onToolDropMove() {
    engine::Node* tool = getDropNode();
    if (!tool) return;
    // Rocking and lifting are separate actions running together. The lift ends by itself; the
    // rocking goes on until onToolDropMoveEnd or onInitTool stops it.
    tool->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::RotateTo::create(kRockSeconds, -kRockDegrees),
                                 engine::RotateTo::create(kRockSeconds, kRockDegrees))));
    tool->runAction(engine::MoveTo::create(kLiftSeconds, tool->getPosition() + engine::Vec2{0, kLiftHeight}));
    if (engine::Node* shadow = getYingZi(tool)) shadow->setVisible(false);
}

void ToolView::onToolDropMoveEnd() {
    engine::Node* tool = getDropNode();
    // Without a drop node there is no single tool to send home, so the whole tray is reset.
    if (!tool) {
        onInitTool();
        return;
    }
    // Stopped before the position is set, or the rocking and an unfinished lift would carry the
    // tool away from home again.
    tool->stopAllActions();
    if (engine::Node* group = tool->getParent()) {
        if (const TOOLPOSITION* home = findToolPosition(toolKey(group, tool), tool->getTag())) {
            tool->setPosition(home->position);
            tool->setRotation(home->rotation);
        }
    }
    // A tool that was hidden during the drag keeps its shadow hidden too.
    if (tool->isVisible()) {
        if (engine::Node* shadow = getYingZi(tool)) shadow->setVisible(true);
    }
}

// A box is an open and a closed tool sharing a base name. A touch on "box_guan" shows "box_kai"
// and hides "box_guan"; a touch on "box_kai" does the reverse. Either touch also closes the other
// boxes.
void ToolView::onDecodeHeZiState(engine::Node* node) {
    static const std::string kOpen = "kai";
    static const std::string kClosed = "guan";
    const std::string name = node ? node->getName() : std::string();
    std::string base;
    if (name.size() > 4) {
        // The ending and one character before it are cut off: "box_kai" and "box_guan" both give
        // "box".
        if (endsWith(name, kOpen)) base = name.substr(0, name.size() - 4);
        if (endsWith(name, kClosed)) {
            base = name.substr(0, name.size() - 5);
            // Written only when a closed box is touched, so it still names the last opened box
            // after that one is closed.
            m_openHeZiName = base;
        }
    }
    const bool nodeOpen = node && endsWith(name, kOpen);
    const bool nodeClosed = node && endsWith(name, kClosed);
    forEachTool([&](engine::Node*, engine::Node* tool) {
        const std::string& toolName = tool->getName();
        // Keeps size() - 4 below from wrapping around; the longer ending has its own length check.
        if (toolName.size() <= 3) return;
        if (endsWith(toolName, kOpen)) {
            bool sameBox = node && toolName.substr(0, toolName.size() - 4) == base;
            tool->setVisible(sameBox && !nodeOpen);
        } else if (endsWith(toolName, kClosed)) {
            bool sameBox = node && toolName.size() >= 5 && toolName.substr(0, toolName.size() - 5) == base;
            tool->setVisible(!(sameBox && nodeClosed));
        }
    });
}
