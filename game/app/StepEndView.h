#pragma once

#include "game/ui/KivoUIView.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

// The end-of-step celebration: eight balloons rise over the screen and a cheer plays. As a dialog
// it claims every touch while shown, so nothing can be tapped before the switch to the map.
class StepEndView : public KivoUIView {
public:
    KIVO_CREATE_FUNC(StepEndView)

    static constexpr int kBalloonCount = 8;

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // The balloon show alone, as children of `parent`: balloons 0-3 rise at once, 4-7 after 0.8 s,
    // each from below the bottom edge to above the top edge, then remove themselves.
    static void addBalloons(engine::Node* parent);
};
