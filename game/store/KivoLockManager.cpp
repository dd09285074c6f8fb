/*
 * Keeps the table of locked items and carries out their unlocking. An item is locked exactly while
 * its name and number are in the table. The video route parks the item in KivoData and resumes in
 * onRewardVideoClose; the coin route passes a completion through BuyView to the coin manager. Both
 * remove the lock first and then meet in onItemUnlocked. Badges add themselves to a list here,
 * through which their pictures are refreshed together.
 */
#include "game/store/KivoLockManager.h"

#include <algorithm>
#include <memory>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "game/core/KivoSingleton.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/fx/KivoSoundManager.h"
#include "game/host/KivoSDKManager.h"
#include "game/host/KivoUiLayer.h"
#include "game/rewards/CollectionManager.h"
#include "game/state/KivoData.h"
#include "game/state/KivoLocalManager.h"
#include "game/store/BuyView.h"
#include "game/store/LockView.h"
#include "game/store/VideoLoadingView.h"
#include "game/ui/KivoListIconView.h"

using namespace engine;

KivoLockManager* KivoLockManager::getInstance() { return kivoSingleton<KivoLockManager>(); }

void KivoLockManager::onInitLock() {
    static constexpr const char* kCareLists[] = {"scald_shabu_icon", "scald_qiupai_icon"};
    static constexpr const char* kBeautyLists[] = {
        "tongkong_icon",       "yanxian_icon",           "yanying_icon",          "jiemao_icon",
        "meimao_icon",         "saihong_icon",           "kouhong_icon",          "makeup_toufa_icon",
        "makeup_toushi_icon",  "makeup_erhuan_icon",     "makeup_xianglian_icon", "dressup_yifu_icon",
        "dressup_toufa_icon",  "dressup_xianglian_icon", "dressup_erhuan_icon",   "dressup_shouchi_icon",
        "dressup_toushi_icon", "dressup_shangyi_icon",   "dressup_xiayi_icon",    "dressup_wazi_icon",
        "dressup_xie_icon"};
    static constexpr const char* kCareTools[] = {"ximiannai2", "ximiannai3", "shuangfushui2",
                                                 "shuangfushui3"};

    // Starting from empty keeps a second call from doubling entries, but it also locks again
    // whatever was opened.
    m_locks.clear();
    // Only even numbers are locked. The 2 care lists with 2 to 8 give 8 entries, the 21 beauty
    // lists with 2 to 12 give 126, and the 4 tools bring the table to 138.
    for (int number = 2; number <= 8; number += 2)
        for (const char* name : kCareLists) m_locks.push_back({name, number});
    for (int number = 2; number <= 12; number += 2)
        for (const char* name : kBeautyLists) m_locks.push_back({name, number});
    // The 2 here is matched against the tool node's tag, so a node of the same name with another
    // tag is not locked.
    for (const char* name : kCareTools) m_locks.push_back({name, 2});
}

std::vector<LOCK_TYPE>::iterator KivoLockManager::findLock(const std::string& name, int number) {
    // Both parts must match; end() means the item is not locked.
    return std::find_if(m_locks.begin(), m_locks.end(),
                        [&](const LOCK_TYPE& lock) { return lock.number == number && lock.name == name; });
}

std::vector<LOCK_TYPE>::const_iterator KivoLockManager::findLock(const std::string& name, int number) const {
    return std::find_if(m_locks.begin(), m_locks.end(),
                        [&](const LOCK_TYPE& lock) { return lock.number == number && lock.name == name; });
}

bool KivoLockManager::getIconIsLock(const KivoListIconView* icon) const {
    // A null icon counts as not locked, which lets addIconLock return early on it.
    return icon && findLock(icon->getIconName(), icon->getIconNum()) != m_locks.end();
}

bool KivoLockManager::getNodeIsLock(const Node* node) const {
    return node && findLock(node->getName(), node->getTag()) != m_locks.end();
}

void KivoLockManager::addIconLock(KivoListIconView* icon) {
    if (!getIconIsLock(icon)) return;
    // Set before the badge check, so an icon that already carries a badge is still marked for its
    // new picture.
    icon->setIsLock(true);
    // An icon given a second picture keeps its one badge, so that opening it leaves none behind.
    if (icon->getChildByName(kBadgeName)) return;
    auto badge = LockView::create();
    if (!badge) return;
    // Also gives the badge its name, by which the check above, the refresh and the removal find
    // it.
    badge->addLockPng();
    const Size& size = icon->getContentSize();
    // Centred across and at 40% of the height: (50, 40) on a 100 by 100 icon.
    badge->setPosition(size.width * 0.5f, size.height * 0.4f);
    icon->addChild(badge);
}

void KivoLockManager::onClickIconLock(KivoListIconView* icon) { onOfferUnlock(icon); }

void KivoLockManager::onClickNodeLock(Node* node) { onOfferUnlock(node); }

void KivoLockManager::onOfferUnlock(Node* item) {
    if (!item) return;
    KivoUiLayer* ui = KivoUiLayer::getInstance();
    KivoSDKManager* sdk = KivoSDKManager::getInstance();
    if (sdk->isRewardVideoLoader()) {
        if (auto loading = VideoLoadingView::create()) {
            loading->setName(kVideoLoadingName);
            ui->addChild(loading);
        }
        // Stored before the video starts, because onRewardVideoClose learns from it which item to
        // open.
        KivoData::getInstance()->setOpenLock(item);
        sdk->showRewardVideo();
        return;
    }
    auto buy = BuyView::create();
    if (!buy) return;
    buy->addCoinNum(kUnlockPrice);
    // The item may be gone by the time the purchase is paid; what was paid for is opened all the
    // same, by its entry in the table.
    std::weak_ptr<Node> weakItem = item->weak_from_this();
    auto* icon = dynamic_cast<KivoListIconView*>(item);
    // Copied now, while the item surely exists. Icons are keyed by icon name and number, other
    // nodes by node name and tag, the same keys the lock checks use.
    LOCK_TYPE lock = icon ? LOCK_TYPE{icon->getIconName(), icon->getIconNum()}
                          : LOCK_TYPE{item->getName(), item->getTag()};
    buy->setCompletion([weakItem, lock] {
        KivoLockManager* locks = KivoLockManager::getInstance();
        std::shared_ptr<Node> paid = weakItem.lock();
        // A living item loses its entry and its badge together; for one that is gone only the
        // table entry is left to erase.
        if (paid) {
            locks->removeLock(paid.get());
        } else if (auto it = locks->findLock(lock.name, lock.number); it != locks->m_locks.end()) {
            locks->m_locks.erase(it);
        }
        locks->onItemUnlocked(paid.get());
    });
    ui->addChild(buy);
}

void KivoLockManager::removeLock(Node* item) {
    // Icons need their own path because their key differs and they carry a lock flag besides the
    // badge.
    if (auto* icon = dynamic_cast<KivoListIconView*>(item)) {
        removeIconLock(icon);
    } else {
        removeNodeLock(item);
    }
}

void KivoLockManager::removeIconLock(KivoListIconView* icon) {
    if (!icon) return;
    // The entry, the icon's flag and the badge are three records of one lock and have to go
    // together. An icon that has no entry still gets its flag and badge cleared.
    if (auto it = findLock(icon->getIconName(), icon->getIconNum()); it != m_locks.end()) m_locks.erase(it);
    icon->setIsLock(false);
    icon->removeChildByName(kBadgeName);
}

void KivoLockManager::removeNodeLock(Node* node) {
    if (!node) return;
    // Same steps as for an icon, keyed by node name and tag, with no flag to reset.
    if (auto it = findLock(node->getName(), node->getTag()); it != m_locks.end()) m_locks.erase(it);
    node->removeChildByName(kBadgeName);
}

void KivoLockManager::onItemUnlocked(Node* item) {
    // Only the burst needs the item. With null, as after a coin purchase whose item is gone, the
    // sound, the save and the achievement still follow.
    if (item) KivoEffectLayer::getInstance()->addParticle(kUnlockParticle, item);
    KivoSoundManager::getInstance()->onPlayEffect(kUnlockSound);
    KivoData::getInstance()->setOpenLock(nullptr);
    KivoLocalManager::getInstance()->onWriteLocal();
    CollectionManager::getInstance()->onOpenCollect(CollectAchievement::FirstUnlock);
}

void KivoLockManager::changeLockIcon() {
    if (m_lockViews.empty()) return;
    // The delay needs a node to run on, and the first badge lends itself. Its callback updates the
    // badges registered at that moment, not those present at the call.
    m_lockViews.front()->runAction(Sequence::create({
        DelayTime::create(kRefreshDelay),
        CallFunc::create([] {
            // A copy: the list is the manager's and badges enter and leave it as they go.
            std::vector<LockView*> badges = KivoLockManager::getInstance()->m_lockViews;
            for (LockView* badge : badges) badge->changeLockPng();
        }),
    }));
}

void KivoLockManager::onRewardVideoClose() {
    std::function<void()> action = std::move(m_pendingAction);
    // Emptied before the action runs, so an action that sets a new pending one does not have it
    // wiped.
    m_pendingAction = nullptr;
    if (action) action();

    // Done before the item is looked at, so the loading view goes away even when no item is
    // waiting.
    KivoUiLayer::getInstance()->removeChildByName(kVideoLoadingName);

    KivoData* data = KivoData::getInstance();
    // The lock is held weakly: an item that left the screen during the video is gone here, and only
    // its pending lock is cleared.
    Node* item = data->getOpenLock();
    if (!item) {
        data->setOpenLock(nullptr);
        return;
    }
    // Held weakly so that the delayed callback does not keep the item alive; the callback checks
    // again whether it still exists.
    std::weak_ptr<Node> weakItem = item->weak_from_this();
    item->runAction(Sequence::create({
        DelayTime::create(kRefreshDelay),
        CallFunc::create([weakItem] {
            std::shared_ptr<Node> opened = weakItem.lock();
            if (!opened) return;
            KivoLockManager* locks = KivoLockManager::getInstance();
            locks->removeLock(opened.get());
            locks->onItemUnlocked(opened.get());
            // The remaining badges are refreshed last, since video availability may have changed
            // now that one has been shown.
            locks->changeLockIcon();
        }),
    }));
}

// The list holds plain pointers and owns nothing; it stays valid because a badge enters it in
// onEnter and leaves it in onExit.
void KivoLockManager::addLockView(LockView* badge) { m_lockViews.push_back(badge); }

void KivoLockManager::removeLockView(LockView* badge) {
    auto it = std::find(m_lockViews.begin(), m_lockViews.end(), badge);
    // A badge that is not in the list is ignored, and erasing keeps the order of the others.
    if (it != m_lockViews.end()) m_lockViews.erase(it);
}

void KivoLockManager::refreshIconLock(KivoListIconView* icon) {
    if (!icon) return;
    // Changes only the badge's picture; the lock itself is untouched, and an icon without a badge
    // is left as it is.
    if (auto* badge = dynamic_cast<LockView*>(icon->getChildByName(kBadgeName))) badge->changeLockPng();
}
