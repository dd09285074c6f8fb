#include <gtest/gtest.h>

#include "engine/storage/SettingsStore.h"
#include "game/rewards/CollectionManager.h"
#include "tests/e2e/PlaythroughFixture.h"

namespace kivo::test {
namespace {

using CardPlaythrough = Playthrough;

int openCards() {
    int n = 0;
    for (const CollectionEntry& card : CollectionManager::getInstance()->entries()) n += card.open;
    return n;
}

// A map step is entered 0.7 s after its tap, through the 1.2 s switch, and opens with an
// interstitial. Makeup shows "next" at once; tapping it plays the step-end balloons and leads to the map 2.5
// s later. The trophy that building the makeup screen wins is won before, so no celebration stands between
// the step and the map.
constexpr const char* kMakeupThenNext = R"(
    tap ditu/step/step[3]
    wait 2
    host close
    expect mainbtn_next visible true
    tap mainbtn_next
    wait 2.5
    wait 1.3
    expect ditu/step/step count 7
)";

TEST_F(CardPlaythrough, AStepEarnsItsCardOnceAndKeepsItAfterARelaunch) {
    launch([](engine::SettingsStore& saved) { saved.setBoolForKey("trophy3_open", true); });
    ASSERT_TRUE(play(kLaunchToMap));
    ASSERT_TRUE(play(kMakeupThenNext));
    ASSERT_TRUE(play(R"(
        # The new card flies into the album's button over the map, which takes no tap meanwhile.
        expect collect/core count 1
        tap ditu/step/step[1]
        wait 1.3
        expect ditu/step/step count 7
        wait 4
        expect collect count 0
    )"));
    EXPECT_EQ(openCards(), 1);
    EXPECT_TRUE(CollectionManager::getInstance()->getCollect(1).open);

    // Finishing the same step again earns nothing new.
    ASSERT_TRUE(play(kMakeupThenNext));
    ASSERT_TRUE(play("expect collect count 0"));
    EXPECT_EQ(openCards(), 1);

    launch();
    ASSERT_TRUE(play(kLaunchToMap));
    EXPECT_EQ(openCards(), 1);
    ASSERT_TRUE(play(kMakeupThenNext));
    ASSERT_TRUE(play("expect collect count 0"));
    EXPECT_EQ(openCards(), 1) << "the achievement was saved with the progress";
}

}  // namespace
}  // namespace kivo::test
