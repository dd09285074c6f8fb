/*
 * Follows one trophy from being won, through its celebration and the trophy room, to a second run
 * on the same saved progress. Winning it sets a saved flag, the next scene switch turns into the
 * celebration, and that leads on to the room, where the trophy can be dragged. The steps build on
 * each other: the relaunch checks need both the celebration and the drag to have happened before.
 */
#include <gtest/gtest.h>

#include "engine/storage/SettingsStore.h"
#include "game/core/KivoScreenManager.h"
#include "game/rewards/TrophyManager.h"
#include "tests/e2e/PlaythroughFixture.h"

namespace kivo::test {
namespace {

using TrophyPlaythrough = Playthrough;

TEST_F(TrophyPlaythrough, WonTrophyIsCelebratedThenDraggedAndStaysPutAfterARelaunch) {
    launch();
    ASSERT_TRUE(play(kLaunchToMap));
    // As the burn step does when its list ends the step.
    TrophyManager::getInstance()->onOpenTrophy(1);
    // The win must be in the settings at once, before any celebration has been shown.
    EXPECT_TRUE(session().app().settings().getBoolForKey("trophy1_open", false));

    ASSERT_TRUE(play(R"(
        # The next switch is taken over by the celebration, on top of the map.
        tap ditu/step/step[1]
        wait 0.8
        expect loading_cover count 0
        expect jiangbei_open/jiangbei[1] visible true
        expect jiangbei_open/jiangbei[2] visible false
        expect jiangbei_open/guang visible false
        expect ditu count 1
        # The trophy pops up, then the light behind it turns.
        wait 0.6
        expect jiangbei_open/guang visible true
        # The map waits: its choice was made.
        tap ditu/step/step[2]
        wait 0.5
        expect loading_cover count 0
    )"));
    // The celebration lies over the map without being a scene of its own, so the current scene is
    // unchanged.
    EXPECT_EQ(KivoScreenManager::getInstance()->getCurrentScene(), SCENE_MAP);

    // The waits since the tap come to 1.9 s so far. Two more bring them to 4.5 s, still without a
    // cover, and then 4.7 s, with it.
    ASSERT_TRUE(play(R"(
        # 4 s after it opened, the celebration leads to the trophy room.
        wait 2.6
        expect loading_cover count 0
        wait 0.2
        expect loading_cover count 1
        wait 1.2
        expect loading_cover count 0
        expect jiangbei_open count 0
        expect jiangbei/jiangbei[1] visible true
        expect jiangbei/jiangbeihui[1] visible false
        expect jiangbei/jiangbei[2] visible false
        expect jiangbei/jiangbeihui[2] visible true
        # Never placed: the trophy stands on its shelf spot, and a hand shows it can be moved.
        expect jiangbei/jiangbei[1] position [204, 717]
        expect move_head count 1
        host close
    )"));
    EXPECT_EQ(KivoScreenManager::getInstance()->getCurrentScene(), SCENE_TROPHY);
    // The shelf spot is saved although nobody has dragged the trophy. The default 0 differs from
    // both numbers, so a missing key would fail.
    EXPECT_EQ(session().app().settings().getIntegerForKey("trophy1_x", 0), 204);
    EXPECT_EQ(session().app().settings().getIntegerForKey("trophy1_y", 0), 717);

    // The box ends at 275 + 65 = 340 and 437 + 75 = 512, one past the last point of the drag in
    // both directions.
    ASSERT_TRUE(play(R"(
        # Dragged past the top-right corner, the trophy stops with its whole box on screen.
        down jiangbei/jiangbei[1]
        expect move_head count 0
        move 250 450
        wait 0.1
        move 339 511
        wait 0.1
        up 339 511
        expect jiangbei/jiangbei[1] box [275, 437, 65, 75]
        # A trophy not won yet cannot be moved.
        down jiangbei/jiangbei[2]
        move 40 40
        up 40 40
        expect jiangbei/jiangbei[2] position [464, 717]
    )"));
    const TrophyEntry placed = TrophyManager::getInstance()->getTrophy(1);
    // The position is the box's centre at twice the scale: 275 + 32.5 = 307.5 gives 615, and 437 +
    // 37.5 = 474.5 gives 949.
    EXPECT_EQ(placed.x, 615);
    EXPECT_EQ(placed.y, 949);

    // The next run, on the same saved progress.
    launch();
    EXPECT_TRUE(TrophyManager::getInstance()->getTrophy(1).open);
    // 0 stands for no trophy waiting to be celebrated, although trophy 1 is still open.
    EXPECT_EQ(TrophyManager::getInstance()->getNewOpenTrophy(), 0);
    ASSERT_TRUE(play(kLaunchToMap));
    ASSERT_TRUE(play(R"(
        # Already celebrated: the way to the room is not interrupted.
        tap ditu/jiangbei
        wait 2
        expect jiangbei_open count 0
        expect jiangbei/jiangbei[1] visible true
        expect jiangbei/jiangbei[1] position [615, 949]
        expect jiangbei/jiangbei[1] box [275, 437, 65, 75]
        expect move_head count 0
    )"));
    EXPECT_EQ(KivoScreenManager::getInstance()->getCurrentScene(), SCENE_TROPHY);
    // Visiting the room in the second run must not write the shelf spot back over the dragged
    // position.
    EXPECT_EQ(session().app().settings().getIntegerForKey("trophy1_x", 0), 615);
    EXPECT_EQ(session().app().settings().getIntegerForKey("trophy1_y", 0), 949);
}

}  // namespace
}  // namespace kivo::test
