#pragma once

#include <functional>

// Runs a coin purchase: not enough coins shows the fail notice, otherwise the confirmation, whose
// "yes" pays the price, saves and runs the pending purchase.
class KivoCoinManager {
public:
    static KivoCoinManager* getInstance();

    // What a confirmed purchase opens; replaced by the next purchase, dropped when one is refused.
    void setPendingPurchase(std::function<void()> purchase) { m_pendingPurchase = std::move(purchase); }
    bool hasPendingPurchase() const { return static_cast<bool>(m_pendingPurchase); }
    void onBuy(int price);

    // Where the dialogs' "minigame" buttons lead. There is no mini-game choice yet, so this shows
    // nothing; the dialog closes either way.
    void onOpenMiniGame();

private:
    std::function<void()> m_pendingPurchase;
};
