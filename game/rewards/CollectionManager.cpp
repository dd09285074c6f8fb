#include "game/rewards/CollectionManager.h"

#include "game/app/KivoSingleton.h"
#include "game/state/KivoLocalManager.h"

CollectionManager* CollectionManager::getInstance() { return kivoSingleton<CollectionManager>(); }

CollectionManager::CollectionManager() {
    for (int id = 1; id <= 11; ++id) m_entries.push_back({id, 100 * id - 95, false});
}

CollectionEntry CollectionManager::getCollect(int id) const {
    for (const auto& e : m_entries) {
        if (e.id == id) return e;
    }
    return {id, 0, false};
}

void CollectionManager::onOpenCollect() {
    for (CollectionEntry& card : m_entries) {
        if (card.open) continue;
        card.open = true;
        m_newOpenCollection = card.id;
        KivoLocalManager::getInstance()->onWriteLocal();
        return;
    }
}
