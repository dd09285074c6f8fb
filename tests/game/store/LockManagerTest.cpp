/*
 * Checks which items the lock manager holds locked and how the badges on them follow that state. A
 * lock is found by an item's name and number, so a second node with the same pair gives the same
 * answer, and opening one opens both for the rest of the run. Icons get their badge from the
 * fixture's addIcon, while tools are given one by hand where a test needs it. A badge's picture
 * depends on whether a video is ready, and a change of that reaches the badges after a short wait.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "game/state/KivoData.h"
#include "game/store/BuyView.h"
#include "game/store/LockView.h"
#include "game/store/VideoLoadingView.h"
#include "tests/game/store/StoreFixture.h"

namespace kivo::test {
namespace {

class LockManagerTest : public StoreFixture {
protected:
    static std::string badgePicture(engine::Node* item) {
        // Either lookup may find nothing, since an open item has no badge, so both steps guard
        // against null.
        engine::Node* badge = item->getChildByName(KivoLockManager::kBadgeName);
        engine::Node* picture = badge ? badge->getChildByName(LockView::kPictureName) : nullptr;
        return picture ? picture->getPictureName() : "";
    }
};

TEST_F(LockManagerTest, EvenItemsOfTheListsAndFourCareToolsAreLocked) {
    struct Case {
        const char* name;
        int number;
        bool locked;
    };
    // The two scald lists lock 2, 4, 6 and 8, and the other lists tried here go on to 12, so scald
    // 10 and meimao 14 are open. Odd numbers, zero and negatives are open too. For the tools the
    // name and the number must both fit: ximiannai2 is locked with tag 2 but not with 1, and
    // ximiannai1 not even with 2. A name must match in full, so scald_shabu without its ending
    // finds no lock.
    const Case cases[] = {
        {"scald_shabu_icon", 2, true},       {"scald_shabu_icon", 8, true},
        {"scald_qiupai_icon", 4, true},      {"scald_shabu_icon", 1, false},
        {"scald_qiupai_icon", 3, false},     {"scald_shabu_icon", 10, false},
        {"scald_qiupai_icon", 0, false},     {"tongkong_icon", 2, true},
        {"kouhong_icon", 12, true},          {"dressup_xie_icon", 6, true},
        {"makeup_xianglian_icon", 10, true}, {"dressup_yifu_icon", 5, false},
        {"meimao_icon", 14, false},          {"dressup_wazi_icon", 13, false},
        {"tongkong_icon", -2, false},        {"ximiannai2", 2, true},
        {"shuangfushui3", 2, true},          {"ximiannai2", 1, false},
        {"shuangfushui2", 4, false},         {"ximiannai1", 2, false},
        {"scald_shabu", 2, false},           {"", 2, false},
    };
    KivoLockManager* locks = KivoLockManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.number));
        KivoListIconView* icon = addIcon(c.name, c.number);
        EXPECT_EQ(locks->getIconIsLock(icon), c.locked);
        EXPECT_EQ(icon->getIsLock(), c.locked);
        EXPECT_EQ(icon->getChildByName(KivoLockManager::kBadgeName) != nullptr, c.locked);
        // The tool gets the same name and number as the icon, so both ways of asking must agree.
        EXPECT_EQ(locks->getNodeIsLock(addTool(c.name, c.number)), c.locked);
    }
    // A null item is answered as not locked, so callers need no check of their own.
    EXPECT_FALSE(locks->getIconIsLock(nullptr));
    EXPECT_FALSE(locks->getNodeIsLock(nullptr));

    const std::vector<LOCK_TYPE>& table = locks->getLocks();
    // The total adds up from the parts: 2 scald lists with 4 numbers make 8, 21 further lists with
    // 6 numbers make 126, and 4 care tools bring it to 138.
    ASSERT_EQ(table.size(), 138u);
    EXPECT_EQ(table[0].name, "scald_shabu_icon");
    EXPECT_EQ(table[1].name, "scald_qiupai_icon");
    EXPECT_EQ(table[1].number, 2);
    EXPECT_EQ(table[8].name, "tongkong_icon");
    // The table goes through the list names for one number before moving to the next.
    // Tongkong_icon with 2 is at index 8, and 21 names later, at 29, it returns with 4. The tools
    // start at 8 + 126 = 134.
    EXPECT_EQ(table[8 + 21].name, "tongkong_icon");
    EXPECT_EQ(table[8 + 21].number, 4);
    EXPECT_EQ(table[134].name, "ximiannai2");
}

TEST_F(LockManagerTest, TheBadgeSitsBelowTheIconCentreShowingTheWayItOpens) {
    struct Case {
        const char* name;
        bool videoReady;
        std::string picture;
    };
    const Case cases[] = {{"coins", false, LockView::kCoinPicture}, {"video", true, LockView::kVideoPicture}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Readiness has to be set before the icon is added, because the badge takes its picture at
        // that moment.
        setVideoReady(c.videoReady);
        KivoListIconView* icon = addIcon("yanying_icon", 4);
        engine::Node* badge = icon->getChildByName(KivoLockManager::kBadgeName);
        ASSERT_NE(badge, nullptr);
        // The icon is 100 x 80, so its centre is (50, 40) and the badge sits 8 units under it.
        EXPECT_FLOAT_EQ(badge->getPositionX(), 50.0f);
        EXPECT_FLOAT_EQ(badge->getPositionY(), 32.0f);
        EXPECT_EQ(badgePicture(icon), c.picture);
    }
}

TEST_F(LockManagerTest, AnIconGivenASecondPictureKeepsOneBadgeAndOpensWithoutOneLeft) {
    KivoListIconView* icon = addIcon("dressup_toufa_icon", 2);
    // The fixture's addIcon has already applied the lock once, so this is the second call on the
    // same icon and must not stack another badge.
    KivoLockManager::getInstance()->addIconLock(icon);
    size_t badges = 0;
    for (const auto& child : icon->getChildren()) badges += child->getName() == KivoLockManager::kBadgeName;
    EXPECT_EQ(badges, 1u);

    KivoLockManager::getInstance()->removeIconLock(icon);
    EXPECT_EQ(icon->getChildByName(KivoLockManager::kBadgeName), nullptr);
    EXPECT_FALSE(icon->getIsLock());
    EXPECT_FALSE(KivoLockManager::getInstance()->getIconIsLock(icon));
    // Another list's item of the same number stays locked.
    EXPECT_TRUE(KivoLockManager::getInstance()->getIconIsLock(addIcon("makeup_toufa_icon", 2)));
}

TEST_F(LockManagerTest, BadgesAreListedOnlyWhileOnScreen) {
    KivoLockManager* locks = KivoLockManager::getInstance();
    KivoListIconView* first = addIcon("saihong_icon", 2);
    KivoListIconView* second = addIcon("saihong_icon", 4);
    ASSERT_EQ(locks->getLockViews().size(), 2u);
    // Badges are listed in the order in which they were added. Taking an icon off the shelf drops
    // its badge from the list without unlocking the item.
    EXPECT_EQ(locks->getLockViews()[0], first->getChildByName(KivoLockManager::kBadgeName));
    first->removeFromParent();
    ASSERT_EQ(locks->getLockViews().size(), 1u);
    EXPECT_EQ(locks->getLockViews()[0], second->getChildByName(KivoLockManager::kBadgeName));
    locks->removeIconLock(second);
    EXPECT_TRUE(locks->getLockViews().empty());
}

TEST_F(LockManagerTest, AReadyVideoRefreshesEveryBadge0Point2SecondsLater) {
    KivoListIconView* icon = addIcon("jiemao_icon", 2);
    engine::Node* tool = addTool("ximiannai3", 2);
    // The fixture's addTool adds no badge, so one is attached by hand. It is found later by its
    // badge name although no name is set here.
    auto badge = LockView::create();
    badge->addLockPng();
    tool->addChild(badge);
    EXPECT_EQ(badgePicture(tool), LockView::kCoinPicture);

    KivoSDKManager::getInstance()->onRewardVideoSuccess();
    // At 60 frames a second, 0.2 s is 12 frames: after 11 the old picture must still show, and the
    // twelfth changes it.
    frames(11);
    EXPECT_EQ(badgePicture(icon), LockView::kCoinPicture);
    frames(1);
    EXPECT_EQ(badgePicture(icon), LockView::kVideoPicture);
    EXPECT_EQ(badgePicture(tool), LockView::kVideoPicture);
}

TEST_F(LockManagerTest, AnOpenedItemIsLockedAgainAfterARestart) {
    KivoLockManager::getInstance()->removeIconLock(addIcon("meimao_icon", 6));
    // The second icon is a new node, so this shows that the opening is kept by name and number and
    // not in the first icon.
    EXPECT_FALSE(KivoLockManager::getInstance()->getIconIsLock(addIcon("meimao_icon", 6)));
    // The pointer belongs to the first run's tree and must not be used after the relaunch. With no
    // shelf, addIcon cannot be called either, which is why the next icon is built by hand and
    // asked about without being put on screen.
    m_shelf = nullptr;
    relaunch();
    launch();
    auto icon = KivoListIconView::create();
    icon->setIconName("meimao_icon");
    icon->setIconNum(6);
    EXPECT_TRUE(KivoLockManager::getInstance()->getIconIsLock(icon.get()));
    EXPECT_EQ(KivoLockManager::getInstance()->getLocks().size(), 138u);
}

}  // namespace
}  // namespace kivo::test
