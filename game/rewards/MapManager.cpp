/*
 * Moves map steps forward in the table held by KivoProgress, from closed to open to shown, and
 * writes the progress after a change.
 */
#include "game/rewards/MapManager.h"

#include "game/core/KivoSingleton.h"
#include "game/state/KivoLocalManager.h"

MapManager* MapManager::getInstance() { return kivoSingleton<MapManager>(); }

MapEntry* MapManager::find(int id) {
    for (auto& e : entries()) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

void MapManager::onOpenMap(int id) {
    MapEntry* e = find(id);
    if (!e || e->open) return;
    m_newOpenMap = id;
    e->open = true;
    KivoLocalManager::getInstance()->onWriteLocal();
}

void MapManager::onOpenBuyMap(int id) {
    MapEntry* e = find(id);
    // A closed step cannot be marked as shown, and a repeated call returns here without saving
    // again.
    if (!e || !e->open || e->buyOpen) return;
    e->buyOpen = true;
    KivoLocalManager::getInstance()->onWriteLocal();
}

MapEntry MapManager::getMap(int id) const {
    for (const auto& e : entries()) {
        if (e.id == id) return e;
    }
    return {id, false, false};
}
