/*
 * Hosts a running mini game and takes the other root layers off screen meanwhile. Adding a game
 * notes whether the banner was up, then hides it and the other five layers; removing the game
 * reverses this from the noted state, so the two calls belong in pairs. Particles go into this
 * layer because the effect layer is among the hidden ones.
 */
#include "game/app/KivoMiniGameLayer.h"

#include "engine/scene/ParticleSystem.h"
#include "game/app/KivoButtonLayer.h"
#include "game/core/KivoMainLayer.h"
#include "game/core/KivoScreenManager.h"
#include "game/core/KivoSingleton.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/host/KivoBgLayer.h"
#include "game/host/KivoSDKManager.h"
#include "game/host/KivoUiLayer.h"
#include "game/state/KivoData.h"

KivoMiniGameLayer* KivoMiniGameLayer::getInstance() { return kivoSingleton<KivoMiniGameLayer>(); }

void KivoMiniGameLayer::setOtherLayersVisible(bool visible) {
    KivoBgLayer::getInstance()->setVisible(visible);
    KivoMainLayer::getInstance()->setVisible(visible);
    KivoButtonLayer::getInstance()->setVisible(visible);
    KivoUiLayer::getInstance()->setVisible(visible);
    KivoEffectLayer::getInstance()->setVisible(visible);
}

void KivoMiniGameLayer::addMiniGame(const std::shared_ptr<engine::Node>& node) {
    // Read before hideBanner(), because removeMiniGame needs the state from before the game.
    m_bannerWasShown = KivoData::getInstance()->getBannerVisible();
    if (m_bannerWasShown) KivoSDKManager::getInstance()->hideBanner();
    setOtherLayersVisible(false);
    addChild(node);
}

void KivoMiniGameLayer::removeMiniGame(engine::Node* node) {
    if (m_bannerWasShown) KivoSDKManager::getInstance()->showBanner();
    setOtherLayersVisible(true);
    removeChild(node, true);
}

void KivoMiniGameLayer::addParticle(const std::string& file, const engine::Vec2& position) {
    auto particle = engine::ParticleSystem::create(file);
    if (!particle) return;
    particle->setPosition(position);
    particle->setScale(KivoScreenManager::getInstance()->getScreenSmallScale());
    addChild(particle);
}

// A node's position is in its parent's space, so the parent converts it: under an unscaled parent
// with its origin at world (100, 50), a node at (20, 10) gives (120, 60).
void KivoMiniGameLayer::addParticle(const std::string& file, engine::Node* node) {
    if (!node || !node->getParent()) return;
    addParticle(file, node->getParent()->convertToWorldSpace(node->getPosition()));
}
