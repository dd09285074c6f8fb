#pragma once

#include <functional>

// The locked list items and tools and the flows that open them.
class KivoLockManager {
public:
    static KivoLockManager* getInstance();

    // Refreshes the badges on screen to the current video availability.
    void changeLockIcon();
    // Runs the action waiting for the video that just closed, once.
    void onRewardVideoClose();

private:
    std::function<void()> m_pendingAction;
};
