#pragma once

class KivoListIconView;

namespace engine {
class Node;
}

// What the trays, the lists and the host calls ask of the item locks. The store answers
// (KivoLockManager), and the app installs it at start-up; until then nothing is locked.
class KivoLocks {
public:
    virtual ~KivoLocks() { uninstall(this); }

    // The installed answer of the current run, or null.
    static KivoLocks* current();
    static void install(KivoLocks* locks);
    // Takes `locks` out if it is the installed one; its destructor does this.
    static void uninstall(const KivoLocks* locks);

    virtual bool getIconIsLock(const KivoListIconView* icon) const = 0;
    virtual bool getNodeIsLock(const engine::Node* node) const = 0;
    // Marks a list icon locked when it is one of the locked items.
    virtual void addIconLock(KivoListIconView* icon) = 0;
    // The offer to open a locked icon or tool.
    virtual void onClickIconLock(KivoListIconView* icon) = 0;
    virtual void onClickNodeLock(engine::Node* node) = 0;
    // A list icon came into view: its badge shows whether a video is ready now.
    virtual void refreshIconLock(KivoListIconView* icon) = 0;

    // The badges on screen follow the video availability.
    virtual void changeLockIcon() = 0;
    // The host closed a rewarded video, watched or not.
    virtual void onRewardVideoClose() = 0;
};
