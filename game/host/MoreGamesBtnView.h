#pragma once

#include "game/host/MoreGamesView.h"

// The more-games button of the button bar's settings column. The bar places the whole view; the
// button sits at the view's origin.
class MoreGamesBtnView : public MoreGamesView {
public:
    KIVO_CREATE_FUNC(MoreGamesBtnView)
    void onRun() override;
};
