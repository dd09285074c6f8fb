#pragma once

#include <functional>

#include "game/ui/KivoUIView.h"

// The coin offer for a locked item: the coins owned against the price, "buy" to go on to the
// purchase, "minigame" to go and earn coins, "close" to leave.
class BuyView : public KivoUIView {
public:
    KIVO_CREATE_FUNC(BuyView)

    static constexpr const char* kLayoutFile = "ministore/buy.csb";

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Stores the price and shows the coins owned, the price and the owned share of it.
    void addCoinNum(int price);
    // The price.
    virtual int getCoinNum() const { return m_price; }
    virtual void setCoinNum(int price) { m_price = price; }
    // What a paid purchase opens.
    void setCompletion(std::function<void()> completion) { m_completion = std::move(completion); }

private:
    engine::Node* getPanel() const;

    std::function<void()> m_completion;
    int m_price = 0;
};
