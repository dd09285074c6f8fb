#pragma once

#include <vector>

#include "game/state/KivoProgress.h"

// The steps of the map (ids 1 to 6) and the one most recently opened.
class MapManager {
public:
    static MapManager* getInstance();
    virtual ~MapManager() = default;

    virtual int getNewOpenMap() const { return m_newOpenMap; }
    virtual void setNewOpenMap(int id) { m_newOpenMap = id; }

    // Opens a closed step, marks it as the new one and saves; an open or unknown step is left alone.
    void onOpenMap(int id);
    // Marks an open step as shown and saves, once.
    void onOpenBuyMap(int id);
    // A copy of the entry, or {id, false, false} for an unknown id.
    MapEntry getMap(int id) const;

    // The saved table it works on (KivoProgress).
    std::vector<MapEntry>& entries() { return KivoProgress::getInstance()->maps(); }
    const std::vector<MapEntry>& entries() const { return KivoProgress::getInstance()->maps(); }

private:
    MapEntry* find(int id);

    int m_newOpenMap = 0;
};
