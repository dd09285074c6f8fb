/*
 * Checks a progress bar through its public setters and through the pixels it puts on screen. The
 * pictures are written into the test app's writable folder first, because the bar is created from
 * a file path. The drawing test adds one bar to the running scene, changes its direction and
 * percentage case by case, and counts red pixels in a captured frame.
 */
#include "engine/scene/ProgressBar.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "tests/engine/widgets/TestPictures.h"
#include "tests/support/TestApp.h"

namespace {

using engine::ProgressBar;

TEST(ProgressBar, PercentageIsClampedToTheBar) {
    kivo::test::TestApp test;
    auto bar =
        ProgressBar::create(kivo::test::writePicture(test.writableDir(), "bar.png", 10, 4, {255, 0, 0, 255}));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercentage(), 100.0f);
    struct Case {
        float set;
        float got;
    };
    // The cases share one bar, so their order matters: NaN comes after 250, which leaves 100, and
    // a setter that merely ignored NaN would still read 100 and fail.
    const Case cases[] = {{-10, 0},   {0, 0},     {37.5f, 37.5f},
                          {100, 100}, {250, 100}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        bar->setPercentage(c.set);
        EXPECT_EQ(bar->getPercentage(), c.got);
    }
}

TEST(ProgressBar, ShowsThePictureUpToThePercentage) {
    // A 100 x 10 red bar centred at (100, 50) of a black 200 x 100 screen covers x 50..150.
    kivo::test::TestApp test({200, 100});
    auto bar = ProgressBar::create(
        kivo::test::writePicture(test.writableDir(), "bar.png", 100, 10, {255, 0, 0, 255}));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getContentSize(), engine::Size(100, 10));
    bar->setPosition(100, 50);
    test.scene()->addChild(bar);
    const engine::Color4B red{255, 0, 0, 255};
    struct Case {
        const char* name;
        float percent;
        ProgressBar::Direction direction;
        int redLeftHalf;   // red pixels in x 50..100 of the bar's middle row
        int redRightHalf;  // in x 100..150
    };
    const Case cases[] = {
        {"empty", 0, ProgressBar::Direction::LeftToRight, 0, 0},
        {"a quarter from the left", 25, ProgressBar::Direction::LeftToRight, 25, 0},
        {"half from the left", 50, ProgressBar::Direction::LeftToRight, 50, 0},
        {"full", 100, ProgressBar::Direction::LeftToRight, 50, 50},
        {"a quarter from the right", 25, ProgressBar::Direction::RightToLeft, 0, 25},
        {"three quarters from the right", 75, ProgressBar::Direction::RightToLeft, 25, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->setDirection(c.direction);
        bar->setPercentage(c.percent);
        engine::Image shot = test.capture();
        // Screen row 50 runs through the bar's middle. For 75 percent from the right the red part
        // is x 75..150, so 25 pixels fall in the left half and 50 in the right; one pixel of slack
        // allows for the edge.
        EXPECT_NEAR(kivo::test::countInRow(shot, 50, 50, 100, red), c.redLeftHalf, 1);
        EXPECT_NEAR(kivo::test::countInRow(shot, 50, 100, 150, red), c.redRightHalf, 1);
        // Nothing outside the bar.
        EXPECT_EQ(kivo::test::countInRow(shot, 50, 0, 49, red), 0);
        EXPECT_EQ(kivo::test::countInRow(shot, 50, 151, 200, red), 0);
    }
}

TEST(ProgressBar, AMissingPictureGivesNoBar) {
    kivo::test::TestApp test;
    EXPECT_EQ(ProgressBar::create(test.writableDir() + "/none.png"), nullptr);
}

}  // namespace
