#pragma once

#include <functional>

#include "game/ui/KivoUIView.h"

// Asks whether to pay for the item: "yes" runs the confirm action, "yes" and "no" close.
class BuyConfimView : public KivoUIView {
public:
    KIVO_CREATE_FUNC(BuyConfimView)

    static constexpr const char* kLayoutFile = "ministore/buyconfim.csb";

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void setConfirmAction(std::function<void()> action) { m_confirmAction = std::move(action); }

private:
    std::function<void()> m_confirmAction;
};
