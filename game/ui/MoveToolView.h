#pragma once

#include <memory>

#include "game/ui/ToolView.h"

// A tray of several pages of tools side by side (groups "tool1", "tool2", ... 680 units apart) that
// follow the finger and snap to a page, with a row of page dots. Swipes may also start on the tray's
// background "bg".
class MoveToolView : public ToolView {
public:
    KIVO_CREATE_FUNC(MoveToolView)

    static constexpr float kPageWidth = 680.0f;
    static constexpr const char* kBgName = "bg";
    static constexpr const char* kCurrentDot = "common/page_c.png";
    static constexpr const char* kOtherDot = "common/page_n.png";

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // The page shown changed.
    virtual void onDecodePage() {}
    virtual int getMaxPage() const { return m_maxPage; }
    virtual void setMaxPage(int pages) { m_maxPage = pages; }
    virtual int getCurrentPage() const { return m_currentPage; }
    virtual void setCurrentPage(int page) { m_currentPage = page; }
    virtual int getLastPage() const { return m_lastPage; }
    virtual void setLastPage(int page) { m_lastPage = page; }

    // Moves the pages to the current one (0.2 s; unanimated: all pages slide in from the last) and
    // redraws the dots.
    void onInitPage(bool animated);
    // Shows or hides the page dots.
    void onPageTrue(bool visible);
    engine::Node* getPageDots() const { return m_pageDots.get(); }

private:
    // The x at which the "tool" container shows `page`.
    static float pageX(int page) { return static_cast<float>(1 - page) * kPageWidth; }

    std::shared_ptr<engine::Node> m_pageDots;
    int m_maxPage = 1;
    int m_currentPage = 1;
    int m_lastPage = 1;
};
