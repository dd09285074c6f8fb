/*
 * Draws a lock badge whose picture follows video availability, and registers it with the lock
 * manager between onEnter and onExit so that shared refreshes reach it.
 */
#include "game/store/LockView.h"

#include "game/host/KivoSDKManager.h"
#include "game/store/KivoLockManager.h"

void LockView::onEnter() {
    KivoLockManager::getInstance()->addLockView(this);
    engine::Sprite::onEnter();
}

void LockView::onExit() {
    KivoLockManager::getInstance()->removeLockView(this);
    engine::Sprite::onExit();
}

void LockView::addLockPng() {
    bool video = KivoSDKManager::getInstance()->isRewardVideoLoader();
    if (auto picture = engine::Sprite::create(video ? kVideoPicture : kCoinPicture)) {
        picture->setPosition(0, 0);
        addChild(picture, 0, kPictureName);
    }
    setName(KivoLockManager::kBadgeName);
}

void LockView::changeLockPng() {
    // addLockPng always adds a child, so without this removal pictures would pile up.
    removeChildByName(kPictureName);
    addLockPng();
}
