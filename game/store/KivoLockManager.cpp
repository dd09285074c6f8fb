#include "game/store/KivoLockManager.h"

#include "engine/scene/Node.h"
#include "game/app/KivoSingleton.h"
#include "game/ui/KivoListIconView.h"

KivoLockManager* KivoLockManager::getInstance() { return kivoSingleton<KivoLockManager>(); }

void KivoLockManager::onInitLock() {
    m_locks.clear();
    for (int number = 2; number <= 8; number += 2) {
        for (const char* name : {"scald_shabu_icon", "scald_qiupai_icon"}) m_locks.push_back({name, number});
    }
    static const char* const kBeautyIcons[] = {
        "tongkong_icon",       "yanxian_icon",           "yanying_icon",          "jiemao_icon",
        "meimao_icon",         "saihong_icon",           "kouhong_icon",          "makeup_toufa_icon",
        "makeup_toushi_icon",  "makeup_erhuan_icon",     "makeup_xianglian_icon", "dressup_yifu_icon",
        "dressup_toufa_icon",  "dressup_xianglian_icon", "dressup_erhuan_icon",   "dressup_shouchi_icon",
        "dressup_toushi_icon", "dressup_shangyi_icon",   "dressup_xiayi_icon",    "dressup_wazi_icon",
        "dressup_xie_icon",
    };
    for (int number = 2; number <= 12; number += 2) {
        for (const char* name : kBeautyIcons) m_locks.push_back({name, number});
    }
    for (const char* name : {"ximiannai2", "ximiannai3", "shuangfushui2", "shuangfushui3"})
        m_locks.push_back({name, 2});
}

bool KivoLockManager::isLocked(const std::string& name, int number) const {
    for (const LOCK_TYPE& lock : m_locks) {
        if (lock.name == name && lock.number == number) return true;
    }
    return false;
}

bool KivoLockManager::getIconIsLock(const KivoListIconView* icon) const {
    return icon && isLocked(icon->getIconName(), icon->getIconNum());
}

bool KivoLockManager::getNodeIsLock(const engine::Node* node) const {
    return node && isLocked(node->getName(), node->getTag());
}

void KivoLockManager::addIconLock(KivoListIconView* icon) {
    if (getIconIsLock(icon)) icon->setIsLock(true);
}

void KivoLockManager::onClickIconLock(KivoListIconView*) {}

void KivoLockManager::onClickNodeLock(engine::Node*) {}

void KivoLockManager::changeLockIcon() {}

void KivoLockManager::onRewardVideoClose() {
    std::function<void()> action = std::move(m_pendingAction);
    m_pendingAction = nullptr;
    if (action) action();
}
