/*
 * Plays with an icon list as a finger would: taps, scrolls and sideways pulls on a strip of eight
 * icons, checking which icon is chosen, what scrolls and what comes loose. The window has the
 * design size, so layout units and touch points agree and cell centres can be written down as
 * constants. Those constants hold while the strip rests at its minimum offset, where a column
 * stands after its opening run. Tests that scroll the shared list and go on touching it must put
 * it back there first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "game/core/KivoMainLayer.h"
#include "game/core/KivoScreenManager.h"
#include "game/host/KivoSDKManager.h"
#include "game/store/KivoLockManager.h"
#include "game/store/LockView.h"
#include "game/ui/KivoListIconView.h"
#include "game/ui/KivoListView.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ui/FixtureViews.h"

namespace kivo::test {
namespace {

// Cell centres of the vertical list (window = design size, scale 1): x 100; the strip's top is at 900.
constexpr float kX = 100.0f;
// Counted down from 900: three cells of 153.6 have centres at 900 - 76.8 = 823.2, then 669.6 and
// 516; the fourth, 100 high, starts at 439.2 and has its centre at 389.2.
constexpr float kCellY[] = {823.2f, 669.6f, 516.0f, 389.2f};

class KivoListViewTest : public GameFixture {
protected:
    KivoListViewTest() : GameFixture({680, 1024}) {}
    void SetUp() override {
        GameFixture::SetUp();
        launch();
        KivoScreenManager::getInstance()->changeScene(SCENE_STEP_WITHOUT_VIEW, false);
        advance(1.2);
        m_list = addList(LIST_VERTICAL);
    }
    // Returns once the list has come to rest, so positions and offsets can be read at once. A list
    // added earlier stays on the layer unless the test removes it.
    std::shared_ptr<FixtureList> addList(LIST_DIRECTION direction) {
        auto list = FixtureList::create(direction);
        KivoMainLayer::getInstance()->addChild(list);
        advance(0.6);  // slid home, the strip passed by
        return list;
    }
    engine::Vec2 offset() const { return m_list->getTableView()->getContentOffset(); }
    // A chosen icon is recognised by its picture being tinted gray.
    bool grey(size_t i) const {
        return m_list->icon(i)->getChildByName("icon")->getColor() == engine::Color3B::GRAY;
    }

    std::shared_ptr<FixtureList> m_list;
};

TEST_F(KivoListViewTest, CellsAreAtLeastOneHundredAlongTheStrip) {
    struct Case {
        LIST_DIRECTION direction;
        size_t index;
        engine::Size size;
    };
    const Case cases[] = {
        {LIST_VERTICAL, 0, {140, 153.6f}},
        {LIST_VERTICAL, 3, {140, 100}},
        {LIST_HORIZONTAL, 0, {153.6f, 800}},
        {LIST_HORIZONTAL, 3, {100, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " #" << c.index);
        auto list = FixtureList::create(c.direction);
        // Asked of the list directly, without entering the scene. The strip's direction decides
        // which side comes from the picture: index 0 is 153.6 high in a column and 153.6 wide in a
        // row.
        engine::Size size = list->tableCellSizeForIndex(list->getTableView(), c.index);
        EXPECT_NEAR(size.width, c.size.width, 1e-3);
        EXPECT_NEAR(size.height, c.size.height, 1e-3);
    }
}

TEST_F(KivoListViewTest, TheStripPassesByOnceAndSlidesAwayToItsSide) {
    // Built before it entered: home is where the layout put it.
    EXPECT_EQ(m_list->getUINode()->getPosition(), (engine::Vec2{20, 0}));
    // This one has not entered, so its strip has not run and still shows the starting offset,
    // whereas m_list has finished.
    auto fresh = FixtureList::create(LIST_VERTICAL);
    EXPECT_EQ(fresh->getTableView()->getContentOffset(), fresh->getTableView()->maxContainerOffset())
        << "a column starts at its last icons";
    EXPECT_EQ(offset(), m_list->getTableView()->minContainerOffset()) << "and ends at its first";
    auto row = addList(LIST_HORIZONTAL);
    // A row ends at the opposite limit from a column.
    EXPECT_EQ(row->getTableView()->getContentOffset(), row->getTableView()->maxContainerOffset());
    row->removeFromParent();

    struct Case {
        const char* name;
        LIST_DIRECTION direction;
        int side;
        engine::Vec2 away;
    };
    // Side matters for a column alone: 1 moves it 160 left to x -140, while 0 and 2 move it 160
    // right to x 180. A row drops by 1024, the window's height.
    const Case cases[] = {
        {"column, side 1: left", LIST_VERTICAL, 1, {20 - 160, 0}},
        {"column, side 0: right", LIST_VERTICAL, 0, {20 + 160, 0}},
        {"column, side 2: right", LIST_VERTICAL, 2, {20 + 160, 0}},
        {"row: down whatever the side", LIST_HORIZONTAL, 1, {20, -1024}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = addList(c.direction);
        engine::Node* ui = list->getUINode();
        list->onListVisible(false, c.side);
        // 5 frames are 0.083 s, still inside the wait. The 31 further down bring the total to 36,
        // or 0.6 s, by which time the strip has arrived and the list is hidden.
        frames(5);
        EXPECT_EQ(ui->getPosition(), (engine::Vec2{20, 0})) << "waits 0.1 s";
        frames(31);
        EXPECT_NEAR(ui->getPositionX(), c.away.x, 1e-3);
        EXPECT_NEAR(ui->getPositionY(), c.away.y, 1e-3);
        EXPECT_FALSE(list->isVisible());
        // The list is visible from the moment of the call and slides back from where it went,
        // reaching home within half a second.
        list->onListVisible(true, 0);
        EXPECT_TRUE(list->isVisible());
        advance(0.5);
        EXPECT_EQ(ui->getPosition(), (engine::Vec2{20, 0}));
        list->removeFromParent();
    }
}

TEST_F(KivoListViewTest, ATapChoosesAnIconAndALockedOneIsNotChosen) {
    test().tap(kX, kCellY[0]);
    EXPECT_EQ(m_list->icon(0)->clicks, 1);
    EXPECT_TRUE(grey(0));
    EXPECT_FALSE(grey(3));
    test().tap(kX, kCellY[3]);
    EXPECT_EQ(m_list->icon(3)->clicks, 1);
    EXPECT_FALSE(grey(0)) << "one icon chosen at a time";
    EXPECT_TRUE(grey(3));

    ASSERT_TRUE(m_list->icon(1)->getIsLock()) << "even numbers of this list are locked";
    test().tap(kX, kCellY[1]);
    EXPECT_EQ(m_list->icon(1)->clicks, 0);
    EXPECT_FALSE(grey(1));
    // The refused tap leaves the earlier choice standing.
    EXPECT_TRUE(grey(3));
    // It offers its unlock for coins instead.
    EXPECT_NE(test().find("buy/buy/close"), nullptr);
}

TEST_F(KivoListViewTest, IconsComeOutAcrossTheStripUnlessNegativeOrLocked) {
    struct Case {
        const char* name;
        size_t index;
        float dx;
        bool droppable;
        bool out;
    };
    // An icon comes out when the finger is more than 60 from where it went down, in either
    // direction: 61 does and 60 does not. The other rows go well past that and are held back by
    // the list's setting, the lock or the negative number.
    const Case cases[] = {
        {"right by 61", 0, 61, true, true}, {"left by 61", 0, -61, true, true},
        {"by 60", 0, 60, true, false},      {"a list that keeps its icons", 0, 100, false, false},
        {"locked", 1, 100, true, false},    {"a negative number", 2, 100, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_list->setIsDroped(c.droppable);
        FixtureIcon* icon = m_list->icon(c.index);
        // Rows share the list and its icons, so clicks are compared with the count before the
        // gesture.
        const int clicks = icon->clicks;
        const engine::Vec2 before = offset();
        test().down(kX, kCellY[c.index]);
        test().move(kX + c.dx, kCellY[c.index]);
        EXPECT_EQ(m_list->getIsDragging(), c.out);
        EXPECT_EQ(m_list->getDropingView() != nullptr, c.out);
        EXPECT_EQ(icon->isVisible(), !c.out);
        // The second move goes along the strip: an icon that is out follows the finger, and
        // otherwise the strip takes the move as a scroll.
        test().move(kX + c.dx, kCellY[c.index] - 150);
        if (c.out) {
            EXPECT_EQ(offset(), before) << "an icon on its way out scrolls nothing";
            EXPECT_NEAR(m_list->getDropingView()->getPositionY(), kCellY[c.index] - 150, 1e-3);
        }
        test().up(kX + c.dx, kCellY[c.index] - 150);
        // For the rows that stayed in, the 150 travelled along the strip make the gesture a
        // scroll, so its release chooses nothing.
        EXPECT_EQ(icon->clicks, clicks + (c.out ? 1 : 0)) << "a released icon is chosen";
        if (c.out) {
            EXPECT_FALSE(m_list->getDropingView()->isVisible());
        }
        advance(0.3);
        EXPECT_TRUE(icon->isVisible()) << "flown back";
        EXPECT_EQ(m_list->getDropingView(), nullptr);
        // Undoes the scrolling of rows that stayed in; without this the cell centres in kCellY
        // would miss in the next row.
        m_list->getTableView()->setContentOffset(m_list->getTableView()->minContainerOffset());
    }
}

TEST_F(KivoListViewTest, AShortSidewaysWiggleKeepsScrolling) {
    const engine::Vec2 before = offset();
    test().down(kX, kCellY[0]);
    test().move(kX + 40, kCellY[0]);
    // The two moves are 80 apart, yet each lies 40 from where the finger went down. Staying in
    // shows that the distance is measured from the start and not summed up.
    test().move(kX - 40, kCellY[0] + 100);
    EXPECT_FALSE(m_list->getIsDragging());
    EXPECT_NEAR(offset().y, before.y + 100, 1e-3);
    test().up(kX - 40, kCellY[0] + 100);
    EXPECT_EQ(m_list->icon(0)->clicks, 0) << "a scroll is no tap";
}

TEST_F(KivoListViewTest, AnIconScrollingIntoViewShowsTheBadgeForTheVideoAvailabilityNow) {
    // A row 140 wide shows only its first icon; the locked second one passed by at the start.
    m_list->removeFromParent();
    m_list = addList(LIST_HORIZONTAL);
    // Gives "none" if the badge or its picture is missing, so a failed comparison prints a
    // readable value instead of following a null pointer.
    auto badgePicture = [&] {
        engine::Node* badge = m_list->icon(1)->getChildByName(KivoLockManager::kBadgeName);
        engine::Node* picture = badge ? badge->getChildByName(LockView::kPictureName) : nullptr;
        return picture ? picture->getPictureName() : std::string("none");
    };
    EXPECT_EQ(badgePicture(), LockView::kCoinPicture);
    // The table has no cell for an icon out of view; the checks before and after the scroll depend
    // on this.
    ASSERT_EQ(m_list->getTableView()->cellAtIndex(1), nullptr);
    KivoSDKManager::getInstance()->onRewardVideoSuccess();
    advance(0.3);
    EXPECT_EQ(badgePicture(), LockView::kCoinPicture) << "off screen, no refresh reached it";
    // The visible 140 now run from 160 to 300 along the strip, inside the second cell, which spans
    // 153.6 to 307.2. Its badge is brought up to date as the cell appears.
    m_list->getTableView()->setContentOffset({-160, 0});
    ASSERT_NE(m_list->getTableView()->cellAtIndex(1), nullptr);
    EXPECT_EQ(badgePicture(), LockView::kVideoPicture);
}

}  // namespace
}  // namespace kivo::test
