/*
 * Checks two rules of the reward managers without showing any screen: looking up an unknown id
 * gives a closed entry, and marking a map step as shown saves just when something changes. Saved
 * progress is loaded first with onReadLocal, and the entries are then changed in memory.
 */
#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/storage/SettingsStore.h"
#include "game/rewards/CollectionManager.h"
#include "game/rewards/MapManager.h"
#include "game/rewards/TrophyManager.h"
#include "game/state/KivoData.h"
#include "game/state/KivoLocalManager.h"
#include "tests/game/GameFixture.h"

namespace kivo::test {
namespace {

class RewardManagersTest : public GameFixture {};

TEST_F(RewardManagersTest, UnknownIdsGiveClosedEntries) {
    KivoLocalManager::getInstance()->onReadLocal();
    // Steps and trophies end at 6, so 7 is the first unknown id for both. It is a valid card,
    // which is why cards have a list of their own.
    for (int id : {0, 7, 12, -3}) {
        SCOPED_TRACE(id);
        MapEntry step = MapManager::getInstance()->getMap(id);
        EXPECT_EQ(step.id, id);
        EXPECT_FALSE(step.open);
        EXPECT_FALSE(step.buyOpen);
        TrophyEntry trophy = TrophyManager::getInstance()->getTrophy(id);
        EXPECT_EQ(trophy.id, id);
        EXPECT_FALSE(trophy.open);
        EXPECT_EQ(trophy.x, 0);
        EXPECT_EQ(trophy.y, 0);
    }
    for (int id : {0, 12, -3}) {
        SCOPED_TRACE(id);
        CollectionEntry card = CollectionManager::getInstance()->getCollect(id);
        EXPECT_EQ(card.id, id);
        EXPECT_EQ(card.number, 0);
        EXPECT_FALSE(card.open);
    }
    // The last valid id shows that the lookup still finds real cards right up to the end.
    EXPECT_EQ(CollectionManager::getInstance()->getCollect(11).number, 1005);
}

TEST_F(RewardManagersTest, AStepIsMarkedShownOnlyWhenOpenAndNotShownYet) {
    struct Case {
        const char* name;
        bool open;
        bool buyOpen;
        bool saved;
    };
    const Case cases[] = {
        {"open, not shown", true, false, true},
        {"closed", false, false, false},
        {"already shown", true, true, false},
    };
    KivoLocalManager::getInstance()->onReadLocal();
    int marker = 100;
    for (const Case& c : cases) {
        // The balance is 101, 102 and 103 in turn. In the closed case memory holds 102 while the
        // store keeps 101, which shows that nothing was saved.
        SCOPED_TRACE(c.name);
        // A save writes the coins too: a new balance in memory tells whether this call saved.
        KivoData::getInstance()->setCoinNum(++marker);
        // A reference into the manager's own list, so the flags set here are those onOpenBuyMap
        // reads. Index 3 is step 4.
        MapEntry& step = MapManager::getInstance()->entries()[3];
        step.open = c.open;
        step.buyOpen = c.buyOpen;
        MapManager::getInstance()->onOpenBuyMap(4);
        EXPECT_EQ(MapManager::getInstance()->getMap(4).buyOpen, c.buyOpen || c.open);
        frames(1);
        EXPECT_EQ(app().settings().getIntegerForKey("coin", 0) == marker, c.saved);
        if (c.saved) {
            EXPECT_TRUE(app().settings().getBoolForKey("map4_buy_open", false));
        }
    }
}

}  // namespace
}  // namespace kivo::test
