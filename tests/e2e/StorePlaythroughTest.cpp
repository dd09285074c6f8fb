/*
 * Checks how locked items are opened, with a video from the host or with coins, on a tool tray and
 * on a list. Each test puts its own fixture view on the main layer over an empty step screen, sets
 * the coin balance in KivoData, and then drives badge, offer and notices through scripted taps.
 * Which offer a badge makes depends on whether the host has a video ready at that moment, so the
 * time passed since launch and the order of the unlocks matter.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scene/Sprite.h"
#include "game/core/KivoMainLayer.h"
#include "game/core/KivoScreenManager.h"
#include "game/state/KivoData.h"
#include "game/store/KivoLockManager.h"
#include "game/store/LockView.h"
#include "game/ui/ToolView.h"
#include "tests/e2e/PlaythroughFixture.h"
#include "tests/game/ui/FixtureLayout.h"
#include "tests/game/ui/FixtureViews.h"

namespace kivo::test {
namespace {

class StorePlaythrough : public Playthrough {
protected:
    // A screen of its own with the fixture tray: its locked tools wear their badges.
    void showShelf() {
        KivoScreenManager::getInstance()->changeScene(SCENE_STEP_WITHOUT_VIEW, false);
        auto tray = ToolView::create();
        auto ui = loadFixtureLayout("store_tray.json");
        // A fatal assertion leaves by a plain return, which is why this helper has to return void.
        ASSERT_TRUE(tray && ui);
        // The view gets just a raw pointer here; the shared pointer is handed over by the addChild
        // below.
        tray->setUINode(ui.get());
        tray->addChild(ui);
        engine::Node* tools = ui->getChildByName("tool")->getChildByName("tool1");
        // The badges go into the tools and not into the list being walked, so the loop may add
        // them as it goes.
        for (const auto& tool : tools->getChildren()) {
            if (!KivoLockManager::getInstance()->getNodeIsLock(tool.get())) continue;
            auto badge = LockView::create();
            badge->addLockPng();
            const engine::Size size = tool->getContentSize();
            // Half the width across and 40% of the height up, in the tool's own space: a tool of
            // 100 by 50 would get its badge at (50, 20).
            badge->setPosition(size.width * 0.5f, size.height * 0.4f);
            tool->addChild(badge);
        }
        KivoMainLayer::getInstance()->addChild(tray);
    }
};

TEST_F(StorePlaythrough, LockedToolsOpenByVideoAndByCoins) {
    launch();
    ASSERT_TRUE(play(kLaunchToMap));
    showShelf();
    // Four is below the price of ten, so the coin path has to end in the refusal first.
    KivoData::getInstance()->setCoinNum(4);

    ASSERT_TRUE(play(R"(
        # The host has had a video ready since shortly after launch: the badges show it.
        expect shelf/tool/tool1/ximiannai2[2]/lock_ad_buy/lock picture lock_ad.png
        expect shelf/tool/tool1/ximiannai2[1]/lock_ad_buy count 0
        tap shelf/tool/tool1/ximiannai2[2]
        expect host/video count 1
        expect video_loading count 1
        # The host's notification reaches the game in the next frame: the wait ring is still up.
        host video-close
        shot video_closed.png
        wait 0.25
        expect video_loading count 0
        expect shelf/tool/tool1/ximiannai2[2]/lock_ad_buy count 0
        # The video was used up: 0.2 s after the unlock the other badge offers coins.
        expect shelf/tool/tool1/shuangfushui2[2]/lock_ad_buy/lock picture lock_ad.png
        wait 0.2
        expect shelf/tool/tool1/shuangfushui2[2]/lock_ad_buy/lock picture lock_coin.png

        # Four coins of ten: the offer, then the notice that they do not suffice.
        tap shelf/tool/tool1/shuangfushui2[2]
        expect host/video count 0
        expect buy/buy/num text 4
        expect buy/buy/max text 10
        shot offer.png
        tap buy/buy/buy
        expect buy count 0
        expect buyfail/minigame count 1
        shot fail.png
        tap buyfail/close
        expect buyfail count 0
        expect shelf/tool/tool1/shuangfushui2[2]/lock_ad_buy count 1
    )"));
    // Neither the unlock by video nor the refused purchase may cost coins.
    EXPECT_EQ(KivoData::getInstance()->getCoinNum(), 4);

    // Enough for one purchase this time: 12 - 10 leaves 2.
    KivoData::getInstance()->setCoinNum(12);
    ASSERT_TRUE(play(R"(
        tap shelf/tool/tool1/shuangfushui2[2]
        expect buy/buy/num text 12
        tap buy/buy/buy
        expect buyconfim/yes count 1
        shot confirm.png
        tap buyconfim/yes
        expect buyconfim count 0
        expect shelf/tool/tool1/shuangfushui2[2]/lock_ad_buy count 0
        wait 0.4
        shot opened.png
    )"));
    EXPECT_EQ(KivoData::getInstance()->getCoinNum(), 2);
    // The new balance must have reached the saved settings too, not just the running game. The
    // default of -1 tells a missing key from a real balance.
    EXPECT_EQ(session().app().settings().getIntegerForKey("coin", -1), 2);
}

// The ui fixtures' list, whose item 2 is locked: a tap on it offers the unlock for coins (the host
// has no video ready before 3 s after launch), and it never comes out of the strip.
TEST_F(StorePlaythrough, ALockedIconOfAListOpensTheCoinOffer) {
    launch();
    // Straight from launch, without the walk to the map, so that the script still runs in the time
    // before a video is ready.
    KivoScreenManager::getInstance()->changeScene(SCENE_STEP_WITHOUT_VIEW, false);
    auto list = FixtureList::create(LIST_VERTICAL);
    ASSERT_TRUE(list);
    list->setName("fixture_list");
    list->setPosition(240, 60);
    // Icons count from 0, so icon 1 is the list's locked item 2. The names are what the script's
    // paths look up.
    list->icon(1)->setName("locked_icon");
    list->icon(0)->setName("free_icon");
    KivoMainLayer::getInstance()->addChild(list);
    KivoData::getInstance()->setCoinNum(3);

    // The waits add up to 1.5 s, half of the 3 s before which no video is ready, so the badge
    // stays on coins throughout.
    ASSERT_TRUE(play(R"(
        wait 1.2
        expect locked_icon/lock_ad_buy/lock picture lock_coin.png
        expect free_icon/lock_ad_buy count 0
        # Pulled sideways out of the strip, it stays in.
        down locked_icon
        move 200 380
        move 120 380
        expect drop_view count 0
        up 120 380
        expect buy count 0
        wait 0.3
        tap locked_icon
        expect buy/buy/num text 3
        expect host/video count 0
        shot list-offer.png
        tap buy/buy/close
        expect buy count 0
        expect locked_icon/lock_ad_buy count 1
    )"));
    // Neither the drag nor the tap may count as a click on the icon: the lock takes the tap and
    // opens the offer instead.
    EXPECT_EQ(list->icon(1)->clicks, 0);
    EXPECT_TRUE(std::filesystem::exists(dir() + "/shots/list-offer.png"));
}

}  // namespace
}  // namespace kivo::test
