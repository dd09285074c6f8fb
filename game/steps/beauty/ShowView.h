#pragma once

#include "engine/base/Vec2.h"
#include "game/steps/beauty/SaveFaceView.h"

// The show step: the girl in her made-up face and full outfit on a stage. A finger drags her about;
// a tap (a finger that moved no more than 10 whole units on each axis) mirrors her. The camera above
// her takes the picture of the screen.
class ShowView : public SaveFaceView {
public:
    KIVO_CREATE_FUNC(ShowView)

    static constexpr int kTapSlop = 10;

    void onRun() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

private:
    engine::Vec2 m_touchStart;
    engine::Vec2 m_lastTouch;
};
