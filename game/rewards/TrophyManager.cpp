/*
 * Works on the trophy table in KivoProgress: entries are found by id, and a change to one is saved
 * at once. A win also leaves its id in m_newOpenTrophy, which lives in memory only and stays set
 * until TrophyOpenView::onRun clears it.
 */
#include "game/rewards/TrophyManager.h"

#include "game/core/KivoSingleton.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/rewards/TrophyOpenView.h"
#include "game/state/KivoLocalManager.h"

TrophyManager* TrophyManager::getInstance() { return kivoSingleton<TrophyManager>(); }

TrophyEntry* TrophyManager::find(int id) {
    for (auto& e : entries()) {
        if (e.id == id) return &e;
    }
    return nullptr;
}

void TrophyManager::onOpenTrophy(int id) {
    TrophyEntry* e = find(id);
    // Winning an open trophy again changes nothing, so it is not celebrated twice.
    if (!e || e->open) return;
    e->open = true;
    m_newOpenTrophy = id;
    KivoLocalManager::getInstance()->onWriteLocal();
}

void TrophyManager::changeTrophyPosition(int id, int x, int y) {
    TrophyEntry* e = find(id);
    if (!e) return;
    e->x = x;
    e->y = y;
    KivoLocalManager::getInstance()->onWriteLocal();
}

TrophyEntry TrophyManager::getTrophy(int id) const {
    for (const auto& e : entries()) {
        if (e.id == id) return e;
    }
    // An unknown id yields a closed entry at (0, 0) instead of null.
    return {id, 0, 0, false};
}

bool TrophyManager::getIsNewOpenTrophy() {
    if (m_newOpenTrophy < 1) return false;
    if (auto view = TrophyOpenView::create()) KivoEffectLayer::getInstance()->addChild(view);
    return true;
}
