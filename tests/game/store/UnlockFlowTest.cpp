/*
 * Follows a locked item from the click to its opening, along the two ways the lock manager offers.
 * Without a ready video the click opens an offer, whose buy button leads to a confirmation or,
 * with too few coins, to a refusal; coins are taken when the confirmation is accepted. With a
 * ready video the host is asked to show it, the item is remembered as the open lock, and it opens
 * 0.2 s after the video closes. The tests also cover items that leave the screen midway, since the
 * remembered item and the dialogs can outlast them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/ProgressBar.h"
#include "game/rewards/CollectionManager.h"
#include "game/state/KivoData.h"
#include "game/store/BuyConfimView.h"
#include "game/store/BuyFailView.h"
#include "game/store/BuyView.h"
#include "game/store/KivoCoinManager.h"
#include "game/store/LockView.h"
#include "game/store/VideoLoadingView.h"
#include "tests/game/store/StoreFixture.h"

namespace kivo::test {
namespace {

class UnlockFlowTest : public StoreFixture {
protected:
    static engine::Node* loadingView() {
        // The wait view is found by its name alone, so a view put on the layer by hand counts as
        // well.
        return KivoUiLayer::getInstance()->getChildByName(KivoLockManager::kVideoLoadingName);
    }

    static std::string badgePicture(engine::Node* item) {
        engine::Node* badge = item->getChildByName(KivoLockManager::kBadgeName);
        engine::Node* picture = badge ? badge->getChildByName(LockView::kPictureName) : nullptr;
        return picture ? picture->getPictureName() : "";
    }
};

TEST_F(UnlockFlowTest, CoinPurchaseByTheButtonsOfTheDialogs) {
    struct Case {
        const char* name;
        int coins;
        // A null answer means that the coins do not reach the price, and the refusal dialog is
        // expected instead.
        const char* answer;  // the confirmation's button, when it is shown
        int coinsAfter;
        bool opened;
    };
    const Case cases[] = {
        {"exactly the price", 10, "buyconfim/yes", 0, true},
        {"more than the price", 25, "buyconfim/yes", 15, true},
        {"declined", 10, "buyconfim/no", 10, false},
        {"one coin short", 9, nullptr, 9, false},
        {"no coins", 0, nullptr, 0, false},
    };
    // An opened item stays open, so each round takes the next even number, here 2 to 10.
    // Kouhong_icon is locked up to 12, so the table has room for one more case before the numbers
    // run out.
    int number = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KivoData::getInstance()->setCoinNum(c.coins);
        KivoListIconView* icon = addIcon("kouhong_icon", number);
        number += 2;
        // Chimes add up over the rounds, so the count is compared with the one before this
        // purchase.
        size_t chimesBefore = chimes();

        KivoLockManager::getInstance()->onClickIconLock(icon);
        ASSERT_NE(dialog<BuyView>(), nullptr);
        // The tap closes the offer whatever the coins, and the choice between confirmation and
        // refusal falls here. Ten coins are enough and nine are not.
        test().tap("buy/buy/buy");
        EXPECT_EQ(dialog<BuyView>(), nullptr);
        bool enough = c.answer != nullptr;
        EXPECT_EQ(dialog<BuyConfimView>() != nullptr, enough);
        EXPECT_EQ(dialog<BuyFailView>() != nullptr, !enough);
        test().tap(enough ? c.answer : "buyfail/close");
        EXPECT_EQ(dialog<BuyConfimView>(), nullptr);
        EXPECT_EQ(dialog<BuyFailView>(), nullptr);

        EXPECT_EQ(KivoData::getInstance()->getCoinNum(), c.coinsAfter);
        EXPECT_EQ(KivoLockManager::getInstance()->getIconIsLock(icon), !c.opened);
        EXPECT_EQ(icon->getIsLock(), !c.opened);
        EXPECT_EQ(icon->getChildByName(KivoLockManager::kBadgeName) == nullptr, c.opened);
        EXPECT_EQ(chimes() - chimesBefore, c.opened ? 1u : 0u);
        if (c.opened) {
            // The stored number of coins is read after a frame has passed, while the number held
            // in memory is checked straight away above.
            frames(1);
            EXPECT_EQ(storedCoins(), c.coinsAfter);
            // A burst from an earlier round may still be on the layer, so at least one is expected
            // and not exactly one.
            EXPECT_GE(bursts(), 1u);
        }
    }
}

TEST_F(UnlockFlowTest, TheOfferShowsTheCoinsOwnedAgainstThePrice) {
    struct Case {
        int coins;
        std::string num;
        float percent;
    };
    // The bar cannot show more than full.
    const Case cases[] = {{0, "0", 0.0f}, {4, "4", 40.0f}, {10, "10", 100.0f}, {35, "35", 100.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        KivoData::getInstance()->setCoinNum(c.coins);
        // A tool needs no badge to be offered, because its lock is looked up by name and tag. The
        // same pair can be used again each round since closing the offer leaves it locked.
        KivoLockManager::getInstance()->onClickNodeLock(addTool("shuangfushui2", 2));
        BuyView* offer = dialog<BuyView>();
        ASSERT_NE(offer, nullptr);
        EXPECT_EQ(offer->getCoinNum(), KivoLockManager::kUnlockPrice);
        EXPECT_EQ(test().get("buy/buy/num")->getTypeName(), std::string("Label"));
        EXPECT_EQ(static_cast<engine::Label*>(test().get("buy/buy/num"))->getString(), c.num);
        EXPECT_EQ(static_cast<engine::Label*>(test().get("buy/buy/max"))->getString(), "10");
        EXPECT_FLOAT_EQ(static_cast<engine::ProgressBar*>(test().get("buy/buy/progress"))->getPercentage(),
                        c.percent);
        test().tap("buy/buy/close");
        EXPECT_EQ(dialog<BuyView>(), nullptr);
    }
    // The 35 coins of the last case are untouched, so looking at an offer and closing it costs
    // nothing.
    EXPECT_EQ(KivoData::getInstance()->getCoinNum(), 35);
    EXPECT_TRUE(KivoLockManager::getInstance()->getNodeIsLock(addTool("shuangfushui2", 2)));
}

TEST_F(UnlockFlowTest, TheDialogsTakeEveryTouchAndTheMiniGameButtonsClose) {
    KivoData::getInstance()->setCoinNum(3);
    KivoLockManager::getInstance()->onClickIconLock(addIcon("tongkong_icon", 2));
    // A touch beside the buttons goes nowhere: not to the screen, not closing the dialog.
    test().tap(5, 5);
    EXPECT_NE(dialog<BuyView>(), nullptr);
    test().tap("buy/buy/minigame");
    EXPECT_EQ(dialog<BuyView>(), nullptr);
    EXPECT_EQ(dialog<BuyFailView>(), nullptr);

    // Three coins are below the price, so the buy button leads straight to the refusal. Another
    // number is used here, but the first item is still locked, as its offer was closed without a
    // purchase.
    KivoLockManager::getInstance()->onClickIconLock(addIcon("tongkong_icon", 4));
    test().tap("buy/buy/buy");
    ASSERT_NE(dialog<BuyFailView>(), nullptr);
    test().tap(5, 5);
    EXPECT_NE(dialog<BuyFailView>(), nullptr);
    test().tap("buyfail/minigame");
    EXPECT_EQ(dialog<BuyFailView>(), nullptr);
    EXPECT_EQ(KivoData::getInstance()->getCoinNum(), 3);
}

TEST_F(UnlockFlowTest, APurchaseIsHonouredWhenTheItemLeftTheScreenMeanwhile) {
    KivoData::getInstance()->setCoinNum(10);
    KivoListIconView* icon = addIcon("dressup_xiayi_icon", 8);
    KivoLockManager::getInstance()->onClickIconLock(icon);
    test().tap("buy/buy/buy");
    // The icon leaves while the confirmation is waiting, and its pointer is not used after this
    // line. The purchase must therefore work from the item's name and number.
    icon->removeFromParent();
    test().tap("buyconfim/yes");
    EXPECT_EQ(KivoData::getInstance()->getCoinNum(), 0);
    // The question is put to a fresh icon with the same name and number, which must come up open.
    // The price is taken and the chime played just as if the first icon were still there.
    EXPECT_FALSE(KivoLockManager::getInstance()->getIconIsLock(addIcon("dressup_xiayi_icon", 8)));
    EXPECT_EQ(chimes(), 1u);
}

TEST_F(UnlockFlowTest, AVideoOpensTheItemWhenItClosesAndRefreshesTheOtherBadges) {
    // This comes before the icons are added so that their badges start with the video picture,
    // which the later change to coins is measured against.
    setVideoReady(true);
    KivoData::getInstance()->setCoinNum(7);
    KivoListIconView* icon = addIcon("yanxian_icon", 10);
    KivoListIconView* other = addIcon("yanxian_icon", 12);
    EXPECT_EQ(badgePicture(other), LockView::kVideoPicture);

    KivoLockManager::getInstance()->onClickIconLock(icon);
    EXPECT_EQ(m_host.count("showRewardVideoJNI"), 1u);
    // The clicked item is remembered here until the video closes, and this is how the close finds
    // what to open.
    EXPECT_EQ(KivoData::getInstance()->getOpenLock(), icon);
    ASSERT_NE(loadingView(), nullptr);
    EXPECT_NE(dynamic_cast<VideoLoadingView*>(loadingView()), nullptr);
    EXPECT_EQ(dialog<BuyView>(), nullptr);

    // The host's notification arrives at the start of the next frame, which is the first 1/60 s.
    app().bridge().postNotification(kivo_host::kRewardVideoClose);
    // The first of these frames delivers the close and removes the wait view. The unlock is due
    // after 0.2 s, or 12 frames counting that one, so after 11 the icon must still be locked.
    frames(11);
    EXPECT_EQ(loadingView(), nullptr);
    EXPECT_TRUE(icon->getIsLock());
    frames(1);
    EXPECT_FALSE(icon->getIsLock());
    EXPECT_FALSE(KivoLockManager::getInstance()->getIconIsLock(icon));
    EXPECT_EQ(icon->getChildByName(KivoLockManager::kBadgeName), nullptr);
    EXPECT_EQ(KivoData::getInstance()->getOpenLock(), nullptr);
    EXPECT_EQ(chimes(), 1u);
    EXPECT_EQ(bursts(), 1u);
    // A video replaces the payment, so the 7 coins stay.
    EXPECT_EQ(KivoData::getInstance()->getCoinNum(), 7);

    // The video was used up: 0.2 s after the unlock the other badge offers coins.
    frames(11);
    EXPECT_EQ(storedCoins(), 7);
    EXPECT_EQ(badgePicture(other), LockView::kVideoPicture);
    frames(1);
    EXPECT_EQ(badgePicture(other), LockView::kCoinPicture);
}

TEST_F(UnlockFlowTest, AHostThatCannotShowTheVideoLeavesNoWaitRingAndTheItemOpens) {
    // With the host's handlers gone, the request for a video reaches nobody and no close will ever
    // be posted. The click itself must then lead to the unlock, or the player would be left with
    // the wait view on screen.
    app().bridge().unregisterAll();
    setVideoReady(true);
    KivoListIconView* icon = addIcon("makeup_erhuan_icon", 2);
    KivoLockManager::getInstance()->onClickIconLock(icon);
    EXPECT_EQ(loadingView(), nullptr);
    // The usual 0.2 s wait still applies, and the remembered item is cleared at its end.
    advance(0.2);
    EXPECT_FALSE(icon->getIsLock());
    EXPECT_EQ(KivoData::getInstance()->getOpenLock(), nullptr);
}

TEST_F(UnlockFlowTest, TheFirstUnlockEarnsACardAndLaterOnesNone) {
    CollectionManager* cards = CollectionManager::getInstance();
    // The open cards are counted over the whole collection, so a card given for any other reason
    // would show up too.
    auto openCards = [cards] {
        int n = 0;
        for (const CollectionEntry& card : cards->entries()) n += card.open;
        return n;
    };
    KivoData::getInstance()->setCoinNum(10);
    KivoLockManager::getInstance()->onClickIconLock(addIcon("dressup_erhuan_icon", 2));
    test().tap("buy/buy/buy");
    // Declining keeps the 10 coins, which then pay for the next item. It also shows that the card
    // depends on the unlock and not on the click or the offer.
    test().tap("buyconfim/no");
    EXPECT_EQ(openCards(), 0);
    EXPECT_FALSE(cards->getIsAchievementReached(CollectAchievement::FirstUnlock));

    KivoLockManager::getInstance()->onClickIconLock(addIcon("dressup_erhuan_icon", 4));
    test().tap("buy/buy/buy");
    test().tap("buyconfim/yes");
    EXPECT_EQ(openCards(), 1);
    EXPECT_TRUE(cards->getIsAchievementReached(CollectAchievement::FirstUnlock));
    EXPECT_EQ(cards->getNewOpenCollection(), 1);

    // The purchase used up the coins, so the third item is opened by video. This also shows that
    // the achievement is shared by both ways of unlocking and is not earned a second time.
    setVideoReady(true);
    KivoLockManager::getInstance()->onClickIconLock(addIcon("dressup_erhuan_icon", 6));
    // Calling the manager directly skips the host's notification, so the 0.2 s wait starts at once
    // and not in the next frame.
    KivoSDKManager::getInstance()->onRewardVideoClose();
    advance(0.2);
    EXPECT_FALSE(KivoLockManager::getInstance()->getIconIsLock(addIcon("dressup_erhuan_icon", 6)));
    EXPECT_EQ(openCards(), 1);
}

TEST_F(UnlockFlowTest, AToolOpensByVideoAsANode) {
    setVideoReady(true);
    engine::Node* tool = addTool("ximiannai3", 2);
    // Tools get no badge from the fixture, and without this one the check that it disappears would
    // pass for nothing.
    auto badge = LockView::create();
    badge->addLockPng();
    tool->addChild(badge);
    KivoLockManager::getInstance()->onClickNodeLock(tool);
    KivoSDKManager::getInstance()->onRewardVideoClose();
    advance(0.2);
    EXPECT_FALSE(KivoLockManager::getInstance()->getNodeIsLock(tool));
    EXPECT_EQ(tool->getChildByName(KivoLockManager::kBadgeName), nullptr);
    EXPECT_EQ(chimes(), 1u);
}

TEST_F(UnlockFlowTest, ClosingAVideoWithoutAPendingLockOnlyRemovesTheLoadingView) {
    // No item was clicked, so the wait view is put up by hand under the name the close looks for,
    // and no open lock is remembered.
    auto loading = VideoLoadingView::create();
    loading->setName(KivoLockManager::kVideoLoadingName);
    KivoUiLayer::getInstance()->addChild(loading);
    KivoListIconView* icon = addIcon("saihong_icon", 6);
    int pending = 0;
    // The action is stored until the next close, which runs it and drops it. The second close
    // below must therefore leave the count at 1.
    KivoLockManager::getInstance()->setPendingAction([&pending] { ++pending; });

    KivoSDKManager::getInstance()->onRewardVideoClose();
    EXPECT_EQ(loadingView(), nullptr);
    EXPECT_EQ(pending, 1);
    advance(1.0);
    KivoSDKManager::getInstance()->onRewardVideoClose();
    EXPECT_EQ(pending, 1);
    // The icon on the shelf was never clicked, so a close must not pick it as the item to open.
    EXPECT_TRUE(icon->getIsLock());
    EXPECT_EQ(KivoLockManager::getInstance()->getLocks().size(), 138u);
    EXPECT_EQ(chimes(), 0u);
    EXPECT_EQ(bursts(), 0u);
}

TEST_F(UnlockFlowTest, AnItemGoneBeforeTheVideoClosesIsSkippedAndOnlyItsPendingLockCleared) {
    struct Case {
        const char* name;
        double goneAfter;  // seconds after the close; negative: before it
    };
    const Case cases[] = {{"during the video", -1.0}, {"during the wait after it", 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setVideoReady(true);
        // Both rounds can use the same name and number because the first leaves the item locked.
        KivoListIconView* icon = addIcon("dressup_shouchi_icon", 4);
        KivoLockManager::getInstance()->onClickIconLock(icon);
        ASSERT_EQ(KivoData::getInstance()->getOpenLock(), icon);
        if (c.goneAfter < 0) icon->removeFromParent();
        app().bridge().postNotification(kivo_host::kRewardVideoClose);
        // One frame lets the notification arrive, so that the time in the case runs from the close
        // itself. Removing the icon 0.1 s later falls within the 0.2 s wait before the unlock.
        frames(1);
        if (c.goneAfter >= 0) {
            advance(c.goneAfter);
            icon->removeFromParent();
        }
        // A full second goes well past the wait, so an unlock that still came would be seen in the
        // checks below. The icon's pointer is not used again.
        advance(1.0);
        // The remembered item has to be cleared even though nothing was opened, or it would still
        // be pending when another video closes. The full table of 138 shows that the lock itself
        // was kept.
        EXPECT_EQ(KivoData::getInstance()->getOpenLock(), nullptr);
        EXPECT_EQ(loadingView(), nullptr);
        EXPECT_EQ(chimes(), 0u);
        EXPECT_EQ(bursts(), 0u);
        EXPECT_EQ(KivoLockManager::getInstance()->getLocks().size(), 138u);
    }
}

}  // namespace
}  // namespace kivo::test
