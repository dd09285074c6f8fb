#include "game/rewards/MapManager.h"

#include "game/app/KivoSingleton.h"
#include "game/state/KivoLocalManager.h"

MapManager* MapManager::getInstance() { return kivoSingleton<MapManager>(); }

MapManager::MapManager() {
    for (int id = 1; id <= 6; ++id) m_entries.push_back({id, false, false});
}

MapEntry* MapManager::find(int id) {
    for (auto& e : m_entries) {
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
    if (!e || !e->open || e->buyOpen) return;
    e->buyOpen = true;
    KivoLocalManager::getInstance()->onWriteLocal();
}

MapEntry MapManager::getMap(int id) const {
    for (const auto& e : m_entries) {
        if (e.id == id) return e;
    }
    return {id, false, false};
}
