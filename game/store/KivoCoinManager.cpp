/*
 * Decides whether a purchase can be paid and, once it is confirmed, takes the coins. The follow-up
 * waits in m_pendingPurchase between onBuy and the "yes" of the dialog, so it has to be set before
 * onBuy is called.
 */
#include "game/store/KivoCoinManager.h"

#include "game/core/KivoSingleton.h"
#include "game/host/KivoUiLayer.h"
#include "game/state/KivoData.h"
#include "game/state/KivoLocalManager.h"
#include "game/store/BuyConfimView.h"
#include "game/store/BuyFailView.h"

KivoCoinManager* KivoCoinManager::getInstance() { return kivoSingleton<KivoCoinManager>(); }

void KivoCoinManager::onBuy(int price) {
    KivoUiLayer* ui = KivoUiLayer::getInstance();
    // Exact money is enough: at a price of 10, 10 coins pass and 9 are refused.
    if (KivoData::getInstance()->getCoinNum() < price) {
        m_pendingPurchase = nullptr;
        if (auto fail = BuyFailView::create()) ui->addChild(fail);
        return;
    }
    auto confirm = BuyConfimView::create();
    if (!confirm) return;
    confirm->setConfirmAction([price] {
        KivoData* data = KivoData::getInstance();
        // The balance is read again at the "yes", and the payment is saved before the purchase
        // runs.
        data->setCoinNum(data->getCoinNum() - price);
        KivoLocalManager::getInstance()->onWriteLocal();
        KivoCoinManager* coins = KivoCoinManager::getInstance();
        // Taken out before it runs: the purchase may start the next one.
        std::function<void()> purchase = std::move(coins->m_pendingPurchase);
        coins->m_pendingPurchase = nullptr;
        if (purchase) purchase();
    });
    ui->addChild(confirm);
}

void KivoCoinManager::onOpenMiniGame() {}
