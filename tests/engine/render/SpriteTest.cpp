/*
 * Checks a sprite's geometry and the pixels it leaves on screen. An app is built before the first
 * texture or sprite, since textures are made through its renderer; then a sprite is placed in
 * world coordinates, drawFrame draws one frame and the returned image is sampled. World y grows
 * upwards, while texture rectangles count rows from the top. Flat colours and four-coloured
 * quadrants turn a wrong size, flip or crop into a wrong pixel.
 */
#include "engine/scene/Sprite.h"

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/render/Texture.h"
#include "engine/resource/Image.h"
#include "engine/resource/TextureCache.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

using namespace render_test;

TEST(SpriteTest, ContentSizeFollowsTheChangeOfPicture) {
    TempFolder folder;
    ASSERT_TRUE(Image(20, 10, kRed).savePng(folder.file("wide.png")));
    ASSERT_TRUE(Image(6, 12, kGreen).savePng(folder.file("tall.png")));
    auto app = makeApp({32, 32}, folder.path());

    // Capturing keeps the expected error out of the test output; one capture has to end before the
    // next starts.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Sprite::create("missing.png"), nullptr);
    testing::internal::GetCapturedStderr();

    auto sprite = Sprite::create("wide.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(20, 10));
    EXPECT_EQ(sprite->getFileName(), "wide.png");
    sprite->setScale(2);
    sprite->setPosition(16, 16);
    // The default anchor is the middle: 20 x 10 at scale 2 is 40 x 20, so the box starts at 16 -
    // 20 = -4 and 16 - 10 = 6.
    EXPECT_EQ(sprite->getBoundingBox(), Rect(-4, 6, 40, 20));

    // A small part is chosen first, so the checks below fail if the new picture inherits the old
    // rectangle.
    sprite->setTextureRect(Rect(0, 0, 5, 5));
    ASSERT_TRUE(sprite->setTexture("tall.png"));
    EXPECT_EQ(sprite->getContentSize(), Size(6, 12));
    EXPECT_EQ(sprite->getTextureRect(), Rect(0, 0, 6, 12));
    EXPECT_EQ(sprite->getFileName(), "tall.png");
    // Scale and position outlive the change: 6 x 12 becomes 12 x 24, starting at 16 - 6 = 10 and
    // 16 - 12 = 4.
    EXPECT_EQ(sprite->getBoundingBox(), Rect(10, 4, 12, 24));

    testing::internal::CaptureStderr();
    EXPECT_FALSE(sprite->setTexture("missing.png"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(sprite->getContentSize(), Size(6, 12));
    EXPECT_EQ(sprite->getFileName(), "tall.png");

    // A texture handed over directly has no file behind it, so the previous name must go.
    sprite->setTexture(Texture::createFromImage(app->renderer(), Image(8, 4, kBlue)));
    EXPECT_EQ(sprite->getContentSize(), Size(8, 4));
    EXPECT_EQ(sprite->getFileName(), "");
    Image screen = drawFrame(*app, *sprite);
    EXPECT_COLOR_NEAR(pixelAtWorld(screen, 16, 16), kBlue, 0);
}

TEST(SpriteTest, FlipsMirrorThePictureInsideItsQuad) {
    struct Case {
        const char* name;
        bool flipX, flipY;
        Color4B topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {"none", false, false, kRed, kGreen, kBlue, kWhite},
        {"x", true, false, kGreen, kRed, kWhite, kBlue},
        {"y", false, true, kBlue, kWhite, kRed, kGreen},
        {"both", true, true, kWhite, kBlue, kGreen, kRed},
    };
    auto app = makeApp({40, 40});
    auto texture = Texture::createFromImage(app->renderer(), quadrants(16));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(20, 20);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        EXPECT_EQ(sprite->getBoundingBox(), Rect(12, 12, 16, 16));
        Image screen = drawFrame(*app, *sprite);
        // The quad spans 12 to 28 on both axes and its colours meet at 20, so 15 and 25 fall well
        // inside different quadrants; y = 25 is the upper row.
        EXPECT_COLOR_NEAR(pixelAtWorld(screen, 15, 25), c.topLeft, 0);
        EXPECT_COLOR_NEAR(pixelAtWorld(screen, 25, 25), c.topRight, 0);
        EXPECT_COLOR_NEAR(pixelAtWorld(screen, 15, 15), c.bottomLeft, 0);
        EXPECT_COLOR_NEAR(pixelAtWorld(screen, 25, 15), c.bottomRight, 0);
        EXPECT_COLOR_NEAR(pixelAtWorld(screen, 10, 20), kBlack, 0);
        // The same under rotation, where the quad is drawn as triangles.
        sprite->setRotation(180);
        // Half a turn about (20, 20) takes (15, 25) to (25, 15), so a corner shows the colour of
        // the opposite one.
        screen = drawFrame(*app, *sprite);
        EXPECT_COLOR_NEAR(pixelAtWorld(screen, 15, 25), c.bottomRight, 0);
        EXPECT_COLOR_NEAR(pixelAtWorld(screen, 25, 15), c.topLeft, 0);
    }
}

TEST(SpriteTest, TextureRectShowsOnlyThatPartOfTheTexture) {
    auto app = makeApp({40, 40});
    auto texture = Texture::createFromImage(app->renderer(), quadrants(16));
    struct Case {
        const char* name;
        Rect rect;
        bool flipX;
        Color4B left, right;
    };
    const Case cases[] = {
        {"top half", Rect(0, 0, 16, 8), false, kRed, kGreen},
        {"top half flipped", Rect(0, 0, 16, 8), true, kGreen, kRed},
        {"bottom half", Rect(0, 8, 16, 8), false, kBlue, kWhite},
        {"one quadrant", Rect(8, 8, 8, 8), false, kWhite, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sprite = Sprite::createWithTexture(texture, c.rect);
        sprite->setFlippedX(c.flipX);
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(10, 10);
        EXPECT_EQ(sprite->getContentSize(), c.rect.size);
        Image screen = drawFrame(*app, *sprite);
        EXPECT_COLOR_NEAR(pixelAtWorld(screen, 11, 11), c.left, 0);
        // For a 16 x 8 part at (10, 10) this is (25, 17), just inside the far corner; the next two
        // points, (27, 11) and (11, 19), lie just past the right and upper edges.
        EXPECT_COLOR_NEAR(pixelAtWorld(screen, 10 + c.rect.size.width - 1, 10 + c.rect.size.height - 1),
                          c.right, 0);
        EXPECT_COLOR_NEAR(pixelAtWorld(screen, 10 + c.rect.size.width + 1, 11), kBlack, 0);
        EXPECT_COLOR_NEAR(pixelAtWorld(screen, 11, 10 + c.rect.size.height + 1), kBlack, 0);
    }
}

TEST(SpriteTest, DrawsWithTheOpacityAndColourItInherits) {
    auto app = makeApp({20, 20});
    auto parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    parent->setOpacity(128);
    parent->setColor({255, 0, 255});
    auto sprite = Sprite::createWithTexture(Texture::createFromImage(app->renderer(), Image(20, 20, kWhite)));
    sprite->setAnchorPoint({0, 0});
    sprite->setColor({255, 255, 0});
    parent->addChild(sprite);
    // The parent is drawn, not the sprite, so that its values are passed down. The blue left over
    // is the background's: 200 * (1 - 128 / 255) is about 100.
    Image screen = drawFrame(*app, *parent, Color4B{0, 0, 200, 255});
    // white * (255, 0, 255) * (255, 255, 0) = red, at half opacity over dark blue.
    EXPECT_COLOR_NEAR(screen.pixelAt(10, 10), (Color4B{128, 0, 100, 255}), 2);
}

}  // namespace
}  // namespace engine
