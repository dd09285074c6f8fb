#pragma once

#include <memory>
#include <vector>

#include "game/state/KivoProgress.h"

namespace engine {
class Node;
}

// The album's cards, ids 1 to 11.
class CollectionManager {
public:
    static CollectionManager* getInstance();
    virtual ~CollectionManager() = default;

    // The card opened most recently and not yet flown into the album's button on the map; 0 = none.
    virtual int getNewOpenCollection() const { return m_newOpenCollection; }
    virtual void setNewOpenCollection(int id) { m_newOpenCollection = id; }

    // A copy of the entry, or {id, 0, false} for an unknown id.
    CollectionEntry getCollect(int id) const;
    // The first time `achievement` is reached, the lowest closed card opens and is kept as the new
    // card, and the progress is saved. Reaching it again, or with all cards open, opens nothing.
    void onOpenCollect(CollectAchievement achievement);
    bool getIsAchievementReached(CollectAchievement achievement) const;
    void setAchievementReached(CollectAchievement achievement, bool reached);
    // The saved table it works on (KivoProgress).
    std::vector<CollectionEntry>& entries() { return KivoProgress::getInstance()->collections(); }
    const std::vector<CollectionEntry>& entries() const { return KivoProgress::getInstance()->collections(); }
    // The album's button on the bar, where a newly won card flies; null while the bar has none.
    engine::Node* getCollectButton() const { return m_collectButton.lock().get(); }
    void setCollectButton(const std::shared_ptr<engine::Node>& button) { m_collectButton = button; }

private:
    int m_newOpenCollection = 0;
    std::weak_ptr<engine::Node> m_collectButton;
};
