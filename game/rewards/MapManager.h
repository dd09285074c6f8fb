#pragma once

#include <vector>

struct MapEntry {
    int id = 0;
    bool open = false;
    bool buyOpen = false;  // shown to the player as newly opened
};

// The steps of the map (ids 1 to 6) and the one most recently opened.
class MapManager {
public:
    static MapManager* getInstance();
    MapManager();
    virtual ~MapManager() = default;

    virtual int getNewOpenMap() const { return m_newOpenMap; }
    virtual void setNewOpenMap(int id) { m_newOpenMap = id; }

    // Opens a closed step, marks it as the new one and saves; an open or unknown step is left alone.
    void onOpenMap(int id);
    // Marks an open step as shown and saves, once.
    void onOpenBuyMap(int id);
    // A copy of the entry, or {id, false, false} for an unknown id.
    MapEntry getMap(int id) const;

    std::vector<MapEntry>& entries() { return m_entries; }
    const std::vector<MapEntry>& entries() const { return m_entries; }

private:
    MapEntry* find(int id);

    int m_newOpenMap = 0;
    std::vector<MapEntry> m_entries;
};
