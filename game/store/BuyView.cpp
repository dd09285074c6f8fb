/*
 * Shows a coin offer and hands an accepted one to the coin manager. The caller sets the price
 * through addCoinNum and the follow-up through setCompletion; the dialog itself neither checks the
 * balance nor takes coins. A press stores the button hit, and the release acts on it and closes
 * the dialog.
 */
#include "game/store/BuyView.h"

#include <string>

#include "engine/input/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressBar.h"
#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"
#include "game/state/KivoData.h"
#include "game/store/KivoCoinManager.h"

using namespace engine;

namespace {
constexpr const char* kPanelName = "buy";
constexpr const char* kBuyName = "buy";
constexpr const char* kMiniGameName = "minigame";
constexpr const char* kCloseName = "close";
}  // namespace

void BuyView::onRun() {
    addGrayLayer();
    addUINode(
        KivoReaderManager::getInstance()->getNodeFromStudio680_1024(kLayoutFile, ALIGN_CENTER, SCALE_SMALL));
}

// The labels, the bar and the buttons are looked up under this panel, not directly under the
// layout's root.
Node* BuyView::getPanel() const {
    Node* ui = getUINode();
    return ui ? ui->getChildByName(kPanelName) : nullptr;
}

void BuyView::addCoinNum(int price) {
    // Stored before the panel check, so the price is kept even when there is nothing to display it
    // on.
    setCoinNum(price);
    Node* panel = getPanel();
    if (!panel) return;
    int coins = KivoData::getInstance()->getCoinNum();
    if (auto* num = panel->getChildByName<Label>("num")) num->setString(std::to_string(coins));
    if (auto* max = panel->getChildByName<Label>("max")) max->setString(std::to_string(price));
    if (auto* bar = panel->getChildByName<ProgressBar>("progress")) {
        // A free item is fully paid for.
        bar->setPercentage(price > 0 ? static_cast<float>(coins) / static_cast<float>(price) * 100.0f
                                     : 100.0f);
    }
}

bool BuyView::onTouchBegan(Touch* touch, Event*) {
    setClickNode(getClickChild(getPanel(), {kBuyName, kMiniGameName, kCloseName}, touch->getLocation()));
    // Modal: nothing under the dialog gets the touch.
    return true;
}

void BuyView::onTouchEnded(Touch*, Event*) {
    Node* clicked = getClickNode();
    if (!clicked) return;
    const std::string& name = clicked->getName();
    if (name == kBuyName) {
        KivoCoinManager* coins = KivoCoinManager::getInstance();
        // Must come before onBuy, which drops the pending purchase when coins are short and
        // otherwise lets the confirmation run it.
        coins->setPendingPurchase(std::move(m_completion));
        coins->onBuy(getCoinNum());
    } else if (name == kMiniGameName) {
        KivoCoinManager::getInstance()->onOpenMiniGame();
    } else if (name != kCloseName) {
        return;
    }
    // Last: leaving the parent destroys the dialog.
    removeFromParent();
}
