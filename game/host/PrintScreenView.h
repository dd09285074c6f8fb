#pragma once

#include "game/ui/KivoBaseView.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

// The photo frame of the save button: a picture of the scene taken when the frame opens, with
// buttons to save it to the pictures, send it by e-mail, or close the frame. Asked for touches
// before every other view and dialog; it claims them all while it is open.
class PrintScreenView : public KivoBaseView {
public:
    KIVO_CREATE_FUNC(PrintScreenView)

    // Puts a new frame up on the dialog layer (the banner hidden meanwhile): the save button of the
    // bar and the camera of the show step.
    static void open();

    void onRun() override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    static constexpr int kTouchPriority = -4;
    static constexpr const char* kCaptureName = "capture";

protected:
    int getTouchPriority() const override { return kTouchPriority; }
    bool hasEffectTick() const override { return false; }
};
