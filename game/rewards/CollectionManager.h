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

struct CollectionEntry {
    int id = 0;
    int number = 0;  // 100 x id - 95, fixed
    bool open = false;
};

// The album's cards, ids 1 to 11.
class CollectionManager {
public:
    static CollectionManager* getInstance();
    CollectionManager();
    virtual ~CollectionManager() = default;

    // The card opened most recently and not yet flown into the album's button on the map; 0 = none.
    virtual int getNewOpenCollection() const { return m_newOpenCollection; }
    virtual void setNewOpenCollection(int id) { m_newOpenCollection = id; }

    // A copy of the entry, or {id, 0, false} for an unknown id.
    CollectionEntry getCollect(int id) const;
    // The first time `achievement` is reached, the lowest closed card opens and is kept as the new
    // card, and the progress is saved. Reaching it again, or with all cards open, opens nothing.
    void onOpenCollect(CollectAchievement achievement);
    bool getIsAchievementReached(CollectAchievement achievement) const;
    void setAchievementReached(CollectAchievement achievement, bool reached);
    std::vector<CollectionEntry>& entries() { return m_entries; }
    const std::vector<CollectionEntry>& entries() const { return m_entries; }

private:
    int m_newOpenCollection = 0;
    std::vector<CollectionEntry> m_entries;
    std::array<bool, kCollectAchievementCount> m_reached{};
};
