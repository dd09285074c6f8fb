/*
 * Creates the fixed, closed entries that KivoLocalManager::onReadLocal later fills in place.
 */
#include "game/state/KivoProgress.h"

#include "game/core/KivoSingleton.h"

KivoProgress* KivoProgress::getInstance() { return kivoSingleton<KivoProgress>(); }

KivoProgress::KivoProgress() {
    for (int id = 1; id <= 6; ++id) m_maps.push_back({id, false, false});
    // Numbers run 5, 105, 205 and so on, up to 1005 for card 11.
    for (int id = 1; id <= 11; ++id) m_collections.push_back({id, 100 * id - 95, false});
    for (int id = 1; id <= 6; ++id) m_trophies.push_back({id, 0, 0, false});
}
