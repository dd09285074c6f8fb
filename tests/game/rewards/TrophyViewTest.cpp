/*
 * Covers trophies from winning one to arranging them in their room. A win leaves a number waiting
 * in TrophyManager; the next choice on the map is then held up by a TrophyOpenView in the effect
 * layer, and the game goes to the trophy room instead. There a won trophy can be dragged, and its
 * place is stored as whole numbers in the layout's own space and read back after a restart. The
 * tests compare screen places in world space and stored places in layout space, so the two must
 * not be mixed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/app/App.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/rewards/MapView.h"
#include "game/rewards/TrophyManager.h"
#include "game/rewards/TrophyOpenView.h"
#include "game/rewards/TrophyView.h"
#include "tests/game/rewards/RewardsFixture.h"

namespace kivo::test {
namespace {

class TrophyViewTest : public RewardsFixture {
protected:
    int scene() const { return KivoScreenManager::getInstance()->getCurrentScene(); }

    static TrophyOpenView* openingView() {
        // The opening hangs in the effect layer, not in the main layer, so the map stays the
        // current view beneath it.
        for (const auto& child : KivoEffectLayer::getInstance()->getChildren()) {
            if (auto* view = dynamic_cast<TrophyOpenView*>(child.get())) return view;
        }
        return nullptr;
    }

    static engine::Node* child(const engine::Node* ui, const char* name, int tag) {
        for (const auto& c : ui->getChildren()) {
            // Trophies share one name and placeholders another, so the tag, which is the trophy's
            // id, is needed to pick one.
            if (c->getName() == name && c->getTag() == tag) return c.get();
        }
        return nullptr;
    }

    // Where the room's layout puts a trophy, in the layout's own space.
    static engine::Vec2 layoutSpot(int id) {
        // The layout is loaded afresh, so the answer does not depend on where the room has moved
        // its trophies. A missing node gives -1, -1, and the comparison then fails instead of
        // crashing.
        auto layout =
            KivoReaderManager::getInstance()->getNodeFromStudio("jiangbei.csb", ALIGN_CENTER, SCALE_SMALL);
        engine::Node* trophy = layout ? child(layout.get(), "jiangbei", id) : nullptr;
        return trophy ? trophy->getPosition() : engine::Vec2{-1, -1};
    }

    // The default of -1 tells a key that was never written from a stored 0.
    int stored(const std::string& key) { return app().settings().getIntegerForKey(key, -1); }
};

TEST_F(TrophyViewTest, AWonTrophyHoldsUpTheMapChoiceWithItsOpeningThenTheRoomShowsIt) {
    ASSERT_NE(enter<MapView>(SCENE_MAP), nullptr);
    TrophyManager::getInstance()->onOpenTrophy(1);
    m_audio->clear();
    test().tap("ditu/step/step[2]");
    int waited = 0;
    while (!openingView() && waited < 60) frames(1), ++waited;
    ASSERT_NE(openingView(), nullptr);
    // 0.7 s at 60 frames a second is 42 frames. The cap of 60 in the loop ends the wait if no
    // opening appears.
    EXPECT_EQ(waited, 42) << "the choice is carried out 0.7 s after the tap";
    EXPECT_EQ(scene(), SCENE_MAP);
    // The waiting number is cleared as the opening starts, so the switch that follows it is not
    // held up a second time.
    EXPECT_EQ(TrophyManager::getInstance()->getNewOpenTrophy(), 0);

    engine::Node* ui = openingView()->getUINode();
    ASSERT_NE(ui, nullptr);
    for (int id = 1; id <= 6; ++id) EXPECT_EQ(child(ui, "jiangbei", id)->isVisible(), id == 1) << id;
    engine::Node* trophy = child(ui, "jiangbei", 1);
    auto confetti = particlesOf(ui, "sanhua1.plist");
    ASSERT_EQ(confetti.size(), 1u);
    EXPECT_EQ(confetti[0]->getPosition(), trophy->getPosition());
    EXPECT_EQ(played("sanhua.mp3"), 1u);
    EXPECT_EQ(played("hecai.mp3"), 1u);
    engine::Node* guang = ui->getChildByName("guang");
    EXPECT_FALSE(guang->isVisible());
    frames(30);  // popped up: the light comes on
    EXPECT_NEAR(trophy->getScale(), 1.0f, 0.05f);
    EXPECT_TRUE(guang->isVisible());
    // 90 degrees after 30 frames is a full turn in 2 s counted from the start, so the light was
    // already turning while it was hidden.
    EXPECT_NEAR(guang->getRotation(), 90.0f, 0.01f);

    // The map stays waiting for the switch it asked for; the opening is not asked again.
    test().tap("ditu/step/step[3]");
    frames(60);
    EXPECT_EQ(scene(), SCENE_MAP);
    EXPECT_NEAR(trophy->getScale(), 1.2f, 0.01f) << "then it pulses between 1.2 and 0.8";
    frames(60);
    EXPECT_NEAR(trophy->getScale(), 0.8f, 0.01f);

    // 30 + 60 + 60 frames have run, and the 89 here make 239, one short of 4 s. Two more frames
    // pass it, and the scene changes.
    frames(240 - 30 - 120 - 1);
    EXPECT_EQ(scene(), SCENE_MAP);
    frames(2);
    // The tapped step 2 would lead to the sprain scene, but the opening sends the game to the
    // trophy room.
    EXPECT_EQ(scene(), SCENE_TROPHY);
    advance(1.1);
    auto* room = dynamic_cast<TrophyView*>(KivoMainLayer::getInstance()->getUINode());
    ASSERT_NE(room, nullptr);
    engine::Node* placed = child(room->getUINode(), "jiangbei", 1);
    engine::Vec2 spot = layoutSpot(1);
    EXPECT_EQ(placed->getPosition(), spot);
    EXPECT_TRUE(placed->isVisible());
    EXPECT_FALSE(child(room->getUINode(), "jiangbeihui", 1)->isVisible());
    for (int id = 2; id <= 6; ++id) {
        EXPECT_FALSE(child(room->getUINode(), "jiangbei", id)->isVisible()) << id;
        EXPECT_TRUE(child(room->getUINode(), "jiangbeihui", id)->isVisible()) << id;
    }
    // A trophy without a place takes the one from the layout on the first visit, and it is stored
    // at once with its fraction cut off.
    EXPECT_EQ(TrophyManager::getInstance()->getTrophy(1).x, static_cast<int>(spot.x));
    EXPECT_EQ(TrophyManager::getInstance()->getTrophy(1).y, static_cast<int>(spot.y));
    EXPECT_EQ(stored("trophy1_x"), static_cast<int>(spot.x));
    EXPECT_EQ(stored("trophy1_y"), static_cast<int>(spot.y));

    // The hand slides from the trophy towards the middle of the window, once a second.
    engine::Node* hand = KivoEffectLayer::getInstance()->getChildByName(KivoEffectLayer::kMoveHead);
    ASSERT_NE(hand, nullptr);
    engine::Vec2 from = worldOf(placed);
    engine::Size window = app().getWindowSize();
    engine::Vec2 centre{window.width / 2, window.height / 2};
    auto along = [&] {  // how far along the way the hand is, 0 to 1
        engine::Vec2 p = worldOf(hand);
        engine::Vec2 way = centre - from;
        // Projects the hand's offset onto the way and divides by the squared length, so the start
        // gives 0 and the centre 1. With a way of (100, 0) and the hand 50 along it, the result is
        // 5000 / 10000 = 0.5.
        return ((p.x - from.x) * way.x + (p.y - from.y) * way.y) / (way.x * way.x + way.y * way.y);
    };
    float first = along();
    frames(30);
    // The difference is compared because the hand's phase on arrival is not fixed. Half a second
    // is half of its one-second slide.
    EXPECT_NEAR(along() - first, 0.5f, 0.02f);
}

TEST_F(TrophyViewTest, ATrophyWonAgainIsNotCelebratedAgain) {
    TrophyManager* trophies = TrophyManager::getInstance();
    trophies->onOpenTrophy(2);
    trophies->setNewOpenTrophy(0);  // celebrated
    // The trophy is already open, so no number is left waiting and the switch below goes through
    // within the call.
    trophies->onOpenTrophy(2);
    KivoScreenManager::getInstance()->changeScene(SCENE_SCALD, true);
    EXPECT_EQ(scene(), SCENE_SCALD);
    EXPECT_EQ(openingView(), nullptr);
}

TEST_F(TrophyViewTest, TheRoomEnteredWhileATrophyWaitsSparklesItWithoutTheOpening) {
    TrophyManager::getInstance()->onOpenTrophy(3);
    m_audio->clear();
    // The switch to the room itself is not held up by a waiting trophy, which is marked there with
    // a sparkle and a sound instead.
    auto* room = enter<TrophyView>(SCENE_TROPHY);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(openingView(), nullptr);
    EXPECT_EQ(played("lingling.mp3"), 1u);
    auto sparkles = effectParticles("xiaoxing.plist");
    ASSERT_EQ(sparkles.size(), 1u);
    engine::Vec2 at = worldOf(sparkles[0]);
    engine::Vec2 trophy = worldOf(child(room->getUINode(), "jiangbei", 3));
    EXPECT_NEAR(at.x, trophy.x, 0.5f);
    EXPECT_NEAR(at.y, trophy.y, 0.5f);
    EXPECT_EQ(KivoEffectLayer::getInstance()->getChildByName(KivoEffectLayer::kMoveHead), nullptr)
        << "only trophy 1 shows the hand";
}

TEST_F(TrophyViewTest, DraggedTrophiesStayInsideTheWindowAndWhereTheyWereLeftAfterARestart) {
    TrophyManager::getInstance()->onOpenTrophy(1);
    // Two trophies are won so that moving one can be checked independently of the other, in memory
    // and after the restart.
    TrophyManager::getInstance()->onOpenTrophy(4);
    TrophyManager::getInstance()->setNewOpenTrophy(0);
    auto* room = enter<TrophyView>(SCENE_TROPHY);
    ASSERT_NE(room, nullptr);
    engine::Size window = app().getWindowSize();
    float W = window.width, H = window.height;

    struct Case {
        const char* name;
        int id;
        engine::Vec2 to;
        // Expected world box edges; NAN where the trophy is free.
        float left, bottom, right, top;
    };
    // An edge is given where the drag leaves the window. In the third case just x is held at 0,
    // because the target height H / 2 is inside.
    const Case cases[] = {
        {"past the lower-left corner", 1, {-300, -300}, 0, 0, NAN, NAN},
        {"past the upper-right corner", 1, {W + 300, H + 300}, NAN, NAN, W, H},
        {"past the left edge only", 4, {-300, H / 2}, 0, NAN, NAN, NAN},
        {"to the middle", 4, {W / 2, H / 3}, NAN, NAN, NAN, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* trophy = child(room->getUINode(), "jiangbei", c.id);
        engine::Vec2 from = centreOf(trophy);
        test().drag(from, c.to, 0.3);
        engine::Rect box = worldBox(trophy);
        // NAN is unequal to everything, itself included, so the unchecked edges have to be found
        // with isnan.
        if (!std::isnan(c.left)) {
            EXPECT_NEAR(box.origin.x, c.left, 0.5f);
        }
        if (!std::isnan(c.bottom)) {
            EXPECT_NEAR(box.origin.y, c.bottom, 0.5f);
        }
        if (!std::isnan(c.right)) {
            EXPECT_NEAR(box.getMaxX(), c.right, 0.5f);
        }
        if (!std::isnan(c.top)) {
            EXPECT_NEAR(box.getMaxY(), c.top, 0.5f);
        }
        EXPECT_TRUE(box.origin.x >= -0.5f && box.origin.y >= -0.5f && box.getMaxX() <= W + 0.5f &&
                    box.getMaxY() <= H + 0.5f);
        // The centre can match the target only if no side stopped the trophy, which here is the
        // case to the middle.
        if (std::isnan(c.left) && std::isnan(c.right)) {
            EXPECT_NEAR(centreOf(trophy).x, c.to.x, 0.5f);
            EXPECT_NEAR(centreOf(trophy).y, c.to.y, 0.5f);
        }
        frames(1);
        std::string key = "trophy" + std::to_string(c.id);
        // The stored place is the node's position in its parent, not the world position used for
        // the edges.
        EXPECT_EQ(stored(key + "_x"), static_cast<int>(trophy->getPositionX()));
        EXPECT_EQ(stored(key + "_y"), static_cast<int>(trophy->getPositionY()));
    }
    EXPECT_EQ(KivoEffectLayer::getInstance()->getChildByName(KivoEffectLayer::kMoveHead), nullptr)
        << "picking a trophy up removes the hand";
    engine::Vec2 one = child(room->getUINode(), "jiangbei", 1)->getPosition();
    engine::Vec2 four = child(room->getUINode(), "jiangbei", 4)->getPosition();

    relaunch();
    launch();
    room = enter<TrophyView>(SCENE_TROPHY);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(child(room->getUINode(), "jiangbei", 1)->getPosition(),
              engine::Vec2(std::trunc(one.x), std::trunc(one.y)));
    EXPECT_EQ(child(room->getUINode(), "jiangbei", 4)->getPosition(),
              engine::Vec2(std::trunc(four.x), std::trunc(four.y)));
    EXPECT_EQ(KivoEffectLayer::getInstance()->getChildByName(KivoEffectLayer::kMoveHead), nullptr)
        << "a trophy that has a place shows no hand";
}

TEST_F(TrophyViewTest, TrophiesNotWonShowTheirPlaceholderAndCannotBeDragged) {
    // Trophy 1 is won so that the hand is shown, which lets the end of the test prove that refused
    // touches leave it alone.
    TrophyManager::getInstance()->onOpenTrophy(1);
    TrophyManager::getInstance()->setNewOpenTrophy(0);
    auto* room = enter<TrophyView>(SCENE_TROPHY);
    ASSERT_NE(room, nullptr);
    engine::Node* ui = room->getUINode();
    for (int id = 2; id <= 6; ++id) {
        SCOPED_TRACE(id);
        engine::Node* trophy = child(ui, "jiangbei", id);
        engine::Node* placeholder = child(ui, "jiangbeihui", id);
        engine::Vec2 rest = trophy->getPosition();
        // The drag starts on the placeholder, since that is what is visible at the place of a
        // trophy not won.
        engine::Vec2 from = centreOf(placeholder);
        test().drag(from, from + engine::Vec2{80, -120}, 0.2);
        EXPECT_EQ(trophy->getPosition(), rest);
        EXPECT_EQ(placeholder->getPosition(), rest);
        EXPECT_FALSE(trophy->isVisible());
        EXPECT_EQ(room->getClickNode(), nullptr);
    }
    frames(1);
    // The result is 0 and not the default -1: the key has been written, but without a place.
    EXPECT_EQ(stored("trophy2_x"), 0);
    EXPECT_NE(KivoEffectLayer::getInstance()->getChildByName(KivoEffectLayer::kMoveHead), nullptr)
        << "a refused touch leaves the hand";
}

TEST_F(TrophyViewTest, ASavedPlaceOutsideTheWindowIsShownInsideAndKeptUntilTheTrophyIsMoved) {
    struct Case {
        const char* name;
        int x, y;
    };
    const Case cases[] = {
        {"left at the top of a 540 x 1400 window", 339, 1318},
        {"an edited x", 5000, 300},
        {"edited below and left", -5000, -5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrophyManager::getInstance()->onOpenTrophy(1);
        // With the number cleared, the trophy counts as celebrated and the room opens without its
        // sparkle.
        TrophyManager::getInstance()->setNewOpenTrophy(0);
        TrophyManager::getInstance()->changeTrophyPosition(1, c.x, c.y);
        app().settings().commit();
        relaunch();
        // The window is resized after the restart and before launch(), so the room is laid out for
        // the smaller size from its first frame.
        app().setWindowSize({540, 810});
        launch();
        auto* room = enter<TrophyView>(SCENE_TROPHY);
        ASSERT_NE(room, nullptr);
        engine::Node* trophy = child(room->getUINode(), "jiangbei", 1);
        engine::Rect box = worldBox(trophy);
        EXPECT_GE(box.origin.x, -0.5f);
        EXPECT_GE(box.origin.y, -0.5f);
        EXPECT_LE(box.getMaxX(), 540.5f);
        EXPECT_LE(box.getMaxY(), 810.5f);
        // An empty box could pass the four edge checks, so the width is checked too.
        EXPECT_GT(box.size.width, 0.0f);
        frames(1);
        // Pulling the trophy inside changes what is shown, not what is stored, so a saved x of
        // 5000 survives a visit to the room.
        EXPECT_EQ(stored("trophy1_x"), c.x) << "only a move rewrites the saved place";
        EXPECT_EQ(stored("trophy1_y"), c.y);

        // Touched and let go, it is saved where it is shown.
        test().drag(centreOf(trophy), centreOf(trophy), 0.1);
        frames(1);
        EXPECT_EQ(stored("trophy1_x"), static_cast<int>(trophy->getPositionX()));
        EXPECT_EQ(stored("trophy1_y"), static_cast<int>(trophy->getPositionY()));
    }
}

}  // namespace
}  // namespace kivo::test
