/*
 * Checks the album of eleven cards: which pictures and sparkles it shows, and how a tapped card
 * grows and returns. The tests set the open flags straight in CollectionManager and then call the
 * bar's collect handler, which puts a CollectionView under KivoUiLayer. Flags have to be set
 * before the album is opened, because the view is read right after it is made. Taps go to the
 * centre of a node's world box, and frames are counted to land just before or after the end of a
 * half-second move.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "game/app/KivoButtonLayer.h"
#include "game/host/KivoUiLayer.h"
#include "game/rewards/CollectionManager.h"
#include "game/rewards/CollectionView.h"
#include "game/rewards/MapView.h"
#include "tests/game/rewards/RewardsFixture.h"

namespace kivo::test {
namespace {

class CollectionViewTest : public RewardsFixture {
protected:
    static void openCards(const std::set<int>& ids) {
        // Each card is assigned, not just the listed ones, so cards opened by an earlier case are
        // closed again.
        for (CollectionEntry& card : CollectionManager::getInstance()->entries())
            card.open = ids.count(card.id) > 0;
    }

    // The album as the bar's collection button opens it.
    static CollectionView* openAlbum() {
        KivoButtonLayer::getInstance()->onCollect(nullptr);
        return album();
    }

    static CollectionView* album() {
        for (const auto& child : KivoUiLayer::getInstance()->getChildren()) {
            // The search stops at the first album found, so an old one has to be gone before the
            // next is looked up.
            if (auto* view = dynamic_cast<CollectionView*>(child.get())) return view;
        }
        return nullptr;
    }

    static engine::Node* card(CollectionView* view, int id) {
        for (engine::Node* c : view->getCards()) {
            if (c->getTag() == id) return c;
        }
        return nullptr;
    }
};

TEST_F(CollectionViewTest, WonCardsShowTheirPictureAndSparkleTheOthersShowTheBack) {
    struct Case {
        const char* name;
        std::set<int> open;
        size_t sparkles;
    };
    // The sparkles follow the number of open cards up to two and then stay at two: one open card
    // gives 1, three or eleven give 2.
    const Case cases[] = {
        {"none", {}, 0},
        {"one", {4}, 1},
        {"two", {2, 11}, 2},
        {"three: two sparkles among them", {1, 6, 9}, 2},
        {"all", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openCards(c.open);
        CollectionView* view = openAlbum();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->getCards().size(), 11u);
        size_t sparkles = 0;
        for (engine::Node* each : view->getCards()) {
            int id = each->getTag();
            bool open = c.open.count(id) > 0;
            EXPECT_EQ(each->getPictureName(),
                      open ? "collect/card_" + std::to_string(id) + ".png" : "collect/card_0.png")
                << id;
            size_t here = particlesOf(each, "collect/kapian.plist").size();
            if (!open) {
                EXPECT_EQ(here, 0u) << id;
            }
            // With one or two open cards it is certain which ones sparkle. With more, the choice
            // is left open, so those cases check just the total and that closed cards have none.
            if (open && c.open.size() <= 2) {
                EXPECT_EQ(here, 1u) << id;
            }
            sparkles += here;
        }
        EXPECT_EQ(sparkles, c.sparkles);
        // Removed by hand so that the lookup in the next case cannot return this view. The pointer
        // must not be used after this.
        view->removeFromParent();
    }
}

TEST_F(CollectionViewTest, WithoutWonCardsOnlyCloseReacts) {
    ASSERT_NE(enter<MapView>(SCENE_MAP), nullptr);
    openCards({});
    CollectionView* view = openAlbum();
    ASSERT_NE(view, nullptr);
    m_audio->clear();
    // A closed card gives neither the click sound nor an enlarged copy, whether it is the first
    // card or a later one.
    tapNode(card(view, 1));
    tapNode(card(view, 10));
    EXPECT_EQ(played("click_btn.mp3"), 0u);
    EXPECT_EQ(view->getUINode()->getChildByName("selectView"), nullptr);
    tapNode(view->getUINode()->getChildByName("close"));
    EXPECT_EQ(album(), nullptr);
}

TEST_F(CollectionViewTest, AWonCardEnlargesOnATapAndTheNextTapPutsItBack) {
    auto* map = enter<MapView>(SCENE_MAP);
    ASSERT_NE(map, nullptr);
    openCards({5});
    CollectionView* view = openAlbum();
    ASSERT_NE(view, nullptr);
    engine::Node* ui = view->getUINode();

    // The album is modal: the map under it gets nothing.
    test().tap("ditu/step/step[1]");
    // A map that had taken the tap would hold the tapped button as its click node.
    ASSERT_EQ(map->getClickNode(), nullptr);

    engine::Node* five = card(view, 5);
    engine::Vec2 rest = five->getPosition();
    float restScale = five->getScale();
    m_audio->clear();
    tapNode(five);
    EXPECT_EQ(played("click_btn.mp3"), 1u);
    // The enlarged picture and the dimming one are children that exist only while a card is
    // enlarged, so finding them by name tells which state the album is in.
    engine::Node* big = ui->getChildByName("selectView");
    engine::Node* dim = ui->getChildByName("huiceng");
    ASSERT_NE(big, nullptr);
    ASSERT_NE(dim, nullptr);
    // The copy has to use the very texture of the card, which is compared here instead of the
    // picture name.
    EXPECT_EQ(static_cast<engine::Sprite*>(big)->getTexture(),
              static_cast<engine::Sprite*>(five)->getTexture());
    EXPECT_EQ(dim->getPosition(), engine::Vec2(340, 512));
    {
        // Twice the window over the picture, times the album's own scale: it dims all around.
        auto* picture = static_cast<engine::Sprite*>(dim);
        engine::Size window = app().getWindowSize();
        EXPECT_FLOAT_EQ(dim->getScaleX(),
                        2 * window.width / picture->getContentSize().width * ui->getScaleX());
        EXPECT_FLOAT_EQ(dim->getScaleY(),
                        2 * window.height / picture->getContentSize().height * ui->getScaleY());
    }
    // The card is hidden while its copy starts at the same place and scale, so the two look like
    // one card that moves.
    EXPECT_FALSE(five->isVisible());
    EXPECT_EQ(big->getPosition(), rest);
    EXPECT_FLOAT_EQ(big->getScale(), restScale);
    // 30 frames are the 0.5 s the card takes to reach its enlarged place and size.
    frames(30);
    EXPECT_NEAR(big->getPositionX(), 340, 0.01f);
    EXPECT_NEAR(big->getPositionY(), 440, 0.01f);
    EXPECT_NEAR(big->getScale(), 0.6f, 0.001f);

    // Even a tap on close only puts the card back; taps on the way back are ignored.
    tapNode(ui->getChildByName("close"));
    ASSERT_EQ(album(), view);
    EXPECT_EQ(big->getOpacity(), 254);
    // 15 frames is halfway back. Both taps made here must neither close the album nor enlarge the
    // card again.
    frames(15);
    tapNode(ui->getChildByName("close"));
    tapNode(big);
    ASSERT_EQ(album(), view);
    // 15 + 14 makes 29 frames, one short of the way back, so the copy is still there. Two more
    // frames make 31 and it is gone.
    frames(14);
    EXPECT_NE(ui->getChildByName("selectView"), nullptr);
    frames(2);
    EXPECT_EQ(ui->getChildByName("selectView"), nullptr);
    EXPECT_EQ(ui->getChildByName("huiceng"), nullptr);
    EXPECT_TRUE(five->isVisible());
    EXPECT_EQ(five->getPosition(), rest);

    // Back in the album: the card opens again, close closes.
    tapNode(five);
    EXPECT_NE(ui->getChildByName("selectView"), nullptr);
    // This tap comes at once, while the card is still growing, and must already send it back. If
    // it were ignored, the later tap on close would just put the card back and the album would
    // stay open.
    tapNode(five);
    frames(31);
    tapNode(ui->getChildByName("close"));
    EXPECT_EQ(album(), nullptr);
}

}  // namespace
}  // namespace kivo::test
