#pragma once

#include "game/ui/KivoBaseView.h"

// The celebration of a newly won trophy, on the effect layer: the trophy pops up over turning light
// rays with confetti, then after 4 s the trophy room opens.
class TrophyOpenView : public KivoBaseView {
public:
    KIVO_CREATE_FUNC(TrophyOpenView)

    static constexpr float kShowSeconds = 4.0f;

    void onRun() override;
    // Modal while up, like every view over the grey backdrop: a tap on the screen under it would
    // start a switch that cuts the celebration short.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
};
