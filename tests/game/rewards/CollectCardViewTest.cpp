/*
 * Follows the celebration in which a new card flies from the map into the album button. A test
 * leaves a card number waiting in CollectionManager, either through a finished step or by setting
 * it, and then switches to the map, whose visit puts the celebration under KivoUiLayer. Time is
 * then counted in frames of 1/60 s from the moment the map view exists, so the number of frames
 * run before a check decides which phase is seen. The checks cover the whole timeline, a full
 * album, leaving during the flight and taps on the map meanwhile.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene/ImageButton.h"
#include "game/app/KivoButtonLayer.h"
#include "game/fx/KivoSoundManager.h"
#include "game/host/KivoUiLayer.h"
#include "game/rewards/CollectCardView.h"
#include "game/rewards/CollectionManager.h"
#include "game/rewards/MapManager.h"
#include "game/rewards/MapView.h"
#include "game/rewards/StepRewards.h"
#include "tests/game/rewards/RewardsFixture.h"

namespace kivo::test {
namespace {

class CollectCardViewTest : public RewardsFixture {
protected:
    static CollectCardView* celebration() {
        for (const auto& child : KivoUiLayer::getInstance()->getChildren()) {
            if (auto* view = dynamic_cast<CollectCardView*>(child.get())) return view;
        }
        return nullptr;
    }

    // Switches to the map and stops on the frame its view is built.
    void arriveAtMap() {
        KivoScreenManager::getInstance()->changeScene(SCENE_MAP, true);
        // The wait is capped at 90 frames, 1.5 s, so a map that is not built ends the loop instead
        // of hanging it. Stopping on that very frame keeps the later frame counts aligned with the
        // animation, which enter() would overshoot with its fixed 1.2 s.
        for (int i = 0; i < 90 && !dynamic_cast<MapView*>(KivoMainLayer::getInstance()->getUINode()); ++i)
            frames(1);
    }

    bool chimeLooping() const {
        for (const auto& loop : KivoSoundManager::getInstance()->getLoopList()) {
            if (loop.first == "lizilingling.mp3") return true;
        }
        return false;
    }
};

TEST_F(CollectCardViewTest, AFinishedStepFliesItsNewCardIntoTheAlbumButtonOnTheNextMapVisit) {
    StepRewards::onStepFinished(SCENE_SCALD);
    // The number of the waiting card is held here, with 0 for none. All cards start closed, so the
    // lowest closed one is card 1.
    ASSERT_EQ(CollectionManager::getInstance()->getNewOpenCollection(), 1);
    m_audio->clear();
    arriveAtMap();
    CollectCardView* view = celebration();
    ASSERT_NE(view, nullptr);
    // The waiting number is taken when the celebration is created, not when the card lands, so a
    // visit that is cut short does not repeat it.
    EXPECT_EQ(CollectionManager::getInstance()->getNewOpenCollection(), 0);
    EXPECT_EQ(effectParticles("daxing.plist").size(), 1u) << "the step it opened bursts on the same visit";
    EXPECT_EQ(played("hecai.mp3"), 1u);

    engine::Node* core = view->getUINode()->getChildByName("core");
    engine::Node* guang = view->getUINode()->getChildByName("guang");
    ASSERT_EQ(core->getChildrenCount(), 1u);
    EXPECT_EQ(core->getChildren()[0]->getPictureName(), "collect/card_1.png");
    auto trails = particlesOf(core->getParent(), "collect/gensui.plist");
    ASSERT_EQ(trails.size(), 1u);
    EXPECT_EQ(trails[0]->getName(), "particle");
    EXPECT_EQ(trails[0]->getPosition(), core->getPosition());

    // The card breathes around its layout scale while the light turns once every 2 s.
    float rest = core->getScale();
    frames(30);
    EXPECT_NEAR(core->getScale(), rest * 1.1f, 0.001f);
    EXPECT_NEAR(guang->getRotation(), 90.0f, 0.01f);
    frames(30);
    EXPECT_NEAR(core->getScale(), rest * 0.9f, 0.001f);
    EXPECT_NEAR(guang->getRotation(), 180.0f, 0.01f);
    // 30 + 30 + 179 makes 239 frames, one short of the 240 that fill 4 s, so the light must still
    // be on here.
    frames(179);
    EXPECT_TRUE(guang->isVisible());
    EXPECT_FALSE(chimeLooping());
    frames(2);  // 4 s: off to the button
    EXPECT_FALSE(guang->isVisible());
    EXPECT_TRUE(chimeLooping());

    engine::ImageButton* button = KivoButtonLayer::getInstance()->getCollectButton();
    ASSERT_NE(button, nullptr);
    // The button and the card hang under different parents, so their places can be compared in
    // world space only.
    engine::Vec2 target = worldOf(button);
    engine::Vec2 start = worldOf(core);
    frames(55);  // 0.95 s of the 1 s flight
    auto distance = [](engine::Vec2 a, engine::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); };
    EXPECT_LT(distance(worldOf(core), target), 0.1f * distance(start, target));
    EXPECT_LT(distance(worldOf(trails[0]), target), 0.1f * distance(start, target));
    EXPECT_LT(core->getScale(), 0.15f);
    // 239 + 2 + 55 + 5 makes 301 frames, just past the 5 s at which the flight ends and the view
    // removes itself.
    frames(5);
    EXPECT_EQ(celebration(), nullptr);
    EXPECT_FALSE(chimeLooping());
    EXPECT_TRUE(m_audio->loopingEffects().empty());

    advance(0.5);
    arriveAtMap();
    EXPECT_EQ(celebration(), nullptr) << "each card flies in once";
}

TEST_F(CollectCardViewTest, NothingFliesInOnceEveryCardIsOpen) {
    for (CollectionEntry& card : CollectionManager::getInstance()->entries()) card.open = true;
    StepRewards::onStepFinished(SCENE_SPRAIN);
    EXPECT_EQ(CollectionManager::getInstance()->getNewOpenCollection(), 0);
    arriveAtMap();
    EXPECT_EQ(celebration(), nullptr);
}

TEST_F(CollectCardViewTest, LeavingTheMapDuringTheFlightStopsTheChime) {
    // The waiting number alone starts the celebration; the card itself need not be open.
    CollectionManager::getInstance()->setNewOpenCollection(7);
    arriveAtMap();
    ASSERT_NE(celebration(), nullptr);
    // 4.2 s falls inside the flight, which lasts from 4 s to 5 s, so the chime is running when the
    // scene changes.
    advance(4.2);
    ASSERT_TRUE(chimeLooping());
    KivoScreenManager::getInstance()->changeScene(SCENE_HOME, true);
    advance(0.4);  // the dialogs are cleared 0.3 s into the switch
    EXPECT_EQ(celebration(), nullptr);
    EXPECT_FALSE(chimeLooping());
}

TEST_F(CollectCardViewTest, ATapOnAMapStepDuringTheCelebrationDoesNothing) {
    CollectionManager::getInstance()->setNewOpenCollection(2);
    arriveAtMap();
    ASSERT_NE(celebration(), nullptr);
    for (const char* step : {"ditu/step/step[1]", "ditu/step/step[3]", "ditu/jiangbei"}) {
        SCOPED_TRACE(step);
        test().tap(step);
        // An accepted tap changes the scene after 0.7 s, so 1.3 s is long enough to expose one.
        // Three rounds take 3.9 s and stay within the celebration.
        advance(1.3);
        EXPECT_EQ(KivoScreenManager::getInstance()->getCurrentScene(), SCENE_MAP);
    }
    advance(2.0);  // 5.3 s: the card has flown in and the map reacts again
    ASSERT_EQ(celebration(), nullptr);
    test().tap("ditu/step/step[1]");
    advance(1.3);
    EXPECT_EQ(KivoScreenManager::getInstance()->getCurrentScene(), SCENE_SCALD);
}

}  // namespace
}  // namespace kivo::test
