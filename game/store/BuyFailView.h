#pragma once

#include "game/ui/KivoUIView.h"

// Not enough coins: "minigame" points to the games where coins are earned, "close" leaves.
class BuyFailView : public KivoUIView {
public:
    KIVO_CREATE_FUNC(BuyFailView)

    static constexpr const char* kLayoutFile = "ministore/buyfail.csb";

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
};
