#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/scene/Sprite.h"
#include "game/core/KivoMainLayer.h"
#include "game/core/KivoScreenManager.h"
#include "tests/e2e/PlaythroughFixture.h"
#include "tests/game/ui/FixtureViews.h"

namespace kivo::test {
namespace {

using FixtureScreenPlaythrough = Playthrough;

// The tray and the list of the ui fixtures on a screen of their own, played by a script: the tray
// pages under a swipe, an icon comes out of the list, the list slides away and back, and a locked
// icon offers its unlock.
TEST_F(FixtureScreenPlaythrough, ATrayThatPagesAndAListThatSlides) {
    launch();
    // A screen without a view of its own; the fixtures take the main layer.
    KivoScreenManager::getInstance()->changeScene(SCENE_STEP_WITHOUT_VIEW, false);
    ASSERT_TRUE(play("wait 1.2"));
    auto backdrop = engine::Sprite::create("demo/background.png");
    ASSERT_TRUE(backdrop);
    backdrop->setAnchorPoint({0, 0});
    backdrop->setScale(0.5f);
    KivoMainLayer::getInstance()->addChild(backdrop);
    auto tray = FixtureTray::create();
    KivoMainLayer::getInstance()->addChild(tray);
    auto list = FixtureList::create(LIST_VERTICAL);
    list->setName("fixture_list");
    // Right of the window (340 x 512, small scale 0.5), above the tray.
    list->setPosition(240, 60);
    KivoMainLayer::getInstance()->addChild(list);

    // Tool boxes are [x, y, w, h] in the window: page 1 shows its brush at x 15..75.
    ASSERT_TRUE(play(R"(
        wait 0.6
        expect tool1/shuazi box 15,25,60,60
        expect tool2/mianmo box 385,25,60,60
        shot tray-page1.png
        # A swipe to the left by 100 (more than a seventh of 340) turns to page 2.
        drag tool1/he_guan tool1/shuazi 0.3
        wait 0.3
        expect tool2/mianmo box 45,25,60,60
        shot tray-page2.png
        drag 75 55 10 55 0.3
        wait 0.3
        expect tool3/yanshuang box 45,25,60,60
        # The last page: a further swipe left snaps back.
        drag 75 55 10 55 0.3
        wait 0.3
        expect tool3/yanshuang box 45,25,60,60
        shot tray-page3.png
        # The first icon of the list (its cell centre) comes out sideways and goes back.
        down 290 471.6
        move 270 471.6
        move 200 400
        expect drop_view count 1
        shot list-icon-out.png
        up 200 400
        wait 0.3
        expect drop_view count 0
    )"));
    EXPECT_EQ(list->icon(0)->clicks, 1);
    EXPECT_EQ(tray->getCurrentPage(), 3);

    list->onListVisible(false, 0);
    ASSERT_TRUE(play(R"(
        wait 0.15
        shot list-sliding.png
        wait 0.55
        expect fixture_list visible false
        shot list-away.png
    )"));
    list->onListVisible(true, 0);
    ASSERT_TRUE(play(R"(
        expect fixture_list visible true
        wait 0.5
        shot list-back.png
        # The second icon is locked. The host has a video ready: a tap plays it, and once it
        # closes the icon opens.
        tap 290 394.8
        expect video_loading count 1
        expect host/video count 1
        host video-close
        wait 0.3
        expect video_loading count 0
        tap 290 394.8
        # That used the video up: the next locked icon is offered for coins.
        tap 290 198.88
        expect buy/buy/close count 1
        shot coin-offer.png
        tap buy/buy/close
        expect buy/buy/close count 0
    )"));
    EXPECT_FALSE(list->icon(1)->getIsLock());
    EXPECT_EQ(list->icon(1)->clicks, 1);
    EXPECT_TRUE(list->icon(4)->getIsLock());
    EXPECT_EQ(list->icon(4)->clicks, 0);
    for (const char* shot : {"tray-page1.png", "tray-page2.png", "tray-page3.png", "list-icon-out.png",
                             "list-sliding.png", "list-away.png", "list-back.png", "coin-offer.png"}) {
        EXPECT_TRUE(std::filesystem::exists(dir() + "/shots/" + shot)) << shot;
    }
}

}  // namespace
}  // namespace kivo::test
