#pragma once

#include "game/ui/KivoBaseView.h"

// The mini-game entry button of the settings column. For now only its picture; a tap does nothing.
class MiniGameView : public KivoBaseView {
public:
    KIVO_CREATE_FUNC(MiniGameView)
    void onRun() override;
};
