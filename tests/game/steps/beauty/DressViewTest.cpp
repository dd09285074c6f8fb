/*
 * Drives the dress-up and show screens through the real scene switch and checks what the girl
 * wears, which numbers KivoData holds and which sounds were played. A test first stores choices in
 * KivoData, then calls open(), because the screen dresses the girl from those numbers as it opens.
 * After that it taps list entries or tools and compares the picture files under the girl's nodes.
 * Flights, page moves and blinking depend on time, so those tests advance the clock by set amounts
 * between their checks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/RenderTexture.h"
#include "game/core/KivoMainLayer.h"
#include "game/core/KivoScreenManager.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/rewards/TrophyManager.h"
#include "game/state/KivoData.h"
#include "game/steps/beauty/DressListView.h"
#include "game/steps/beauty/DressToolView.h"
#include "game/steps/beauty/DressView.h"
#include "game/steps/beauty/ShowView.h"
#include "tests/game/GameFixture.h"

namespace kivo::test {
namespace {

constexpr const char* kWorn = "pd_4_zhuangban/pd_zhuangban/";

// Builds the file name of a worn piece: worn("pd_lianyi", 3) gives
// "pd_4_zhuangban/pd_zhuangban/pd_lianyi3.png".
std::string worn(const std::string& piece, int number) {
    return kWorn + piece + std::to_string(number) + ".png";
}

// The dress-up screen as the map opens it, on the real assets at half the design size.
class DressViewTest : public GameFixture {
protected:
    // The window is 340 by 512 for a design of 680 by 1024, which is why a face snapshot taken in
    // window pixels is later shown at scale 2.
    DressViewTest() : GameFixture({340, 512}) {}
    void SetUp() override {
        GameFixture::SetUp();
        launch();
    }
    // A trophy won by an earlier opening would be celebrated instead of the switch.
    DressView* open(CURRENTSCENE scene = SCENE_DRESS) {
        TrophyManager::getInstance()->setNewOpenTrophy(0);
        KivoScreenManager::getInstance()->changeScene(scene, false);
        // Sounds recorded up to here are dropped, so sparkles() counts from the return of open()
        // onwards.
        m_audio->clear();
        return dress();
    }
    // Gives null when the current screen is not a DressView, so asserting on the result of open()
    // also checks that the switch arrived.
    DressView* dress() const { return dynamic_cast<DressView*>(KivoMainLayer::getInstance()->getUINode()); }
    // Casts to the base type that dress-up and show have in common, so shown() works on both
    // screens.
    SaveFaceView* view() const {
        return dynamic_cast<SaveFaceView*>(KivoMainLayer::getInstance()->getUINode());
    }
    // The pictures a girl's node shows, by file.
    std::vector<std::string> shown(const std::string& piece) const {
        std::vector<std::string> files;
        engine::Node* node = view()->findTarget("girl/" + piece);
        // A missing node yields a list with one message instead of an empty list. An expectation
        // of "wears nothing" then fails and names the node, rather than passing by accident.
        if (!node) return {"<no node " + piece + ">"};
        for (const auto& child : node->getChildren()) files.push_back(child->getPictureName());
        return files;
    }
    DressListIconView* entry(int list, size_t number) {
        // The list has to be filled first, because the icons belong to the category added last. An
        // index past the end is reported by the size check, and at() then throws instead of
        // reading beyond the list.
        dress()->onAddList(list);
        const auto& icons = dress()->getListView()->getIcons();
        EXPECT_GT(icons.size(), number);
        return dynamic_cast<DressListIconView*>(icons.at(number).get());
    }
    size_t sparkles() const { return countEffect(*m_audio, "lingling.mp3"); }
};

TEST_F(DressViewTest, ANewGameWearsDressThreeAloneAndWinsTheTrophy) {
    ASSERT_NE(open(), nullptr);
    KivoData* data = KivoData::getInstance();
    EXPECT_EQ(shown("lianyi"), std::vector<std::string>{worn("pd_lianyi", 3)});
    EXPECT_TRUE(shown("yifu_hou").empty()) << "dress 3 hangs nothing behind her";
    EXPECT_TRUE(shown("shangyi").empty());
    EXPECT_TRUE(shown("xiayi").empty());
    EXPECT_EQ(data->getYiFu(), 3);
    // Launch leaves top 1 and bottom 1 in KivoData. Putting on dress 3 while the screen opens
    // resets both, since a dress excludes them.
    EXPECT_EQ(data->getShangYi(), 0);
    EXPECT_EQ(data->getXiaYi(), 0);
    // Hair 1 is short: nothing behind her head.
    EXPECT_EQ(shown("toufa"), std::vector<std::string>{worn("pd_toufa", 1)});
    EXPECT_TRUE(shown("toufa_hou").empty());
    EXPECT_EQ(shown("xiezi"), std::vector<std::string>{worn("pd_xiezi", 1)});
    for (const char* accessory : {"wazi", "toushi", "xianglian", "erhuan", "shouchi"}) {
        // Accessories differ from clothes here: number 0 is a picture of its own, so the node
        // holds one child, while a top or bottom numbered 0 leaves its node empty.
        EXPECT_EQ(shown(accessory), std::vector<std::string>{worn(std::string("pd_") + accessory, 0)})
            << accessory;
    }
    EXPECT_EQ(sparkles(), 0u) << "a restored look does not sparkle";
    EXPECT_TRUE(TrophyManager::getInstance()->getTrophy(DressView::kTrophy).open);
    // open() set this mark to 0 before the switch, so the value comes from this opening.
    EXPECT_EQ(TrophyManager::getInstance()->getNewOpenTrophy(), DressView::kTrophy);
    // The list waits hidden until a category is chosen.
    EXPECT_FALSE(dress()->getListView()->isVisible());
}

TEST_F(DressViewTest, EntryZeroAppliesAtOnceUnderTheClothingRules) {
    struct Case {
        const char* name;
        int list;
        // The look before the tap: dress, top, bottom.
        int yiFu, shangYi, xiaYi;
        // After it.
        int wantYiFu, wantShangYi, wantXiaYi;
        std::vector<std::string> lianyi, yifuHou, shangyi, xiayi;
        // Entry 0 itself is quiet; the piece that a replaced dress brings has its own sparkle.
        size_t sparkles;
    };
    // The rows are filled by position: list, three numbers before, three after, four picture
    // lists, sparkles. In "top over a dress" the look 3, 0, 0 becomes 0, 1, 1: entry 0 stands for
    // top 1, the dress goes, and bottom 1 comes with it and gives the one sparkle. In "top over a
    // top" the look 0, 4, 2 becomes 0, 1, 2, so the bottom stays and nothing sparkles.
    const Case cases[] = {
        // The dress list has no entry that removes the dress: entry 0 is dress 1, with its back piece.
        {"dress over top and bottom",
         DRESS_LIST_YIFU,
         0,
         2,
         3,
         1,
         0,
         0,
         {worn("pd_lianyi", 1)},
         {worn("pd_lianyi", 1)},
         {},
         {},
         0},
        {"top over a dress",
         DRESS_LIST_SHANGYI,
         3,
         0,
         0,
         0,
         1,
         1,
         {},
         {},
         {worn("pd_shangyi", 1)},
         {worn("pd_xiayi", 1)},
         1},
        {"bottom over a dress",
         DRESS_LIST_XIAYI,
         5,
         0,
         0,
         0,
         1,
         1,
         {},
         {},
         {worn("pd_shangyi", 1)},
         {worn("pd_xiayi", 1)},
         1},
        {"top over a top",
         DRESS_LIST_SHANGYI,
         0,
         4,
         2,
         0,
         1,
         2,
         {},
         {},
         {worn("pd_shangyi", 1)},
         {worn("pd_xiayi", 2)},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KivoData* data = KivoData::getInstance();
        // The numbers must be stored before open(), which draws the girl from them. Setting all
        // three also removes what the previous row left behind.
        data->setYiFu(c.yiFu);
        data->setShangYi(c.shangYi);
        data->setXiaYi(c.xiaYi);
        ASSERT_NE(open(), nullptr);
        m_audio->clear();
        entry(c.list, 0)->onClick();
        EXPECT_EQ(data->getYiFu(), c.wantYiFu);
        EXPECT_EQ(data->getShangYi(), c.wantShangYi);
        EXPECT_EQ(data->getXiaYi(), c.wantXiaYi);
        EXPECT_EQ(shown("lianyi"), c.lianyi);
        EXPECT_EQ(shown("yifu_hou"), c.yifuHou);
        EXPECT_EQ(shown("shangyi"), c.shangyi);
        EXPECT_EQ(shown("xiayi"), c.xiayi);
        // Sparkle bursts are children of this layer too, so the loop looks at picture names
        // instead of expecting the layer to be empty.
        for (const auto& effect : KivoEffectLayer::getInstance()->getChildren())
            EXPECT_EQ(effect->getPictureName().find("pd_ui"), std::string::npos) << "entry 0 never flies";
        EXPECT_EQ(sparkles(), c.sparkles);
    }
}

// Covers the five accessory lists, where entry 0 stands for number 0. In the clothing lists entry
// 0 stands for number 1, so accessories can be taken off this way and clothes cannot.
TEST_F(DressViewTest, AccessoryEntryZeroTakesItOffAndShowsPictureZero) {
    struct Case {
        int list;
        const char* piece;
        // Pointers to the getter and setter of KivoData let one loop body serve five different
        // choices.
        int (KivoData::*value)() const;
        void (KivoData::*setValue)(int);
    };
    const Case cases[] = {
        {DRESS_LIST_WAZI, "wazi", &KivoData::getWaZi, &KivoData::setWaZi},
        {DRESS_LIST_XIANGLIAN, "xianglian", &KivoData::getXiangLian, &KivoData::setXiangLian},
        {DRESS_LIST_ERHUAN, "erhuan", &KivoData::getErHuan, &KivoData::setErHuan},
        {DRESS_LIST_SHOUCHI, "shouchi", &KivoData::getShouChi, &KivoData::setShouChi},
        {DRESS_LIST_TOUSHI, "toushi", &KivoData::getTouShi, &KivoData::setTouShi},
    };
    KivoData* data = KivoData::getInstance();
    // All five accessories are set to 4 before the screen opens, so each tap has something to take
    // off.
    for (const Case& c : cases) (data->*c.setValue)(4);
    ASSERT_NE(open(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        const std::string prefix = std::string("pd_") + c.piece;
        EXPECT_EQ(shown(c.piece), std::vector<std::string>{worn(prefix, 4)});
        entry(c.list, 0)->onClick();
        EXPECT_EQ((data->*c.value)(), 0);
        EXPECT_EQ(shown(c.piece), std::vector<std::string>{worn(prefix, 0)});
    }
    // The sounds are not cleared inside the loop, so this one count covers all five taps.
    EXPECT_EQ(sparkles(), 0u);
}

// Follows one tap in two stages. The tap stores the number and starts a flight; the landing
// changes the pictures and applies the rule that a top replaces a dress.
TEST_F(DressViewTest, ATappedEntryFliesFromTheStripAndLandsUnderTheRules) {
    ASSERT_NE(open(), nullptr);
    test().tap("4_zhuangban_ui/tool/tool1/shangyi");
    DressListView* list = dress()->getListView();
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->getIcons().size(), 11u);
    advance(1.0);
    // Entry 3 of the tops is not locked.
    KivoListIconView* icon = list->getIcons().at(3).get();
    ASSERT_FALSE(icon->getIsLock());
    // The icon's position is relative to its parent, so the parent converts it for the tap. It is
    // read right before the tap, after the strip had a second to run, because a point taken
    // earlier could miss a moving icon.
    const engine::Vec2 at = icon->getParent()->convertToWorldSpace(icon->getPosition());
    test().tap(at.x, at.y);
    KivoData* data = KivoData::getInstance();
    EXPECT_EQ(data->getShangYi(), 3) << "stored at the tap";
    EXPECT_EQ(shown("lianyi"), std::vector<std::string>{worn("pd_lianyi", 3)}) << "still flying";
    ASSERT_EQ(KivoEffectLayer::getInstance()->getChildrenCount(), 1u);
    EXPECT_EQ(KivoEffectLayer::getInstance()->getChildren().front()->getPictureName(), icon->getFileName());
    // The extra 0.05 s carries the clock safely past the landing, so the checks do not depend on
    // the exact frame.
    advance(SaveFaceView::kFlightSeconds + 0.05);
    EXPECT_EQ(shown("shangyi"), std::vector<std::string>{worn("pd_shangyi", 3)});
    EXPECT_EQ(shown("xiayi"), std::vector<std::string>{worn("pd_xiayi", 1)});
    EXPECT_TRUE(shown("lianyi").empty());
    EXPECT_EQ(data->getYiFu(), 0);
    EXPECT_EQ(data->getXiaYi(), 1);
    // Entry 3 sparkles itself, unlike entry 0, so the count is 2 here where the same change
    // through entry 0 gives 1.
    EXPECT_EQ(sparkles(), 2u) << "the top and the bottom it brought";
}

TEST_F(DressViewTest, ShoesMoveTheThirdPageDownUntilUpBringsItBack) {
    ASSERT_NE(open(), nullptr);
    DressToolView* tray = DressToolView::DressToolViewInstance.get();
    ASSERT_NE(tray, nullptr);
    engine::Node* third = test().get("4_zhuangban_ui/tool/tool3");
    engine::Node* up = test().get("4_zhuangban_ui/up");
    EXPECT_EQ(up->getScaleX(), 0.0f);
    // Calls the tray's handler directly. The node must be set first, because the handler gets a
    // null argument and can learn the tool only from the node.
    auto click = [&](const char* path) {
        tray->setClickNode(test().get(path));
        tray->onToolClick(nullptr);
    };
    click("4_zhuangban_ui/tool/tool3/xie");
    advance(0.3);
    // A second choice of the shoes 0.3 s later must neither send the page further down nor bring
    // it back: the position checked below is the plain down position.
    click("4_zhuangban_ui/tool/tool3/xie");
    advance(0.6);
    EXPECT_EQ(third->getPosition(),
              (engine::Vec2{DressToolView::kThirdPageX, DressToolView::kThirdPageDownY}));
    EXPECT_FALSE(tray->getPageDots()->isVisible());
    EXPECT_EQ(dress()->getListView()->getIcons().size(), 9u) << "the shoes";
    // "up" pulses between 1 and 1.1.
    float least = 2.0f, most = 0.0f;
    // Sixty frames are one second. The start values 2 and 0 lie outside the range of the pulse, so
    // the first sample replaces both. The tolerance of 0.02 allows for a turning point that falls
    // between two frames.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        least = std::min(least, up->getScaleX());
        most = std::max(most, up->getScaleX());
    }
    EXPECT_NEAR(least, 1.0f, 0.02f);
    EXPECT_NEAR(most, 1.1f, 0.02f);

    click("4_zhuangban_ui/up");
    // The button vanishes at the click, before the page has moved. The same check at the end shows
    // that the pulse has stopped as well and does not bring it back.
    EXPECT_EQ(up->getScaleX(), 0.0f);
    // Two samples enclose the return of the page: at 0.25 s the dots are still hidden, and by 0.55
    // s the page stands at height 0 with its dots visible.
    advance(0.25);
    EXPECT_FALSE(tray->getPageDots()->isVisible()) << "the dots come back with the page";
    advance(0.3);
    EXPECT_EQ(third->getPosition(), (engine::Vec2{DressToolView::kThirdPageX, 0.0f}));
    EXPECT_TRUE(tray->getPageDots()->isVisible());
    EXPECT_EQ(up->getScaleX(), 0.0f);
}

TEST_F(DressViewTest, DressUpAndShowWearTheMadeUpFaceOnlyWhenThereIsOne) {
    for (CURRENTSCENE scene : {SCENE_DRESS, SCENE_SHOW}) {
        SCOPED_TRACE(scene);
        // Removes the snapshot that the previous round stored, so that the show screen also starts
        // without one.
        KivoData::getInstance()->setSaveFace(nullptr);
        open(scene);
        ASSERT_NE(view(), nullptr);
        engine::Node* face = view()->findTarget("girl/face");
        ASSERT_EQ(face->getChildrenCount(), 1u);
        EXPECT_EQ(face->getChildren().front()->getName(), "lian") << "the layout's own face";

        std::shared_ptr<engine::RenderTexture> snapshot = engine::RenderTexture::create(340, 512);
        ASSERT_TRUE(snapshot);
        snapshot->setContentSize({72, 82});
        KivoData::getInstance()->setSaveFace(snapshot);
        open(scene);
        // The node is looked up again because the screen was opened anew, and the earlier pointer
        // belongs to the view before it.
        face = view()->findTarget("girl/face");
        ASSERT_EQ(face->getChildrenCount(), 1u);
        // Compares addresses: the stored snapshot itself hangs on the face, not a copy of it.
        EXPECT_EQ(face->getChildren().front().get(), snapshot.get()) << "the made-up face";
        // The snapshot is in window pixels at half the design size, so 1 / 0.5 gives the scale of
        // 2.
        EXPECT_FLOAT_EQ(snapshot->getScaleX(), 2.0f);
    }
}

TEST_F(DressViewTest, ShowWearsTheOutfitOfDressUp) {
    KivoData* data = KivoData::getInstance();
    // Dress 0 is what lets top 5 and bottom 6 stay on; with a dress number above 0 they would
    // exclude each other.
    data->setYiFu(0);
    data->setShangYi(5);
    data->setXiaYi(6);
    data->setTouFa(7);
    data->setShouChi(2);
    // The result is ignored, because open() looks for a DressView. The cast below checks the
    // arrival instead.
    open(SCENE_SHOW);
    ASSERT_NE(dynamic_cast<ShowView*>(view()), nullptr);
    EXPECT_TRUE(shown("lianyi").empty());
    EXPECT_EQ(shown("shangyi"), std::vector<std::string>{worn("pd_shangyi", 5)});
    EXPECT_EQ(shown("xiayi"), std::vector<std::string>{worn("pd_xiayi", 6)});
    EXPECT_EQ(shown("toufa_hou"), std::vector<std::string>{worn("pd_toufahou", 7)});
    EXPECT_EQ(shown("shouchi"), std::vector<std::string>{worn("pd_shouchi", 2)});
    EXPECT_FALSE(TrophyManager::getInstance()->getTrophy(DressView::kTrophy).open) << "only dress-up wins it";
}

TEST_F(DressViewTest, TheGirlClosesHerEyesForATenthOfASecondEveryTwoSeconds) {
    ASSERT_NE(open(), nullptr);
    engine::Node* eyes = view()->findTarget("girl/biyan");
    ASSERT_NE(eyes, nullptr);
    std::vector<int> closedAt;
    for (int frame = 1; frame <= 260; ++frame) {
        frames(1);
        if (eyes->isVisible()) closedAt.push_back(frame);
    }
    // Closed from 2.0 s to 2.1 s, and again 2.1 s later.
    const std::vector<int> want = {120, 121, 122, 123, 124, 125, 246, 247, 248, 249, 250, 251};
    EXPECT_EQ(closedAt, want);
}

}  // namespace
}  // namespace kivo::test
