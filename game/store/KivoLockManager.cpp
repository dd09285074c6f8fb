#include "game/store/KivoLockManager.h"

#include "game/app/KivoSingleton.h"

KivoLockManager* KivoLockManager::getInstance() { return kivoSingleton<KivoLockManager>(); }

void KivoLockManager::changeLockIcon() {}

void KivoLockManager::onRewardVideoClose() {
    std::function<void()> action = std::move(m_pendingAction);
    m_pendingAction = nullptr;
    if (action) action();
}
