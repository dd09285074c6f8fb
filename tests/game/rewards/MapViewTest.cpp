/*
 * Checks the map as the hub between screens: where each button leads, that one choice is taken per
 * visit, that a newly opened step bursts once, and that the buttons fit on different windows. A
 * tap is first recorded as the map's click node and carried out 0.7 s later through
 * KivoScreenManager, so the tests stop the clock on either side of that moment. The burst depends
 * on the number waiting in MapManager, which the map clears when it shows it. The layout tests
 * repeat the geometry checks for three window sizes.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/app/App.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/KivoButtonLayer.h"
#include "game/core/KivoScreenManager.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/rewards/MapManager.h"
#include "game/rewards/MapView.h"
#include "tests/game/rewards/RewardsFixture.h"

namespace kivo::test {
namespace {

class MapViewTest : public RewardsFixture {
protected:
    MapView* openMap() {
        MapView* map = enter<MapView>(SCENE_MAP);
        // An ASSERT cannot be used in a function that returns a value, so a failure is recorded
        // here and callers that use the pointer have to test it themselves.
        EXPECT_NE(map, nullptr);
        return map;
    }
    int scene() const { return KivoScreenManager::getInstance()->getCurrentScene(); }
};

TEST_F(MapViewTest, EachButtonLeadsToItsScreenSevenTenthsOfASecondAfterTheTap) {
    struct Case {
        const char* name;
        const char* path;
        int scene;
    };
    const Case cases[] = {
        {"burn", "ditu/step/step[1]", SCENE_SCALD},    {"sprain", "ditu/step/step[2]", SCENE_SPRAIN},
        {"makeup", "ditu/step/step[3]", SCENE_MAKEUP}, {"dress-up", "ditu/step/step[4]", SCENE_DRESS},
        {"show", "ditu/step/step[5]", SCENE_SHOW},     {"face care", "ditu/step/step[6]", SCENE_MASK},
        {"camera", "ditu/step/step[7]", SCENE_SHOW},   {"trophy room", "ditu/jiangbei", SCENE_TROPHY},
    };
    openMap();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The return to the map is uncovered, because a cover that is still up would take the tap
        // meant for the button.
        ASSERT_NE(show<MapView>(SCENE_MAP), nullptr);
        m_audio->clear();
        engine::Node* button = test().get(c.path);
        // Read before the tap, as the button swells right after it and its resting scale would be
        // lost.
        float rest = button->getScale();
        test().tap(c.path);
        EXPECT_EQ(played("click_btn.mp3"), 1u);
        EXPECT_EQ(effectParticles("xiaoxing.plist").size(), 1u);
        frames(6);  // swollen
        EXPECT_NEAR(button->getScale(), rest * 1.1f, 0.01f);
        // 6 + 35 makes 41 frames, one short of the 42 that fill 0.7 s. The two frames below bring
        // it to 43, past the switch.
        frames(35);  // 0.68 s
        EXPECT_EQ(scene(), SCENE_MAP);
        EXPECT_NEAR(button->getScale(), rest, 0.001f);
        frames(2);  // 0.72 s
        EXPECT_EQ(scene(), c.scene);
        advance(0.5);  // the cover of that switch goes
    }
}

TEST_F(MapViewTest, OnlyTheFirstTapChoosesAndTapsBesideTheButtonsAreRefused) {
    MapView* map = openMap();
    ASSERT_NE(map, nullptr);
    // Between the steps there is nothing to choose: the touch is left to whatever lies below.
    engine::Rect one = worldBox(test().get("ditu/step/step[1]"));
    // The point lies 40 to the right of the first step, so it belongs to no button. The click node
    // stays null, and the next tap still counts as the first.
    test().tap(one.getMaxX() + 40, one.origin.y);
    EXPECT_EQ(map->getClickNode(), nullptr);

    test().tap("ditu/step/step[3]");
    // 0.3 s is within the 0.7 s wait, so the first choice is pending when the other two taps
    // arrive. The 0.5 s further down completes it.
    advance(0.3);
    m_audio->clear();
    test().tap("ditu/step/step[1]");
    test().tap("ditu/jiangbei");
    EXPECT_EQ(played("click_btn.mp3"), 0u);
    EXPECT_EQ(map->getClickNode(), test().get("ditu/step/step[3]"));
    advance(0.5);
    EXPECT_EQ(scene(), SCENE_MAKEUP);
}

TEST_F(MapViewTest, ANewlyOpenedStepBurstsOnceAndCountsAsShown) {
    MapManager* steps = MapManager::getInstance();
    // Step 3 opened during this run and not shown to the child yet.
    steps->entries()[2].buyOpen = false;
    // The shown flag is cleared before the step is opened, so it counts as new. Ids start at 1,
    // which puts step 3 at index 2.
    steps->onOpenMap(3);
    ASSERT_EQ(steps->getNewOpenMap(), 3);

    openMap();
    auto bursts = effectParticles("daxing.plist");
    ASSERT_EQ(bursts.size(), 1u);
    // The burst lives in the effect layer and the button in the map's layout, so both are turned
    // into world positions first.
    engine::Vec2 at = worldOf(bursts[0]);
    engine::Vec2 step = worldOf(test().get("ditu/step/step[3]"));
    EXPECT_NEAR(at.x, step.x, 0.5f);
    EXPECT_NEAR(at.y, step.y, 0.5f);
    EXPECT_EQ(steps->getNewOpenMap(), 0);
    EXPECT_TRUE(steps->getMap(3).buyOpen);
    // The flag in memory changes at once, but the stored one is read after a frame has run.
    frames(1);
    EXPECT_TRUE(app().settings().getBoolForKey("map3_buy_open", false));

    openMap();
    EXPECT_TRUE(effectParticles("daxing.plist").empty());
}

// The map on the screens it is drawn for: every button fully inside the window, apart from the
// others and from the buttons of the bar, so each can be hit on its own.
class MapLayoutTest : public RewardsFixture, public ::testing::WithParamInterface<engine::Size> {
protected:
    MapLayoutTest() : RewardsFixture(GetParam()) {}

    // The boxes of the pictures the bar shows on the map.
    static void collectShown(engine::Node* node, std::vector<engine::Rect>& boxes) {
        // A hidden or fully transparent node ends the walk here, so its children are left out as
        // well, even if they are visible themselves.
        if (!node->isVisible() || node->getOpacity() == 0) return;
        // Particle systems add no box of their own, though their children are still visited.
        if (dynamic_cast<engine::Sprite*>(node) && !dynamic_cast<engine::ParticleSystem*>(node)) {
            boxes.push_back(worldBox(node));
        }
        for (const auto& child : node->getChildren()) collectShown(child.get(), boxes);
    }
};

TEST_P(MapLayoutTest, ButtonsAreOnScreenApartAndClearOfTheBar) {
    auto* map = enter<MapView>(SCENE_MAP);
    ASSERT_NE(map, nullptr);
    advance(0.5);  // the bar has folded up for the map
    std::vector<engine::Node*> buttons = map->getStepButtons();
    ASSERT_EQ(buttons.size(), 7u);
    buttons.push_back(map->getTrophyButton());
    engine::Size window = app().getWindowSize();
    engine::Rect screen(0, 0, window.width, window.height);
    std::vector<engine::Rect> bar;
    collectShown(KivoButtonLayer::getInstance(), bar);
    // Without this check an empty bar would let all the overlap tests below pass without comparing
    // anything.
    ASSERT_GE(bar.size(), 5u) << "settings, album, map, more games and mini games";
    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        engine::Rect box = worldBox(buttons[i]);
        // Boxes are parallel to the axes, so two opposite corners inside the window prove that the
        // whole box is inside.
        EXPECT_TRUE(screen.containsPoint(box.origin) && screen.containsPoint({box.getMaxX(), box.getMaxY()}));
        for (const engine::Rect& b : bar) {
            EXPECT_FALSE(box.intersectsRect(b)) << "bar button at " << b.origin.x << ", " << b.origin.y;
        }
        // Starting at i + 1 compares each pair once: 28 pairs for the eight buttons.
        for (size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(box.intersectsRect(worldBox(buttons[j]))) << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, MapLayoutTest,
                         ::testing::Values(engine::Size{720, 1280}, engine::Size{768, 1024},
                                           engine::Size{540, 810}),
                         [](const auto& info) {
                             // Test names may not contain a dot, which std::to_string would add
                             // for a float. The cast turns 720.0 into 720 and gives names such as
                             // 720x1280.
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

}  // namespace
}  // namespace kivo::test
