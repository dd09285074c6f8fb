#pragma once

#include "engine/base/Vec2.h"
#include "game/ui/KivoBaseView.h"

// The camera of the show step: it slides in, and a touch on it opens the photo frame with a picture
// of the screen taken while the camera is out of sight. It never keeps a touch, so the touch goes on
// to the girl below.
class ShowToolView : public KivoBaseView {
public:
    KIVO_CREATE_FUNC(ShowToolView)

    static constexpr const char* kCameraName = "xiangji";
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kCameraX = 384.0f;
    static constexpr float kCameraY = 58.97f;

    void onRun() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

private:
    engine::Vec2 m_lastTouch;
};
