/*
 * Checks how progress moves between the settings store and the game's singletons. KivoLocalManager
 * reads the store into KivoData and the map, collection and trophy managers, and writes it back
 * from them. The managers also save by themselves when something newly opens, so several tests
 * inspect the raw store to see whether a save took place. The tests call onReadLocal first, after
 * preparing the store where they need to, and only then change state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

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

class SavedProgressTest : public GameFixture {};

// Builds the full key list of a save: 2 single keys, 6 ids with 5 keys each, 11 collection keys
// and 11 achievement keys, 54 in total. The caller compares for equality, so a new stored value
// has to be added here as well.
std::set<std::string> storedKeysOfTheFormat() {
    std::set<std::string> keys{"coin", "rewardVideoStepNum"};
    for (int id = 1; id <= 6; ++id) {
        keys.insert("map" + std::to_string(id) + "_open");
        keys.insert("map" + std::to_string(id) + "_buy_open");
        keys.insert("trophy" + std::to_string(id) + "_x");
        keys.insert("trophy" + std::to_string(id) + "_y");
        keys.insert("trophy" + std::to_string(id) + "_open");
    }
    for (int id = 1; id <= 11; ++id) keys.insert("collection" + std::to_string(id) + "_open");
    // The achievements that earn the cards, beside the keys above.
    for (int n = 1; n <= 11; ++n) keys.insert("achievement" + std::to_string(n) + "_reached");
    return keys;
}

TEST_F(SavedProgressTest, AFreshInstallReadsTheDefaults) {
    KivoLocalManager::getInstance()->onReadLocal();
    EXPECT_EQ(KivoData::getInstance()->getCoinNum(), 0);
    for (const MapEntry& e : MapManager::getInstance()->entries()) {
        SCOPED_TRACE(e.id);
        // Map 1 is open although the store holds nothing; the other maps start closed.
        EXPECT_EQ(e.open, e.id == 1);
        EXPECT_TRUE(e.buyOpen);
    }
    for (const CollectionEntry& e : CollectionManager::getInstance()->entries()) EXPECT_FALSE(e.open);
    for (const TrophyEntry& e : TrophyManager::getInstance()->entries()) {
        EXPECT_FALSE(e.open);
        EXPECT_EQ(e.x, 0);
        EXPECT_EQ(e.y, 0);
    }
    EXPECT_EQ(CollectionManager::getInstance()->getCollect(2).number, 105);
    EXPECT_TRUE(app().settings().keys().empty()) << "reading writes nothing";
}

TEST_F(SavedProgressTest, StoredFlagsThatAreOverriddenOnRead) {
    engine::SettingsStore& store = app().settings();
    // Map 1 and the buy_open flag of map 4 are stored as false yet read back as true. Map 3 is the
    // counterpart: its stored true is taken over, which shows that the store was read.
    store.setBoolForKey("map1_open", false);
    store.setBoolForKey("map3_open", true);
    store.setBoolForKey("map4_buy_open", false);
    KivoLocalManager::getInstance()->onReadLocal();
    EXPECT_TRUE(MapManager::getInstance()->getMap(1).open);
    EXPECT_TRUE(MapManager::getInstance()->getMap(3).open);
    EXPECT_FALSE(MapManager::getInstance()->getMap(4).open);
    EXPECT_TRUE(MapManager::getInstance()->getMap(4).buyOpen);
}

TEST_F(SavedProgressTest, AWriteStoresExactlyTheKeysAndSurvivesARelaunch) {
    KivoLocalManager::getInstance()->onReadLocal();
    // The coins are only set in memory here. They reach the store with the save that opening
    // trophy 1 triggers, so this line has to come before that call.
    KivoData::getInstance()->setCoinNum(37);
    KivoData::getInstance()->setYiFu(7);            // a choice: never stored
    TrophyManager::getInstance()->onOpenTrophy(1);  // opening a trophy saves everything
    // Trophy 2 is still closed, so this also shows that a position is kept independently of the
    // open flag.
    TrophyManager::getInstance()->changeTrophyPosition(2, 120, 340);
    frames(1);

    std::vector<std::string> keys = app().settings().keys();
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), storedKeysOfTheFormat());

    relaunch();
    KivoLocalManager::getInstance()->onReadLocal();
    EXPECT_EQ(KivoData::getInstance()->getCoinNum(), 37);
    // Outfit number 3 is the launch default. Its return shows that the relaunch dropped the old
    // state, so the 37 coins above came from the store.
    EXPECT_EQ(KivoData::getInstance()->getYiFu(), 3);
    EXPECT_TRUE(TrophyManager::getInstance()->getTrophy(1).open);
    EXPECT_EQ(TrophyManager::getInstance()->getTrophy(2).x, 120);
    EXPECT_EQ(TrophyManager::getInstance()->getTrophy(2).y, 340);
    EXPECT_TRUE(app().settings().getBoolForKey("trophy1_open", false));
}

TEST_F(SavedProgressTest, WritingTwiceChangesNothing) {
    KivoLocalManager::getInstance()->onReadLocal();
    KivoData::getInstance()->setCoinNum(5);
    KivoLocalManager::getInstance()->onWriteLocal();
    frames(1);
    // Reads each stored value as an integer, flags included, in the order in which the store lists
    // its keys. The comparison therefore covers keys, values and order.
    auto snapshot = [&] {
        std::vector<std::pair<std::string, int>> values;
        for (const std::string& k : app().settings().keys())
            values.emplace_back(k, app().settings().getIntegerForKey(k));
        return values;
    };
    auto before = snapshot();
    KivoLocalManager::getInstance()->onWriteLocal();
    frames(1);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(SavedProgressTest, OpeningMapStepsAndTrophiesSavesOnlyOnChange) {
    KivoLocalManager::getInstance()->onReadLocal();
    MapManager* map = MapManager::getInstance();
    map->onOpenMap(1);  // already open
    EXPECT_EQ(map->getNewOpenMap(), 0);
    // The store was empty after the read, so an empty store here proves that opening an open map
    // saved nothing.
    EXPECT_TRUE(app().settings().keys().empty());
    map->onOpenMap(4);
    EXPECT_EQ(map->getNewOpenMap(), 4);
    EXPECT_TRUE(app().settings().getBoolForKey("map4_open", false));
    // The format knows maps 1 to 6. Opening an id beyond them opens nothing, and getMap still
    // returns an entry that reads as closed.
    map->onOpenMap(99);
    EXPECT_EQ(map->getMap(99).open, false);

    TrophyManager* trophies = TrophyManager::getInstance();
    trophies->onOpenTrophy(2);
    EXPECT_EQ(trophies->getNewOpenTrophy(), 2);
    // Clears the mark left by the first win. Without this the 2 would still stand after the second
    // call and could not be told from a new win.
    trophies->setNewOpenTrophy(0);
    trophies->onOpenTrophy(2);
    EXPECT_EQ(trophies->getNewOpenTrophy(), 0) << "an open trophy is not won twice";
}

}  // namespace
}  // namespace kivo::test
