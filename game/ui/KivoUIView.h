#pragma once

#include "game/ui/KivoBaseView.h"

// A dialog-like view: its listener sits at fixed priority -3, before every scene-graph view. It has no
// effect tick, so onPlayEffect never plays for it.
class KivoUIView : public KivoBaseView {
public:
    KIVO_CREATE_FUNC(KivoUIView)

    static constexpr int kTouchPriority = -3;

protected:
    int getTouchPriority() const override { return kTouchPriority; }
    bool hasEffectTick() const override { return false; }
};
