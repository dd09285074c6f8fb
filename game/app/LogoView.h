#pragma once

#include "game/ui/KivoBaseView.h"

// The first screen: the logo, then home after 0.5 s.
class LogoView : public KivoBaseView {
public:
    KIVO_CREATE_FUNC(LogoView)
    void onRun() override;
};
