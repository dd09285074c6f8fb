#pragma once

#include <functional>
#include <string>
#include <vector>

class KivoListIconView;

namespace engine {
class Node;
}

// One locked item: a list icon by icon name and number, or a tray tool by node name and tag.
struct LOCK_TYPE {
    std::string name;
    int number = 0;
};

// The locked list items and tools and the flows that open them.
class KivoLockManager {
public:
    static KivoLockManager* getInstance();
    KivoLockManager() { onInitLock(); }

    // Refreshes the badges on screen to the current video availability.
    void changeLockIcon();
    // Runs the action waiting for the video that just closed, once.
    void onRewardVideoClose();

    bool getIconIsLock(const KivoListIconView* icon) const;
    bool getNodeIsLock(const engine::Node* node) const;
    // Marks a list icon locked when the table names it.
    void addIconLock(KivoListIconView* icon);
    // The offer to open a locked icon or tool. Not built yet: a tap on a locked item does nothing.
    void onClickIconLock(KivoListIconView* icon);
    void onClickNodeLock(engine::Node* node);

private:
    void onInitLock();
    bool isLocked(const std::string& name, int number) const;

    std::function<void()> m_pendingAction;
    std::vector<LOCK_TYPE> m_locks;
};
