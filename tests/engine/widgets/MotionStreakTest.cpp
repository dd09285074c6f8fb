#include "engine/scene/MotionStreak.h"

#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "tests/engine/widgets/TestPictures.h"
#include "tests/support/TestApp.h"

namespace {

using engine::MotionStreak;

TEST(MotionStreak, AddsPointsAsItMovesAndForgetsThemAfterTheFadeTime) {
    kivo::test::TestApp test;
    // Fades in half a second (30 frames), a point at least every 5 units.
    auto streak = MotionStreak::create(0.5f, 5.0f, 10.0f, engine::Color3B::WHITE, "");
    ASSERT_NE(streak, nullptr);
    streak->setPosition(100, 100);
    test.scene()->addChild(streak);

    test.frames(1);
    EXPECT_EQ(streak->getPointCount(), 1u);
    // Short steps add nothing until they sum up to the minimum segment.
    streak->setPosition(102, 100);
    test.frames(1);
    EXPECT_EQ(streak->getPointCount(), 1u);
    streak->setPosition(105, 100);
    test.frames(1);
    EXPECT_EQ(streak->getPointCount(), 2u);
    for (int i = 1; i <= 5; ++i) {
        streak->setPosition(105.0f + 10.0f * static_cast<float>(i), 100);
        test.frames(1);
    }
    EXPECT_EQ(streak->getPointCount(), 7u);

    // Standing still: the first point (frame 1) goes when it is 30 frames old, at frame 31.
    test.frames(22);  // frame 30
    EXPECT_EQ(streak->getPointCount(), 7u);
    test.frames(1);
    EXPECT_EQ(streak->getPointCount(), 6u);
    test.frames(1);
    EXPECT_EQ(streak->getPointCount(), 6u);  // the second was added at frame 3
    test.frames(1);
    EXPECT_EQ(streak->getPointCount(), 5u);
    // Then one a frame, down to the last one, which is where the streak stands.
    test.frames(4);
    EXPECT_EQ(streak->getPointCount(), 1u);

    streak->reset();
    EXPECT_EQ(streak->getPointCount(), 0u);
    test.frames(1);
    EXPECT_EQ(streak->getPointCount(), 1u);
}

TEST(MotionStreak, TheTrailFadesTowardsItsTail) {
    // A white streak drawn from x 20 to x 180 along y 50 over 16 frames.
    kivo::test::TestApp test({200, 100});
    auto streak = MotionStreak::create(1.0f, 1.0f, 10.0f, engine::Color3B::WHITE, "");
    streak->setPosition(20, 50);
    test.scene()->addChild(streak);
    for (int i = 0; i <= 16; ++i) {
        streak->setPosition(20.0f + 10.0f * static_cast<float>(i), 50);
        test.frames(1);
    }
    engine::Image shot = test.capture();
    auto brightness = [&](int x) { return shot.pixelAt(x, 50).r; };
    EXPECT_GT(brightness(175), 200);
    EXPECT_GT(brightness(175), brightness(100));
    EXPECT_GT(brightness(100), brightness(25));
    // Only within the stroke width.
    EXPECT_EQ(shot.pixelAt(100, 40).r, 0);
    EXPECT_EQ(shot.pixelAt(100, 60).r, 0);
}

}  // namespace
