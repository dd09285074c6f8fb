/*
 * Opens album cards in return for achievements, working directly on the tables held by
 * KivoProgress. onOpenCollect marks the achievement, opens one closed card, keeps its id until
 * MapView takes it, and then writes the progress.
 */
#include "game/rewards/CollectionManager.h"

#include "game/core/KivoSingleton.h"
#include "game/state/KivoLocalManager.h"

CollectionManager* CollectionManager::getInstance() { return kivoSingleton<CollectionManager>(); }

CollectionEntry CollectionManager::getCollect(int id) const {
    for (const auto& e : entries()) {
        if (e.id == id) return e;
    }
    return {id, 0, false};
}

namespace {
// The slot of an achievement, or -1 for a value outside the enumeration.
int slotOf(CollectAchievement achievement) {
    // The enumeration counts from 1, so value 1 gets slot 0; callers test for -1 before they index
    // with the result.
    int n = static_cast<int>(achievement);
    return n >= 1 && n <= kCollectAchievementCount ? n - 1 : -1;
}
}  // namespace

bool CollectionManager::getIsAchievementReached(CollectAchievement achievement) const {
    int slot = slotOf(achievement);
    return slot >= 0 && KivoProgress::getInstance()->achievementsReached()[static_cast<size_t>(slot)];
}

void CollectionManager::setAchievementReached(CollectAchievement achievement, bool reached) {
    int slot = slotOf(achievement);
    if (slot >= 0) KivoProgress::getInstance()->achievementsReached()[static_cast<size_t>(slot)] = reached;
}

void CollectionManager::onOpenCollect(CollectAchievement achievement) {
    if (slotOf(achievement) < 0 || getIsAchievementReached(achievement)) return;
    setAchievementReached(achievement, true);
    for (CollectionEntry& card : entries()) {
        // Table order decides: if the table runs 1, 2, 3 and the first two are open, card 3 opens
        // and the loop ends.
        if (card.open) continue;
        card.open = true;
        m_newOpenCollection = card.id;
        break;
    }
    // Saved even when every card was open already, so the achievement never counts twice.
    KivoLocalManager::getInstance()->onWriteLocal();
}
