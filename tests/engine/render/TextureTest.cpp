/*
 * Checks how pixels get into a texture and when drawing picks them up. The simpler tests draw a
 * texture through a sprite with show and compare the screen with it; the two about batching drive
 * the renderer by hand, because something has to happen between drawTriangles and readPixels.
 * There the order of calls is the point: a queued quad must keep the pixels it was drawn with,
 * even if the texture is updated or released before the read.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/resource/Image.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

using namespace render_test;

// Draws the texture 1:1 over an 8 x 8 screen and reads it back (rows from the top, like the texture).
Image show(App& app, const std::shared_ptr<Texture>& texture) {
    auto sprite = Sprite::createWithTexture(texture);
    // With the default middle anchor, three quarters of the picture would fall off the screen;
    // with the corner at the origin, screen pixel (x, y) is texture pixel (x, y).
    sprite->setAnchorPoint({0, 0});
    return drawFrame(app, *sprite);
}

TEST(TextureTest, UpdateCopiesOnlyTheGivenRectangle) {
    struct Case {
        const char* name;
        int x, y, w, h;
        // The rectangle expected to change, after clipping to the texture.
        int left, top, right, bottom;
        // True even when nothing is left to copy: a rectangle that is empty or wholly outside is
        // not an error.
        bool result;
    };
    // Right and bottom are exclusive. Width 4 from x = -2 ends at 2, so columns 0 and 1 change;
    // width 5 from x = 6 would end at 11 and is cut to 8.
    const Case cases[] = {
        {"inside", 2, 3, 3, 2, 2, 3, 5, 5, true},
        {"whole", 0, 0, 8, 8, 0, 0, 8, 8, true},
        {"past the right and bottom edges", 6, 5, 5, 9, 6, 5, 8, 8, true},
        {"past the top-left corner", -2, -1, 4, 3, 0, 0, 2, 2, true},
        {"outside", 9, 0, 3, 3, 0, 0, 0, 0, true},
        {"empty", 3, 3, 0, 2, 0, 0, 0, 0, true},
    };
    auto app = makeApp({8, 8});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto texture = Texture::createFromImage(app->renderer(), Image(8, 8, kBlue), TextureUsage::Streaming);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->update(Image(8, 8, kRed), c.x, c.y, c.w, c.h), c.result);
        Image screen = show(*app, texture);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                bool changed = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
                EXPECT_COLOR_NEAR(screen.pixelAt(x, y), changed ? kRed : kBlue, 0);
            }
        }
    }
}

TEST(TextureTest, UpdateRefusesAPictureOfAnotherSize) {
    auto app = makeApp({8, 8});
    auto texture = Texture::createFromImage(app->renderer(), Image(8, 8, kBlue));
    testing::internal::CaptureStderr();
    // The 4 x 4 rectangle would fit in both pictures; the call is refused because the source must
    // have the texture's full size, 8 x 8, whatever part is copied.
    EXPECT_FALSE(texture->update(Image(4, 8, kRed), 0, 0, 4, 4));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_COLOR_NEAR(show(*app, texture).pixelAt(1, 1), kBlue, 0);
}

// Quads already handed to the renderer show the pixels the texture had when they were drawn.
TEST(TextureTest, UpdateAfterADrawKeepsThatDrawsPixels) {
    auto app = makeApp({16, 8});
    Renderer& renderer = app->renderer();
    auto texture = Texture::createFromImage(renderer, Image(8, 8, kBlue), TextureUsage::Streaming);
    // Two triangles covering x0 to x0 + 8. Texture v runs downwards and world y upwards, so the
    // corners at y = 0 take v = 1.
    auto quadAt = [](float x0) {
        std::vector<Vertex> v = {{{x0, 0}, kWhite, {0, 1}},     {{x0 + 8, 0}, kWhite, {1, 1}},
                                 {{x0, 8}, kWhite, {0, 0}},     {{x0, 8}, kWhite, {0, 0}},
                                 {{x0 + 8, 0}, kWhite, {1, 1}}, {{x0 + 8, 8}, kWhite, {1, 0}}};
        return v;
    };
    renderer.beginFrame(kBlack);
    auto first = quadAt(0);
    renderer.drawTriangles(texture.get(), first.data(), 6, BlendMode::Normal);
    // The first quad is already handed over but not yet read back; changing the texture in place
    // without drawing that quad first would turn it red too.
    ASSERT_TRUE(texture->update(Image(8, 8, kRed)));
    auto second = quadAt(8);
    renderer.drawTriangles(texture.get(), second.data(), 6, BlendMode::Normal);
    Image screen = renderer.readPixels();
    renderer.endFrame();
    EXPECT_COLOR_NEAR(screen.pixelAt(3, 3), kBlue, 0);
    EXPECT_COLOR_NEAR(screen.pixelAt(11, 3), kRed, 0);
}

// The last owner lets go while the texture's quads still wait in the batch.
TEST(TextureTest, ATextureDroppedBeforeTheFlushStillDrawsItsQuads) {
    auto app = makeApp({8, 8});
    Renderer& renderer = app->renderer();
    auto texture = Texture::createFromImage(renderer, Image(8, 8, kGreen));
    const Vertex quad[6] = {{{0, 0}, kWhite, {0, 1}}, {{8, 0}, kWhite, {1, 1}}, {{0, 8}, kWhite, {0, 0}},
                            {{0, 8}, kWhite, {0, 0}}, {{8, 0}, kWhite, {1, 1}}, {{8, 8}, kWhite, {1, 0}}};
    renderer.beginFrame(kBlack);
    renderer.drawTriangles(texture.get(), quad, 6, BlendMode::Normal);
    // The renderer was given a plain pointer, and this drops the test's only reference to the
    // texture, before readPixels needs the quads on screen.
    texture.reset();
    Image screen = renderer.readPixels();
    renderer.endFrame();
    EXPECT_COLOR_NEAR(screen.pixelAt(4, 4), kGreen, 0);
}

TEST(TextureTest, RenderTargetsStartTransparentAndRefusePixelCopies) {
    auto app = makeApp({8, 8});
    Renderer& renderer = app->renderer();
    auto target = Texture::createTarget(renderer, 6, 4);
    ASSERT_NE(target, nullptr);
    // While the target is pushed, readPixels reads it instead of the screen, hence 6 x 4 and not 8
    // x 8.
    renderer.pushTarget(target.get());
    Image pixels = renderer.readPixels();
    renderer.popTarget();
    ASSERT_EQ(pixels.width(), 6);
    ASSERT_EQ(pixels.height(), 4);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_COLOR_NEAR(pixels.pixelAt(5, 3), (Color4B{0, 0, 0, 0}), 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(target->update(Image(6, 4, kRed)));
    EXPECT_EQ(Texture::createTarget(renderer, 0, 4), nullptr);
    testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace engine
