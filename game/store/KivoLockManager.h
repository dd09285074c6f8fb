#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/ui/KivoLocks.h"

namespace engine {
class Node;
}  // namespace engine
class KivoListIconView;
class LockView;

// One locked item: a list icon by its icon name and number, or a tray tool by its node name and tag.
struct LOCK_TYPE {  // NOLINT(readability-identifier-naming): the game's own name for it
    std::string name;
    int number = 0;
};

// The locked list items and tools of this run and the flows that open them: a rewarded video when
// the host has one ready, otherwise 10 coins. Opened items stay open until the game starts again.
class KivoLockManager : public KivoLocks {
public:
    static KivoLockManager* getInstance();

    static constexpr const char* kBadgeName = "lock_ad_buy";
    static constexpr const char* kVideoLoadingName = "video_loading";
    static constexpr const char* kUnlockParticle = "xiaoxing.plist";
    static constexpr const char* kUnlockSound = "lingling.mp3";
    static constexpr int kUnlockPrice = 10;
    // Between the video closing (or a refresh being asked for) and the badges changing.
    static constexpr float kRefreshDelay = 0.2f;

    KivoLockManager() { onInitLock(); }

    // Builds the table of every locked item, in its fixed order.
    void onInitLock();
    const std::vector<LOCK_TYPE>& getLocks() const { return m_locks; }

    bool getIconIsLock(const KivoListIconView* icon) const override;
    bool getNodeIsLock(const engine::Node* node) const override;
    // Marks a locked icon and puts a badge on it; an icon that is not locked is left alone.
    void addIconLock(KivoListIconView* icon) override;
    // The opening offer for a locked item: the video when one is ready, otherwise the coin offer.
    void onClickIconLock(KivoListIconView* icon) override;
    void onClickNodeLock(engine::Node* node) override;
    void refreshIconLock(KivoListIconView* icon) override;
    void removeIconLock(KivoListIconView* icon);
    void removeNodeLock(engine::Node* node);

    // After 0.2 s, shows every badge on screen with the video or the coin picture, as a video is
    // ready or not. Nothing happens while no badge is on screen.
    void changeLockIcon() override;
    // The host closed a rewarded video (watched or not): runs the pending action, takes the loading
    // view away and, 0.2 s later, opens the item that waited for the video if it still exists.
    void onRewardVideoClose() override;
    // Runs once, at the next close of a rewarded video.
    void setPendingAction(std::function<void()> action) { m_pendingAction = std::move(action); }

    // The badges on screen, in the order they entered; LockView keeps this list.
    const std::vector<LockView*>& getLockViews() const { return m_lockViews; }
    void addLockView(LockView* badge);
    void removeLockView(LockView* badge);

    // Where every unlock ends, by video or by coins, once the item's lock is gone: the burst, the
    // chime, the pending lock cleared, the progress saved, and the first unlock's card.
    void onItemUnlocked(engine::Node* item);

private:
    void onOfferUnlock(engine::Node* item);
    // Removes the lock of an icon or of a tray tool, as the item is one or the other.
    void removeLock(engine::Node* item);
    std::vector<LOCK_TYPE>::iterator findLock(const std::string& name, int number);
    std::vector<LOCK_TYPE>::const_iterator findLock(const std::string& name, int number) const;

    std::function<void()> m_pendingAction;
    std::vector<LOCK_TYPE> m_locks;
    std::vector<LockView*> m_lockViews;
};
