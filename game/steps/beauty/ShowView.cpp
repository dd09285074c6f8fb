/*
 * Builds the stage from its layouts, puts the saved face and outfit on the girl, and lets a finger
 * drag or mirror her. The click node links the touch handlers: onTouchBegan sets it to the girl,
 * onTouchMoved shifts it, and onTouchEnded clears it.
 */
#include "game/steps/beauty/ShowView.h"

#include <cstdlib>

#include "engine/input/Touch.h"
#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"
#include "game/steps/beauty/ShowToolView.h"

void ShowView::onRun() {
    KivoReaderManager* reader = KivoReaderManager::getInstance();
    addUIBgNode(reader->getNodeFromStudio("4_zhuangban_bj.csb", ALIGN_CENTER, SCALE_BIG));
    addUINode(reader->getNodeFromStudio("show.csb", ALIGN_BOTTOM, SCALE_SMALL));
    if (auto camera = ShowToolView::create()) addChild(camera);
    // The layouts must be added first, because the face, the outfit and the blink all find their
    // nodes by name in them.
    addSaveFace();
    addDressUpLook();
    onEye();
}

void ShowView::onExit() {
    setClickNode(nullptr);
    SaveFaceView::onExit();
}

bool ShowView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    m_touchStart = touch->getLocation();
    m_lastTouch = m_touchStart;
    engine::Node* girl = findTarget("girl");
    if (!getIsClickNode(girl, m_touchStart)) return false;
    setClickNode(girl);
    return true;
}

void ShowView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    engine::Node* girl = getClickNode();
    engine::Node* parent = girl ? girl->getParent() : nullptr;
    if (!parent) return;
    const engine::Vec2 location = touch->getLocation();
    // Both points are converted to the parent's space before subtracting, so the girl keeps up
    // with the finger under any scale: with a parent scaled to 0.5, a 20 unit move shifts her by
    // 40.
    girl->setPosition(girl->getPosition() + parent->convertToNodeSpace(location) -
                      parent->convertToNodeSpace(m_lastTouch));
    m_lastTouch = location;
}

void ShowView::onTouchEnded(engine::Touch* touch, engine::Event*) {
    engine::Node* girl = getClickNode();
    if (!girl) return;
    setClickNode(nullptr);
    // Measures start to end and not the path, so a finger that wanders off and returns still
    // counts as a tap.
    const engine::Vec2 moved = touch->getLocation() - m_touchStart;
    // Whole units: a finger that moved 10.9 still tapped.
    if (std::abs(static_cast<int>(moved.x)) <= kTapSlop && std::abs(static_cast<int>(moved.y)) <= kTapSlop)
        girl->setScaleX(-girl->getScaleX());
}
