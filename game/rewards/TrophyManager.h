#pragma once

#include <vector>

struct TrophyEntry {
    int id = 0;
    int x = 0;  // position in the trophy room; (0, 0) = never placed
    int y = 0;
    bool open = false;
};

// The six trophies, where the player put them, and the one won most recently.
class TrophyManager {
public:
    static TrophyManager* getInstance();
    TrophyManager();
    virtual ~TrophyManager() = default;

    virtual int getNewOpenTrophy() const { return m_newOpenTrophy; }
    virtual void setNewOpenTrophy(int id) { m_newOpenTrophy = id; }

    // Opens a closed trophy, marks it as the new one and saves.
    void onOpenTrophy(int id);
    void changeTrophyPosition(int id, int x, int y);
    TrophyEntry getTrophy(int id) const;
    // With a trophy waiting to be celebrated, puts its opening view up and returns true.
    bool getIsNewOpenTrophy();

    std::vector<TrophyEntry>& entries() { return m_entries; }
    const std::vector<TrophyEntry>& entries() const { return m_entries; }

private:
    TrophyEntry* find(int id);

    int m_newOpenTrophy = 0;
    std::vector<TrophyEntry> m_entries;
};
