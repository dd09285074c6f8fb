#pragma once

#include <vector>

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
    // Play earns a card: the lowest closed one opens, is kept as the new card and the progress is
    // saved. Nothing happens once all are open.
    void onOpenCollect();
    std::vector<CollectionEntry>& entries() { return m_entries; }
    const std::vector<CollectionEntry>& entries() const { return m_entries; }

private:
    int m_newOpenCollection = 0;
    std::vector<CollectionEntry> m_entries;
};
