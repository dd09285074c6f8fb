/*
 * Draws known shapes through the headless renderer, reads the pixels back and compares them with
 * colours worked out by hand. Scene tests go through drawFrame() or a RenderTexture, while the
 * blending and clipping tests hand vertices to the Renderer directly between beginFrame() and
 * endFrame(). Pictures have their top row first but world coordinates have y pointing up, so
 * probes in world points go through pixelAtWorld(). A tolerance of 0 is used where no rounding can
 * come in, and a small one where colours are blended or scaled.
 */
#include "engine/render/Renderer.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Texture.h"
#include "engine/resource/Image.h"
#include "engine/resource/TextureCache.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

using namespace render_test;

// The colour expected over opaque black: tint first, then opacity, each division dropping its
// remainder. Green 255 with tint 128 and opacity 128 gives 128, then 128 * 128 / 255 = 64. Alpha
// is 255 because the black background is already opaque.
Color4B scaled(Color4B c, Color3B tint, int opacity) {
    auto channel = [&](int value, int mod) {
        return static_cast<uint8_t>(value * mod / 255 * opacity / 255);
    };
    return Color4B{channel(c.r, tint.r), channel(c.g, tint.g), channel(c.b, tint.b), 255};
}

// Every pixel of the render texture is checked against the sprite's footprint, worked out from the
// node geometry by hand; pixels within 1.5 px of an edge or of a colour boundary are left out.
TEST(RendererTest, DrawsARotatedScaledTintedHalfTransparentSpriteIntoARenderTexture) {
    auto app = makeApp({100, 100});
    auto rt = RenderTexture::create(80, 64);
    ASSERT_NE(rt, nullptr);
    auto texture = Texture::createFromImage(app->renderer(), quadrants(16));
    ASSERT_NE(texture, nullptr);

    auto parent = Node::create();
    parent->setPosition(10, 5);
    auto sprite = Sprite::createWithTexture(texture);
    // The parent's (10, 5) plus the sprite's (40, 30). Only the sprite is visited below, so it
    // lands here only if the drawing takes in the parent's transform.
    const Vec2 centre{50, 35};
    const float degrees = 30.0f;
    const float scale = 2.0f;
    const Color3B tint{255, 128, 255};
    const int opacity = 128;
    sprite->setPosition(40, 30);
    sprite->setRotation(degrees);
    sprite->setScale(scale);
    sprite->setColor(tint);
    sprite->setOpacity(opacity);
    parent->addChild(sprite);

    rt->beginWithClear(0, 0, 0, 1);
    rt->visitNode(*sprite);
    rt->end();
    Image picture = rt->newImage();
    ASSERT_EQ(picture.width(), 80);
    ASSERT_EQ(picture.height(), 64);

    const double radians = degrees * std::numbers::pi / 180.0;
    // The 16-pixel picture at scale 2 is 32 wide, so it reaches 16 to each side of the centre.
    // Turned by 30 degrees it spans about 22 each way and still fits in the 80 x 64 target.
    const float half = 8.0f * scale;
    const float margin = 1.5f;
    int inside = 0;
    for (int row = 0; row < picture.height(); ++row) {
        for (int column = 0; column < picture.width(); ++column) {
            // World point at the pixel's centre, turned back into the sprite's frame (y up).
            float wx = static_cast<float>(column) + 0.5f - centre.x;
            float wy = static_cast<float>(picture.height() - 1 - row) + 0.5f - centre.y;
            // Positive rotation is clockwise on screen, so this turns the point anticlockwise to
            // undo it. The middle of the right edge lies at (13.86, -8) from the centre and comes
            // back as u = 16, v = 0.
            auto u = static_cast<float>(wx * std::cos(radians) - wy * std::sin(radians));
            auto v = static_cast<float>(wx * std::sin(radians) + wy * std::cos(radians));
            bool nearEdge = std::abs(std::abs(u) - half) < margin || std::abs(std::abs(v) - half) < margin ||
                            std::abs(u) < margin || std::abs(v) < margin;
            if (nearEdge) continue;
            Color4B expected = kBlack;
            if (std::abs(u) < half && std::abs(v) < half) {
                // In the sprite's frame v points up, so a positive v is the upper half of the
                // picture, with red and green.
                Color4B source = v > 0 ? (u < 0 ? kRed : kGreen) : (u < 0 ? kBlue : kWhite);
                expected = scaled(source, tint, opacity);
                ++inside;
            }
            SCOPED_TRACE(testing::Message() << "pixel " << column << ", " << row);
            EXPECT_COLOR_NEAR(picture.pixelAt(column, row), expected, 3);
        }
    }
    // Guards against a loop that skips nearly everything. With the margins left out, about 26 x 26
    // = 676 pixels of the sprite remain to be compared.
    EXPECT_GT(inside, 500);
}

TEST(RendererTest, RenderTextureShowsUprightThroughItsSpriteAndSavesWhatItHolds) {
    TempFolder folder;
    auto app = makeApp({100, 100}, {}, folder.path());
    auto rt = RenderTexture::create(32, 32);
    ASSERT_NE(rt, nullptr);
    auto content = Sprite::createWithTexture(Texture::createFromImage(app->renderer(), quadrants(16)));
    content->setAnchorPoint({0, 0});
    // With its corner at the origin and twice its 16 pixels, the sprite fills the 32 x 32 target
    // exactly, and the colours meet at pixel 16, far from the probes at 2 and 29.
    content->setScale(2);
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitNode(*content);
    rt->end();

    Image held = rt->newImage();
    // Red at row 2 shows that newImage() delivers the top row first, like the picture that was
    // drawn.
    EXPECT_COLOR_NEAR(held.pixelAt(2, 2), kRed, 0);
    EXPECT_COLOR_NEAR(held.pixelAt(29, 2), kGreen, 0);
    EXPECT_COLOR_NEAR(held.pixelAt(2, 29), kBlue, 0);
    EXPECT_COLOR_NEAR(held.pixelAt(29, 29), kWhite, 0);

    // On screen the picture is centred on the node and the right way up.
    auto root = Node::create();
    // The 32-pixel picture centred here covers 34 to 66 on both axes, so 40 and 60 fall in
    // different quarters and 30 is outside.
    rt->setPosition(50, 50);
    root->addChild(rt);
    Image screen = drawFrame(*app, *root);
    EXPECT_COLOR_NEAR(pixelAtWorld(screen, 40, 60), kRed, 0);
    EXPECT_COLOR_NEAR(pixelAtWorld(screen, 60, 60), kGreen, 0);
    EXPECT_COLOR_NEAR(pixelAtWorld(screen, 40, 40), kBlue, 0);
    EXPECT_COLOR_NEAR(pixelAtWorld(screen, 60, 40), kWhite, 0);
    EXPECT_COLOR_NEAR(pixelAtWorld(screen, 30, 50), kBlack, 0);

    // The name is relative to the App's writable folder, which is the temporary folder given to
    // makeApp().
    ASSERT_TRUE(rt->saveToFile("face.png"));
    std::optional<Image> saved = Image::fromFile(folder.file("face.png"));
    ASSERT_TRUE(saved.has_value());
    // Equal sizes have to be certain first, because std::equal() below reads as many bytes from
    // the saved picture as the held one has. PNG keeps pixels without loss, so the bytes must
    // match.
    ASSERT_EQ(saved->dataSize(), held.dataSize());
    EXPECT_TRUE(std::equal(held.data(), held.data() + held.dataSize(), saved->data()));
}

TEST(RendererTest, RenderTextureDrawsANodeWhereItIsOnScreen) {
    auto app = makeApp({60, 40});
    Image white(4, 4, kWhite);
    auto root = Node::create();
    auto layer = Node::create();
    layer->setPosition(20, 10);
    layer->setScale(2);
    root->addChild(layer);
    auto dot = Sprite::createWithTexture(Texture::createFromImage(app->renderer(), white));
    dot->setPosition(5, 5);  // world centre (30, 20), 8 x 8
    layer->addChild(dot);

    Image screen = drawFrame(*app, *root);
    // Same size as the window and cleared to the same opaque black as drawFrame(), so the two
    // pictures can be compared pixel by pixel, alpha included.
    auto rt = RenderTexture::create(60, 40);
    rt->beginWithClear(0, 0, 0, 1);
    // The layer is not visited, yet its offset and scale must count: 20 + 2 * 5 = 30 and 10 + 2 *
    // 5 = 20. The dot then covers x 26 to 34, which leaves (36, 20) black.
    rt->visitNode(*dot);
    rt->end();
    Image captured = rt->newImage();
    EXPECT_COLOR_NEAR(pixelAtWorld(captured, 30, 20), kWhite, 0);
    EXPECT_COLOR_NEAR(pixelAtWorld(captured, 36, 20), kBlack, 0);
    size_t differing = 0;
    // Counting the differences gives one failure with a total instead of up to 2400 separate ones.
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) differing += screen.pixelAt(x, y) == captured.pixelAt(x, y) ? 0 : 1;
    }
    EXPECT_EQ(differing, 0u);
}

TEST(RendererTest, BatchesQuadsOfOneTextureWithoutChangingTheDrawingOrder) {
    auto app = makeApp({64, 16});
    auto red = Texture::createFromImage(app->renderer(), Image(4, 4, kRed));
    auto green = Texture::createFromImage(app->renderer(), Image(4, 4, kGreen));
    auto root = Node::create();
    auto add = [&](const std::shared_ptr<Texture>& texture, float x, BlendMode blend = BlendMode::Normal) {
        auto sprite = Sprite::createWithTexture(texture);
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(x, 4);
        sprite->setBlendMode(blend);
        root->addChild(sprite);
    };
    // Ten quads of 4 pixels side by side from x 0 to 40, with one texture and one blend mode, so
    // they can share a draw call.
    for (int i = 0; i < 10; ++i) add(red, static_cast<float>(i * 4));
    add(green, 4);  // over the second red quad
    add(red, 8);    // over the third red quad, after the green one
    add(red, 48, BlendMode::Additive);

    Image screen = drawFrame(*app, *root);
    // The calls are the ten reds, the green, the later red and the additive red. Moving the later
    // red into the first batch would save a call but break the order. Thirteen quads of two
    // triangles make 26.
    EXPECT_EQ(app->renderer().getFrameStats().drawCalls, 4);
    EXPECT_EQ(app->renderer().getFrameStats().triangles, 26);
    EXPECT_COLOR_NEAR(pixelAtWorld(screen, 2, 6), kRed, 0);
    // The green quad covers the second red one exactly, so red here would mean it was drawn too
    // early.
    EXPECT_COLOR_NEAR(pixelAtWorld(screen, 6, 6), kGreen, 0);
    EXPECT_COLOR_NEAR(pixelAtWorld(screen, 10, 6), kRed, 0);
    EXPECT_COLOR_NEAR(pixelAtWorld(screen, 50, 6), kRed, 0);
    EXPECT_COLOR_NEAR(pixelAtWorld(screen, 50, 2), kBlack, 0);
}

// A backdrop blown up to cover everything (a small grey picture at scale 10000, off centre, turned a
// little) draws what the screen shows of it, without a buffer the size of the whole picture; what is
// drawn after it stays on top.
TEST(RendererTest, APictureScaledFarPastTheScreenDrawsOnlyWhatIsOnIt) {
    auto app = makeApp({64, 48});
    auto root = Node::create();
    auto backdrop = Sprite::createWithTexture(Texture::createFromImage(app->renderer(), Image(4, 4, kGreen)));
    // The 4-pixel picture becomes 40000 pixels wide. The slight turn keeps its edges from being
    // parallel to the screen, so it is not a plain upright rectangle.
    backdrop->setScale(10000.0f);
    backdrop->setPosition(40, 20);
    backdrop->setRotation(0.01f);
    root->addChild(backdrop);
    auto front = Sprite::createWithTexture(Texture::createFromImage(app->renderer(), Image(4, 4, kRed)));
    front->setAnchorPoint({0, 0});
    front->setPosition(30, 30);
    root->addChild(front);

    Image screen = drawFrame(*app, *root);
    // The centres of the four corner pixels and the backdrop's own centre: a piece cut too small
    // would leave a corner black.
    for (Vec2 p :
         {Vec2{0.5f, 0.5f}, Vec2{63.5f, 0.5f}, Vec2{0.5f, 47.5f}, Vec2{63.5f, 47.5f}, Vec2{40, 20}}) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_COLOR_NEAR(pixelAtWorld(screen, p.x, p.y), kGreen, 0);
    }
    EXPECT_COLOR_NEAR(pixelAtWorld(screen, 32, 32), kRed, 0);
}

TEST(RendererTest, BlendsWithStandardAlphaOrAdds) {
    struct Case {
        const char* name;
        Color4B background;
        Color3B color;
        uint8_t opacity;
        BlendMode blend;
        bool textured;
        Color4B expected;
    };
    // Half normal: red 255 * 128/255 = 128, blue 200 * 127/255 = 99.6, so 100. Additive leaves the
    // background whole and adds the colour weighed by its alpha: 50 + 200 * 128/255 = 150. The
    // solid colour cases repeat textured ones and must give the same numbers.
    const Case cases[] = {
        {"opaque normal", {50, 50, 50, 255}, {200, 100, 0}, 255, BlendMode::Normal, true, {200, 100, 0, 255}},
        {"half normal", {0, 0, 200, 255}, {255, 0, 0}, 128, BlendMode::Normal, true, {128, 0, 100, 255}},
        {"transparent draws nothing",
         {10, 20, 30, 255},
         {255, 255, 255},
         0,
         BlendMode::Normal,
         true,
         {10, 20, 30, 255}},
        {"additive", {50, 50, 50, 255}, {100, 0, 0}, 255, BlendMode::Additive, true, {150, 50, 50, 255}},
        {"additive saturates",
         {200, 200, 200, 255},
         {100, 100, 100},
         255,
         BlendMode::Additive,
         true,
         {255, 255, 255, 255}},
        {"additive weighs by alpha",
         {50, 50, 50, 255},
         {200, 0, 0},
         128,
         BlendMode::Additive,
         true,
         {150, 50, 50, 255}},
        {"solid colour half normal",
         {0, 0, 200, 255},
         {255, 0, 0},
         128,
         BlendMode::Normal,
         false,
         {128, 0, 100, 255}},
        {"solid colour additive",
         {50, 50, 50, 255},
         {100, 0, 0},
         255,
         BlendMode::Additive,
         false,
         {150, 50, 50, 255}},
    };
    auto app = makeApp({8, 8});
    auto white = Texture::createFromImage(app->renderer(), Image(8, 8, kWhite));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Renderer& renderer = app->renderer();
        renderer.beginFrame(c.background);
        Color4B color(c.color, c.opacity);
        // Two triangles without shared vertices. Texture v runs downwards while y runs up, so the
        // bottom corners have v = 1.
        const Vertex quad[6] = {{{0, 0}, color, {0, 1}}, {{8, 0}, color, {1, 1}}, {{0, 8}, color, {0, 0}},
                                {{0, 8}, color, {0, 0}}, {{8, 0}, color, {1, 1}}, {{8, 8}, color, {1, 0}}};
        // Without a texture the vertex colour is drawn as it is; the white texture multiplies it
        // by one, which gives the same result.
        renderer.drawTriangles(c.textured ? white.get() : nullptr, quad, 6, c.blend);
        Image screen = renderer.readPixels();
        renderer.endFrame();
        // The centre of this pixel lies on the diagonal where the two triangles meet. If both drew
        // it, the additive case would give 50 + 100 + 100 = 250 instead of 150.
        EXPECT_COLOR_NEAR(screen.pixelAt(4, 4), c.expected, 2);
    }
}

TEST(RendererTest, ClipRectanglesNestAndBelongToTheirTarget) {
    auto app = makeApp({40, 40});
    Renderer& renderer = app->renderer();
    auto white = Texture::createFromImage(renderer, Image(40, 40, kWhite));
    auto target = Texture::createTarget(renderer, 40, 40);
    const Vertex full[6] = {{{0, 0}, kWhite, {0, 1}},  {{40, 0}, kWhite, {1, 1}}, {{0, 40}, kWhite, {0, 0}},
                            {{0, 40}, kWhite, {0, 0}}, {{40, 0}, kWhite, {1, 1}}, {{40, 40}, kWhite, {1, 0}}};

    renderer.beginFrame(kBlack);
    renderer.pushClipRect(Rect(10, 10, 20, 20));
    // Nested clips intersect: x 10..30 with 20..60 and y 10..30 with 0..15. The second rectangle
    // alone would let white through at (25, 5).
    renderer.pushClipRect(Rect(20, 0, 40, 15));  // leaves x 20..30, y 10..15
    renderer.drawTriangles(white.get(), full, 6, BlendMode::Normal);
    // A target starts unclipped and does not disturb the screen's clipping.
    renderer.pushTarget(target.get());
    renderer.drawTriangles(white.get(), full, 6, BlendMode::Normal);
    Image inTarget = renderer.readPixels();
    // The target has to be popped before the clip, so that the next pop takes the inner rectangle
    // off the screen's clips.
    renderer.popTarget();
    renderer.popClipRect();  // back to x 10..30, y 10..30
    // Reading in the middle of a frame returns the whole screen and must leave the clip in force,
    // because the red quad drawn next is still to be cut by it.
    Image clippedScreen = renderer.readPixels();
    // Red spans x 0 to 15 over the full height. The outer clip leaves x 10 to 15 and y 10 to 30 of
    // it, so (12, 20) turns red while (5, 20) stays black.
    const Vertex left[6] = {{{0, 0}, kRed, {0, 1}},  {{15, 0}, kRed, {1, 1}}, {{0, 40}, kRed, {0, 0}},
                            {{0, 40}, kRed, {0, 0}}, {{15, 0}, kRed, {1, 1}}, {{15, 40}, kRed, {1, 0}}};
    renderer.drawTriangles(nullptr, left, 6, BlendMode::Normal);
    renderer.popClipRect();
    Image screen = renderer.readPixels();
    renderer.endFrame();

    // The point (1, 1) is outside both screen clips, so white there shows that the target was
    // drawn without them.
    EXPECT_COLOR_NEAR(pixelAtWorld(inTarget, 1, 1), kWhite, 0);
    EXPECT_COLOR_NEAR(pixelAtWorld(clippedScreen, 1, 1), kBlack, 0);
    struct Probe {
        const char* name;
        float x, y;
        Color4B expected;
    };
    const Probe probes[] = {
        {"inside both clips", 25, 12, kWhite},      {"inside the outer clip only", 25, 20, kBlack},
        {"left of the inner clip", 15, 12, kBlack}, {"below both", 25, 5, kBlack},
        {"outer clip after the pop", 12, 20, kRed}, {"outside every clip", 5, 20, kBlack},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
        EXPECT_COLOR_NEAR(pixelAtWorld(screen, p.x, p.y), p.expected, 0);
    }
}

TEST(RendererTest, HeadlessResizeGivesANewScreenAndKeepsTextures) {
    auto app = makeApp({40, 30});
    auto sprite = Sprite::createWithTexture(Texture::createFromImage(app->renderer(), Image(4, 4, kGreen)));
    auto root = Node::create();
    root->addChild(sprite);
    // One size larger than the start, one equal to it and one narrower but taller, so the screen
    // both grows and shrinks while the sprite keeps the texture made before the first change.
    const Size sizes[] = {{60, 50}, {40, 30}, {20, 80}};
    for (Size size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        app->setWindowSize(size);
        EXPECT_EQ(app->renderer().getOutputSize(), size);
        // Near the far corner, so a screen left at a smaller size would miss it. At 60 x 50 the
        // sprite covers x 55 to 59 and y 45 to 49, around the probe at (58, 48).
        sprite->setPosition(size.width - 3, size.height - 3);
        Image screen = drawFrame(*app, *root);
        ASSERT_EQ(screen.width(), static_cast<int>(size.width));
        ASSERT_EQ(screen.height(), static_cast<int>(size.height));
        EXPECT_COLOR_NEAR(pixelAtWorld(screen, size.width - 2, size.height - 2), kGreen, 0);
        EXPECT_COLOR_NEAR(pixelAtWorld(screen, 1, 1), kBlack, 0);
    }
}

// The App drops its renderer while a caller still holds textures and sprites: they must become
// empty, never free a handle twice.
TEST(RendererTest, TexturesHeldPastTheRendererBecomeEmpty) {
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Texture> target;
    {
        // The App lives only in this block, so the renderer is gone before the checks below. One
        // texture is also held by the cache and the other is a render target, which covers both
        // kinds.
        auto app = makeApp({16, 16});
        texture = app->textureCache().addImage(Image(4, 4, kRed), "red");
        target = Texture::createTarget(app->renderer(), 8, 8);
        ASSERT_TRUE(texture && texture->isValid());
    }
    EXPECT_FALSE(texture->isValid());
    EXPECT_FALSE(target->isValid());
    // An update on an empty texture has to report failure instead of reaching for the lost
    // renderer.
    EXPECT_FALSE(texture->update(Image(4, 4, kBlue)));
    // Drops the last references here, so that the destructors run inside the test with no renderer
    // left.
    texture.reset();
    target.reset();
}

}  // namespace
}  // namespace engine
