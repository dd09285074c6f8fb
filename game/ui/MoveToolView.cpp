/*
 * Adds page swipes to the tray's touch handling. Each handler lets ToolView act first and then
 * looks at the click node: a touch that became a tool drag has none, so the pages follow the
 * finger only while it is set. onTouchEnded picks the page from the swipe's length, and onInitPage
 * snaps the container there, rebuilds the dots and reports a changed page.
 */
#include "game/ui/MoveToolView.h"

#include <string>

#include "engine/action/ActionInterval.h"
#include "engine/app/App.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "game/core/KivoScreenManager.h"

namespace {
constexpr float kPageSeconds = 0.2f;
// A swipe longer than this part of the window's width turns the page.
constexpr float kSwipeFraction = 1.0f / 7.0f;
}  // namespace

bool MoveToolView::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (ToolView::onTouchBegan(touch, event)) return true;
    engine::Node* ui = getUINode();
    // Tried only after the tools and "up", so a tool wins over the background beneath it. ToolView
    // neither drags nor taps a click node of this name.
    engine::Node* bg = ui ? ui->getChildByName(kBgName) : nullptr;
    if (!getIsClickNode(bg, touch->getLocation())) return false;
    setClickNode(bg);
    return true;
}

void MoveToolView::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    // A hook may take this tray off the screen.
    auto self = sharedFromThis();
    // Tells the move that starts a drag from later moves of the same drag, which leave the pages
    // alone.
    const bool hadClickNode = getClickNode() != nullptr;
    ToolView::onTouchMoved(touch, event);
    if (!getClickNode()) {
        // A drag started on this move: the pages go back to where they rest.
        if (hadClickNode) onInitPage(true);
        return;
    }
    engine::Node* ui = getUINode();
    engine::Node* tools = getToolsNode();
    if (!ui || !tools || ui->getScaleX() == 0.0f) return;
    engine::Node* page = tools->getChildByName(kToolsName + std::to_string(getCurrentPage()));
    float pageOffset = page ? page->getPositionX() : 0.0f;
    // The finger takes over from a snap still under way.
    tools->stopAllActions();
    // The finger's way is in window units, so it is divided by the UI scale. On page 2, with its
    // group at x 680, scale 0.5 and the finger 50 to the left, the container goes to -100 - 680 =
    // -780.
    tools->setPositionX((touch->getLocation().x - getTouchStart().x) / ui->getScaleX() - pageOffset);
}

void MoveToolView::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    auto self = sharedFromThis();
    ToolView::onTouchEnded(touch, event);
    if (!getClickNode()) return;
    const float swipe = touch->getLocation().x - getTouchStart().x;
    const float needed = getApp()->getWindowSize().width * kSwipeFraction;
    // Moving right goes back a page, moving left goes on. In a window 700 wide about 100 is
    // needed: 120 turns the page, 80 lets it slide back.
    if (getCurrentPage() > 1 && swipe > needed) setCurrentPage(getCurrentPage() - 1);
    if (getCurrentPage() < getMaxPage() && -swipe > needed) setCurrentPage(getCurrentPage() + 1);
    onInitPage(true);
}

void MoveToolView::onInitPage(bool animated) {
    if (engine::Node* tools = getToolsNode()) {
        tools->stopAllActions();
        float seconds = kPageSeconds;
        if (!animated) {
            // With three pages and page 1 current, the container starts at -1360 and reaches 0 in
            // 0.6 s.
            tools->setPosition(pageX(getMaxPage()), 0);
            seconds = kPageSeconds * static_cast<float>(getMaxPage());
        }
        tools->runAction(engine::MoveTo::create(seconds, {pageX(getCurrentPage()), 0}));
    }

    if (!m_pageDots) {
        m_pageDots = engine::Node::create();
        addChild(m_pageDots);
    } else {
        m_pageDots->removeAllChildren();
    }
    const float windowWidth = getApp()->getWindowSize().width;
    const float smallScale = KivoScreenManager::getInstance()->getScreenSmallScale();
    const int pages = getMaxPage();
    for (int i = 1; i <= pages; ++i) {
        auto dot = engine::Sprite::create(i == getCurrentPage() ? kCurrentDot : kOtherDot);
        if (!dot) continue;
        dot->setScale(smallScale);
        const engine::Size size = dot->getContentSize();
        // Dots stand one and a half drawn widths apart. Three dots 20 wide in a window 640 wide
        // get a spacing of 30 and x 275, 305 and 335.
        const float spacing = size.width * 0.5f * 3.0f * dot->getScaleX();
        dot->setPosition(
            (windowWidth - spacing * static_cast<float>(pages)) * 0.5f + static_cast<float>(i - 1) * spacing,
            size.height * 0.25f * 3.0f * dot->getScaleY());
        m_pageDots->addChild(dot);
    }

    if (getCurrentPage() != getLastPage()) {
        // Stored before the hook runs, so a hook that calls onInitPage again does not set itself
        // off twice.
        setLastPage(getCurrentPage());
        onDecodePage();
    }
}

void MoveToolView::onPageTrue(bool visible) {
    if (m_pageDots) m_pageDots->setVisible(visible);
}
