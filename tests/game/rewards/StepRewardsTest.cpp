/*
 * Checks what finishing a step gives: the next map step and, through an achievement, the lowest
 * closed card. StepRewards turns the finished scene into calls on MapManager and
 * CollectionManager, and the tests read the result from those managers and from the settings. An
 * achievement counts once, and this is stored with the progress, so repeating a step or restarting
 * gives no second card. Stored keys are read after commit(), and after a restart onReadLocal has
 * to run before the managers are asked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/app/App.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/KivoScreenManager.h"
#include "game/rewards/CollectionManager.h"
#include "game/rewards/MapManager.h"
#include "game/rewards/StepRewards.h"
#include "game/state/KivoLocalManager.h"
#include "tests/game/GameFixture.h"

namespace kivo::test {
namespace {

class StepRewardsTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // These tests do not go through launch(), so the managers are filled from the saved
        // progress here.
        KivoLocalManager::getInstance()->onReadLocal();
    }

    static int openCards() {
        int n = 0;
        // The flag is a bool and adds 1 for an open card and 0 for a closed one.
        for (const CollectionEntry& card : CollectionManager::getInstance()->entries()) n += card.open;
        return n;
    }
};

TEST_F(StepRewardsTest, AFinishedStepOpensTheNextMapStepAndTheLowestClosedCard) {
    struct Case {
        const char* name;
        CURRENTSCENE scene;
        int opensMap;  // 0: no map step opens
        bool card;
    };
    // Face care is the last step, so it gives a card but opens no further step. The scenes that
    // are no step give neither.
    const Case cases[] = {
        {"burn", SCENE_SCALD, 2, true},
        {"sprain", SCENE_SPRAIN, 3, true},
        {"makeup", SCENE_MAKEUP, 4, true},
        {"dress", SCENE_DRESS, 5, true},
        {"show", SCENE_SHOW, 6, true},
        {"face care", SCENE_MASK, 0, true},
        {"map", SCENE_MAP, 0, false},
        {"home", SCENE_HOME, 0, false},
        {"value 10", SCENE_STEP_WITHOUT_VIEW, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_test.reset();  // a fresh install each time
        boot();
        KivoLocalManager::getInstance()->onReadLocal();
        StepRewards::onStepFinished(c.scene);
        for (const MapEntry& step : MapManager::getInstance()->entries()) {
            // Step 1 is open from the start, and a finished step opens its own successor whatever
            // else is closed: after the sprain alone, steps 1 and 3 are open and 2 is not.
            EXPECT_EQ(step.open, step.id == 1 || step.id == c.opensMap) << "map step " << step.id;
        }
        EXPECT_EQ(MapManager::getInstance()->getNewOpenMap(), c.opensMap);
        EXPECT_EQ(openCards(), c.card ? 1 : 0);
        EXPECT_EQ(CollectionManager::getInstance()->getCollect(1).open, c.card);
        // Writes pending changes, so that the raw keys read below show what has been saved.
        app().settings().commit();
        EXPECT_EQ(app().settings().getBoolForKey("collection1_open"), c.card);
        if (c.opensMap) {
            EXPECT_TRUE(app().settings().getBoolForKey("map" + std::to_string(c.opensMap) + "_open"));
        }
    }
}

TEST_F(StepRewardsTest, EachAchievementOpensOneCardTheFirstTimeItIsReached) {
    CollectionManager* cards = CollectionManager::getInstance();
    for (int n = 1; n <= kCollectAchievementCount; ++n) {
        SCOPED_TRACE("achievement " + std::to_string(n));
        auto achievement = static_cast<CollectAchievement>(n);
        cards->onOpenCollect(achievement);
        // Cards open from the lowest number up, so after n different achievements exactly cards 1
        // to n are open.
        EXPECT_EQ(openCards(), n);
        EXPECT_TRUE(cards->getCollect(n).open);
        EXPECT_EQ(cards->getNewOpenCollection(), n);
        // Cleared as if the card had been celebrated, so a repeat that wrongly opened another card
        // would show up as a new number.
        cards->setNewOpenCollection(0);
        cards->onOpenCollect(achievement);
        EXPECT_EQ(openCards(), n) << "reached again";
        EXPECT_EQ(cards->getNewOpenCollection(), 0);
    }
    // Values outside the eleven are no achievement.
    for (int n : {0, 12, -1}) cards->onOpenCollect(static_cast<CollectAchievement>(n));
    EXPECT_EQ(openCards(), 11);
    EXPECT_EQ(cards->getNewOpenCollection(), 0);
}

TEST_F(StepRewardsTest, AStepFinishedAgainOpensNoCardAlsoAfterARestart) {
    StepRewards::onStepFinished(SCENE_MAKEUP);
    StepRewards::onStepFinished(SCENE_MAKEUP);
    EXPECT_EQ(openCards(), 1);
    EXPECT_TRUE(MapManager::getInstance()->getMap(4).open);

    app().settings().commit();
    // Achievement and card numbers are independent: makeup is achievement 3, yet it opens card 1
    // because that is the lowest closed one.
    EXPECT_TRUE(app().settings().getBoolForKey("achievement3_reached"));
    EXPECT_TRUE(app().settings().getBoolForKey("collection1_open"));
    relaunch();
    // The restart drops what was in memory, so the single open card counted next comes from the
    // store.
    KivoLocalManager::getInstance()->onReadLocal();
    EXPECT_EQ(openCards(), 1);
    StepRewards::onStepFinished(SCENE_MAKEUP);
    EXPECT_EQ(openCards(), 1) << "the achievement was kept with the progress";
    StepRewards::onStepFinished(SCENE_DRESS);
    // A different achievement still opens a card after the restart, and it is card 2 because card
    // 1 is taken.
    EXPECT_EQ(openCards(), 2);
    EXPECT_TRUE(CollectionManager::getInstance()->getCollect(2).open);
}

TEST_F(StepRewardsTest, WithEveryCardOpenAnAchievementIsStillRecordedButOpensNothing) {
    for (CollectionEntry& card : CollectionManager::getInstance()->entries()) card.open = true;
    CollectionManager::getInstance()->onOpenCollect(CollectAchievement::FirstPhoto);
    EXPECT_EQ(CollectionManager::getInstance()->getNewOpenCollection(), 0);
    // The achievement is recorded even though no card is left to open, so the two results are
    // checked apart.
    EXPECT_TRUE(CollectionManager::getInstance()->getIsAchievementReached(CollectAchievement::FirstPhoto));
    app().settings().commit();
    EXPECT_TRUE(app().settings().getBoolForKey("achievement10_reached"));
}

TEST_F(StepRewardsTest, AnOpenedCardSkipsToTheNextClosedOne) {
    // Indices 0 and 2 are cards 1 and 3. The lowest closed card is then 2, which fills the gap and
    // brings the count to three.
    CollectionManager::getInstance()->entries()[0].open = true;
    CollectionManager::getInstance()->entries()[2].open = true;
    CollectionManager::getInstance()->onOpenCollect(CollectAchievement::FirstUnlock);
    EXPECT_TRUE(CollectionManager::getInstance()->getCollect(2).open);
    EXPECT_FALSE(CollectionManager::getInstance()->getCollect(4).open);
    EXPECT_EQ(openCards(), 3);
}

}  // namespace
}  // namespace kivo::test
