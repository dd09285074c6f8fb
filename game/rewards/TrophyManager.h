#pragma once

#include <vector>

#include "game/state/KivoProgress.h"

// The six trophies, where the player put them, and the one won most recently.
class TrophyManager {
public:
    static TrophyManager* getInstance();
    virtual ~TrophyManager() = default;

    virtual int getNewOpenTrophy() const { return m_newOpenTrophy; }
    virtual void setNewOpenTrophy(int id) { m_newOpenTrophy = id; }

    // Opens a closed trophy, marks it as the new one and saves.
    void onOpenTrophy(int id);
    void changeTrophyPosition(int id, int x, int y);
    TrophyEntry getTrophy(int id) const;
    // With a trophy waiting to be celebrated, puts its opening view up and returns true.
    bool getIsNewOpenTrophy();

    // The saved table it works on (KivoProgress).
    std::vector<TrophyEntry>& entries() { return KivoProgress::getInstance()->trophies(); }
    const std::vector<TrophyEntry>& entries() const { return KivoProgress::getInstance()->trophies(); }

private:
    TrophyEntry* find(int id);

    int m_newOpenTrophy = 0;
};
