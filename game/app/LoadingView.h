#pragma once

#include "game/ui/KivoBaseView.h"

// The full-window loading picture; also the cover of every screen switch. While up, it claims every
// touch, so nothing under it can be tapped.
class LoadingView : public KivoBaseView {
public:
    KIVO_CREATE_FUNC(LoadingView)

    static constexpr const char* kCoverName = "loading_cover";
    // Asked before every other listener, dialogs and the screenshot frame included.
    static constexpr int kTouchPriority = -5;

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

protected:
    int getTouchPriority() const override { return kTouchPriority; }
};
