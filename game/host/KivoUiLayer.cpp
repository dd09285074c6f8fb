/*
 * Root layer for dialogs that hides the banner while one is up and remembers whether to bring it
 * back.
 */
#include "game/host/KivoUiLayer.h"

#include "game/core/KivoSingleton.h"
#include "game/host/KivoSDKManager.h"
#include "game/state/KivoData.h"

KivoUiLayer* KivoUiLayer::getInstance() { return kivoSingleton<KivoUiLayer>(); }

void KivoUiLayer::addHideBannerUI(const std::shared_ptr<engine::Node>& node) {
    addChild(node);
    // Must be read before hideBanner, which sets the same flag to false.
    m_bannerWasShown = KivoData::getInstance()->getBannerVisible();
    if (m_bannerWasShown) KivoSDKManager::getInstance()->hideBanner();
}

void KivoUiLayer::removeHideBannerUI(engine::Node* node) {
    removeChild(node, true);
    if (m_bannerWasShown) KivoSDKManager::getInstance()->showBanner();
}
