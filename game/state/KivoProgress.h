#pragma once

#include <array>
#include <vector>

// What earns a card: each reached for the first time opens one. The numbers are saved.
enum class CollectAchievement {
    ScaldFinished = 1,  // the six map steps, played to their step-end balloons
    SprainFinished,
    MakeupFinished,
    DressFinished,
    ShowFinished,
    MaskFinished,
    WhackMoleRound,  // the first finished round of each mini game
    FruitCatchRound,
    BottleStackRound,
    FirstPhoto,   // the first picture the host saved, shared or mailed
    FirstUnlock,  // the first item unlocked, by video or coins
};
inline constexpr int kCollectAchievementCount = 11;

struct MapEntry {
    int id = 0;
    bool open = false;
    bool buyOpen = false;  // shown to the player as newly opened
};

struct CollectionEntry {
    int id = 0;
    int number = 0;  // 100 x id - 95, fixed
    bool open = false;
};

struct TrophyEntry {
    int id = 0;
    int x = 0;  // position in the trophy room; (0, 0) = never placed
    int y = 0;
    bool open = false;
};

// The lasting progress of the map (steps 1 to 6), the album (cards 1 to 11, and which achievements
// have earned one) and the trophies (1 to 6), in order, created closed. KivoLocalManager reads and writes it;
// MapManager, CollectionManager and TrophyManager work on it.
class KivoProgress {
public:
    static KivoProgress* getInstance();
    KivoProgress();

    std::vector<MapEntry>& maps() { return m_maps; }
    std::vector<CollectionEntry>& collections() { return m_collections; }
    std::vector<TrophyEntry>& trophies() { return m_trophies; }
    // Indexed by CollectAchievement value - 1.
    std::array<bool, kCollectAchievementCount>& achievementsReached() { return m_achievementsReached; }

private:
    std::vector<MapEntry> m_maps;
    std::vector<CollectionEntry> m_collections;
    std::vector<TrophyEntry> m_trophies;
    std::array<bool, kCollectAchievementCount> m_achievementsReached{};
};
