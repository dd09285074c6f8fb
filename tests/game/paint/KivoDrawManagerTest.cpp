/*
 * Tests brush painting by writing small PNG pictures, stroking from a source picture onto a canvas
 * and comparing the pixels with shapes or bytes worked out separately. A stroke sets its starting
 * point with onDrawBegan; onDrawImage then paints a round stamp at the new point and strips along
 * the path from the last one. Canvases are kept by file path and stay painted between steps, so a
 * loop case that needs a fresh one uses a new name or clears the old. The final test replays
 * random strokes against paint_reference.
 */
#include "game/paint/KivoDrawManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bench/PaintReference.h"
#include "engine/resource/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestApp.h"

namespace kivo::test {
namespace {

using engine::Color4B;
using engine::Image;
using engine::Vec2;

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

// A running App with pictures written to a temporary folder (addressed by absolute path) and the
// canvas shown by a sprite whose node space is the world: anchor and position at the origin.
class DrawManagerTest : public ::testing::Test {
protected:
    DrawManagerTest() : m_test(engine::Size{200, 200}) {}

    std::string picture(const std::string& name, const Image& image) {
        std::string path = m_folder.path() + "/" + name;
        EXPECT_TRUE(image.savePng(path));
        return path;
    }

    // Returns a raw pointer that the caller does not own; the scene holds the sprite after
    // addChild. A picture that fails to load is reported as a test failure and gives null.
    engine::Sprite* show(const std::string& file) {
        auto sprite = engine::Sprite::create(file);
        EXPECT_NE(sprite, nullptr);
        if (!sprite) return nullptr;
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setPosition(Vec2(0, 0));
        m_test.scene()->addChild(sprite);
        return sprite.get();
    }

    // One stroke step from `from` to `to`, as a tray does it.
    void stroke(engine::Sprite* sprite, Vec2 from, Vec2 to, const std::string& canvas,
                const std::string& source, DRAWTYPE type, int radius) {
        // The starting point must be set first, since onDrawImage paints from the last point it
        // knows. With `from` equal to `to` the path has no length and only the stamp is painted.
        paint().onDrawBegan(from);
        paint().onDrawImage(sprite, to, canvas, source, type, radius, true);
    }

    KivoDrawManager& paint() { return *KivoDrawManager::getInstance(); }

    TempFolder m_folder{"kivo-paint"};
    TestApp m_test;
};

// The pixel at paint coordinates (x, y): rows run from y = height at the top to y = 1 at the bottom.
Color4B at(const Image& image, int x, int y) { return image.pixelAt(x, image.height() - y); }

// Every paint coordinate whose pixel differs from `untouched`.
std::vector<std::pair<int, int>> paintedPixels(const Image& image, Color4B untouched) {
    std::vector<std::pair<int, int>> painted;
    for (int y = 1; y <= image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            Color4B c = at(image, x, y);
            if (c.r != untouched.r || c.g != untouched.g || c.b != untouched.b || c.a != untouched.a) {
                painted.emplace_back(x, y);
            }
        }
    }
    return painted;
}

// Lists pixels in the same order as paintedPixels, y from 1 upwards and x within each row, so the
// two vectors can be compared directly with ==.
std::vector<std::pair<int, int>> pixelsWhere(int width, int height,
                                             const std::function<bool(int, int)>& inside) {
    std::vector<std::pair<int, int>> pixels;
    for (int y = 1; y <= height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (inside(x, y)) pixels.emplace_back(x, y);
        }
    }
    return pixels;
}

bool inCircle(int x, int y, int cx, int cy, int radius) {
    // The comparison is strict: radius 10 reaches 9 pixels from the centre along an axis, since 9
    // * 9 = 81 is below 100 but 10 * 10 is not. Radius 1 leaves the centre pixel alone.
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) < radius * radius;
}

TEST_F(DrawManagerTest, CopyStrokesPaintTheStampAndElevenPixelStripsAlongThePath) {
    struct Case {
        const char* name;
        Vec2 from;
        Vec2 to;
        std::function<bool(int, int)> painted;
    };
    // Each expected shape joins the stamp at the end point with the rectangle its strips sweep. In
    // the second case 50.9 and 50.2 both truncate to 50, so the stamp sits where the first case
    // has it.
    const std::vector<Case> cases = {
        {"right after onDrawBegan: only the stamp",
         {50, 50},
         {50, 50},
         [](int x, int y) { return inCircle(x, y, 50, 50, 10); }},
        {"a move under one pixel still paints only the stamp",
         {50.4f, 50.7f},
         {50.9f, 50.2f},
         [](int x, int y) { return inCircle(x, y, 50, 50, 10); }},
        {"horizontal: vertical strips from x 20 to 60, slope 0",
         {20, 50},
         {60, 50},
         [](int x, int y) {
             // A strip is 11 pixels wide, 5 either side of its centre, and reaches the full radius
             // up and down. Centres from 20 to 60 therefore cover x 15 to 65, while the stamp adds
             // the round end up to x 69.
             return inCircle(x, y, 60, 50, 10) || (x >= 15 && x <= 65 && y >= 40 && y <= 60);
         }},
        {"vertical: horizontal strips that keep x",
         {50, 70},
         {50, 30},
         [](int x, int y) {
             // The strips now lie flat: 10 pixels either side in x, and 5 beyond both ends in y,
             // giving 70 + 5 = 75 and 30 - 5 = 25.
             return inCircle(x, y, 50, 30, 10) || (x >= 40 && x <= 60 && y >= 25 && y <= 75);
         }},
        {"leftwards: the strips step back from the last point",
         {60, 50},
         {30, 50},
         [](int x, int y) {
             return inCircle(x, y, 30, 50, 10) || (x >= 25 && x <= 65 && y >= 40 && y <= 60);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The index in the name gives each case its own canvas, because paint left on a shared one
        // would show up in the next comparison.
        const std::string canvas = picture(
            std::string("canvas-") + std::to_string(&c - cases.data()) + ".png", Image(100, 100, kBlack));
        const std::string source = picture("white.png", Image(100, 100, kWhite));
        engine::Sprite* sprite = show(canvas);
        stroke(sprite, c.from, c.to, canvas, source, DRAW_COPY, 10);
        EXPECT_EQ(paintedPixels(paint().getInitImageIcon(canvas), kBlack), pixelsWhere(100, 100, c.painted));
        // onDrawImage must use up the rects it queued; leftovers could be painted again by the
        // next step.
        EXPECT_TRUE(paint().getRects().empty());
        EXPECT_EQ(paint().getLastPoint(), c.to);
    }
}

TEST_F(DrawManagerTest, PaintCoordinatesCountRowsFromTheTopAndLeaveYZeroOutside) {
    struct Case {
        const char* name;
        Vec2 point;
        int paintedRow;  // image row from the top; -1: nothing painted
        int paintedColumn;
    };
    // The image row is height minus y: with height 20, y = 20 gives row 0, y = 1 gives row 19, and
    // y = 0 gives row 20, one past the last.
    const Case cases[] = {
        {"y = height is the top row", {5, 20}, 0, 5},  {"y = 1 is the bottom row", {5, 1}, 19, 5},
        {"y = 0 lies outside", {5, 0}, -1, 0},         {"x = width lies outside", {20, 10}, -1, 0},
        {"x = 0 is the first column", {0, 10}, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string canvas = picture("small.png", Image(20, 20, kBlack));
        const std::string source = picture("small-white.png", Image(20, 20, kWhite));
        // The cases share one file name, so the pixel painted by the case before has to be cleared
        // from the kept canvas.
        paint().onClearDrawImage(canvas);
        engine::Sprite* sprite = show(canvas);
        // Radius 1 touches only the centre pixel.
        stroke(sprite, c.point, c.point, canvas, source, DRAW_COPY, 1);
        const Image& image = paint().getInitImageIcon(canvas);
        std::vector<std::pair<int, int>> painted;
        for (int row = 0; row < 20; ++row) {
            for (int x = 0; x < 20; ++x) {
                if (image.pixelAt(x, row).r == 255) painted.emplace_back(row, x);
            }
        }
        if (c.paintedRow < 0) {
            EXPECT_TRUE(painted.empty());
            EXPECT_FALSE(paint().getIsChanged());
        } else {
            EXPECT_EQ(painted, (std::vector<std::pair<int, int>>{{c.paintedRow, c.paintedColumn}}));
        }
    }
}

TEST_F(DrawManagerTest, BlendStripsAreOnePixelThickAndEachPassBlendsAgain) {
    const std::string canvas = picture("canvas.png", Image(100, 100, kBlack));
    const std::string source = picture("white.png", Image(100, 100, kWhite));
    engine::Sprite* sprite = show(canvas);
    // Strips centred on x 20 to 60 are one pixel wide here, so x 19 stays black, whereas the copy
    // rule's strips would start at x 15. Vertically they still reach y 60 but not 61.
    stroke(sprite, {20, 50}, {60, 50}, canvas, source, DRAW_CLEAR, 10);
    const Image& image = paint().getInitImageIcon(canvas);
    // One pass: 0.6 * 0 + 0.4 * 255 = 102; under the stamp and a strip: 0.6 * 102 + 102 = 163.
    EXPECT_EQ(at(image, 30, 50).r, 102);
    EXPECT_EQ(at(image, 30, 60).r, 102);
    EXPECT_EQ(at(image, 30, 61).r, 0);
    EXPECT_EQ(at(image, 19, 50).r, 0);
    EXPECT_EQ(at(image, 55, 50).r, 163);
    EXPECT_EQ(at(image, 65, 50).r, 102);  // stamp only, beyond the last strip
    EXPECT_EQ(at(image, 55, 50).a, 255);
}

TEST(DrawBlendRule, EveryPairOfChannelValuesBlendsAsTheFloatRule) {
    // Canvas channel = column, source channel = row: one pass over the whole picture meets all 65536
    // pairs, in runs long and short enough for every path of the blend.
    Image canvas(256, 256);
    Image source(256, 256);
    for (int row = 0; row < 256; ++row) {
        for (int x = 0; x < 256; ++x) {
            canvas.setPixel(x, row, Color4B{uint8_t(x), uint8_t(255 - x), uint8_t(x), uint8_t(x)});
            source.setPixel(x, row, Color4B{uint8_t(row), uint8_t(row), uint8_t(255 - row), uint8_t(row)});
        }
    }
    const Image before = canvas;
    // A local manager works directly on the two images, so no app, sprite or file is needed. It
    // gets only their addresses, and the canvas is painted in place.
    KivoDrawManager paint;
    paint.setInitImage(&canvas);
    paint.setDrawImage(&source);
    paint.setRadius(30);
    // One rect per row, cut into runs of 1 to 37 pixels.
    for (int y = 1; y <= 256; ++y) {
        // At y = 36 the runs are 37 pixels wide, at y = 37 just one. They leave no gap and no
        // overlap, which matters because a pixel covered twice would be blended twice and miss the
        // single-pass value.
        for (int x = 0, width = 1 + y % 37; x < 256; x += width) {
            // Both ends of a rect are inclusive, hence the - 1; min cuts the last run at column
            // 255.
            paint.rects().push_back(DrawRect{x, std::min(x + width - 1, 255), y, y, x, y, false});
        }
    }
    paint.drawClearData();
    for (size_t i = 0; i < canvas.dataSize(); ++i) {
        // The kept part is computed first, the source part added to it, and the sum truncated.
        // Rearranging the float steps could change the last bit and tip a byte over a whole
        // number.
        const float kept = static_cast<float>(before.data()[i]) * 0.6f;
        const float mixed = kept + static_cast<float>(source.data()[i]) * 0.4f;
        ASSERT_EQ(canvas.data()[i], static_cast<uint8_t>(static_cast<int>(mixed))) << "byte " << i;
    }
}

TEST_F(DrawManagerTest, RubbingOneSpotWithTheBlendConvergesToTheSourceAsPointSixToTheN) {
    const std::string canvas = picture("grey.png", Image(40, 40, Color4B{200, 200, 200, 200}));
    const std::string source = picture("clear.png", Image(40, 40, Color4B{0, 0, 0, 0}));
    engine::Sprite* sprite = show(canvas);
    // Begun once at the same point that every step paints, so no path is travelled and each call
    // blends the spot exactly once.
    paint().onDrawBegan({20, 20});
    float expected = 200;
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        paint().onDrawImage(sprite, {20, 20}, canvas, source, DRAW_CLEAR, 8, true);
        // The source is all zeros, so only the 0.6 term is left: 200, 120, 72, 43, 25, 15, 9, 5,
        // 3, 1, 0. The tenth pass reaches zero, within the twelve made here.
        expected = std::trunc(expected * 0.6f);
        const Color4B c = at(paint().getInitImageIcon(canvas), 20, 20);
        EXPECT_EQ(c.r, static_cast<uint8_t>(expected));
        EXPECT_EQ(c.a, static_cast<uint8_t>(expected));
        // What stays of the old value is 0.6^n, less at most one unit lost to truncation per pass.
        EXPECT_LE(c.r, 200 * std::pow(0.6, n));
        EXPECT_GE(c.r, 200 * std::pow(0.6, n) - n);
    }
    EXPECT_EQ(at(paint().getInitImageIcon(canvas), 20, 20).r, 0);
}

TEST_F(DrawManagerTest, ABrushPartlyOutsideThePicturePaintsOnlyTheInsidePart) {
    struct Case {
        const char* name;
        Vec2 point;
    };
    // The point (0, 0) lies just below the bottom row, yet its brush still reaches in. At (-5, 20)
    // radius 12 covers columns 0 to 6 on the centre row, as 6 + 5 = 11 is below 12. The last point
    // expects an empty result.
    const Case cases[] = {{"lower-left corner", {0, 0}},
                          {"upper-right corner", {39, 40}},
                          {"left edge", {-5, 20}},
                          {"top edge", {20, 45}},
                          {"far outside", {500, -900}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string canvas = picture("edge.png", Image(40, 40, kBlack));
        const std::string source = picture("edge-white.png", Image(40, 40, kWhite));
        paint().onClearDrawImage(canvas);
        engine::Sprite* sprite = show(canvas);
        stroke(sprite, c.point, c.point, canvas, source, DRAW_COPY, 12);
        const auto cx = static_cast<int>(c.point.x);
        const auto cy = static_cast<int>(c.point.y);
        EXPECT_EQ(paintedPixels(paint().getInitImageIcon(canvas), kBlack),
                  pixelsWhere(40, 40, [&](int x, int y) { return inCircle(x, y, cx, cy, 12); }));
    }
}

TEST_F(DrawManagerTest, ClearingReloadsTheCanvasAndAnUnknownNameDoesNothing) {
    const std::string canvas = picture("canvas.png", Image(30, 30, kBlack));
    const std::string source = picture("white.png", Image(30, 30, kWhite));
    const std::string other = picture("blue.png", Image(30, 30, Color4B{0, 0, 255, 255}));
    engine::Sprite* sprite = show(canvas);
    stroke(sprite, {10, 10}, {20, 20}, canvas, source, DRAW_COPY, 5);
    ASSERT_FALSE(paintedPixels(paint().getInitImageIcon(canvas), kBlack).empty());

    paint().onClearDrawImage("never/used.png");
    EXPECT_FALSE(paintedPixels(paint().getInitImageIcon(canvas), kBlack).empty());

    paint().onClearDrawImage(canvas);
    EXPECT_TRUE(paintedPixels(paint().getInitImageIcon(canvas), kBlack).empty());

    paint().onDrawImageAll(canvas, other);
    EXPECT_EQ(paintedPixels(paint().getInitImageIcon(canvas), Color4B{0, 0, 255, 255}).size(), 0u);
    // The source stays pristine throughout.
    EXPECT_TRUE(paintedPixels(paint().getDrawImageIcon(source), kWhite).empty());
}

TEST_F(DrawManagerTest, ASourceSmallerThanItsCanvasIsNeverReadPastItsEnd) {
    // 40 x 40 canvas, 40 x 10 source: only the top ten rows have a source pixel at their offset.
    const std::string canvas = picture("big.png", Image(40, 40, kBlack));
    const std::string source = picture("short.png", Image(40, 10, kWhite));
    engine::Sprite* sprite = show(canvas);
    const std::string log = stderrOf([&] {
        for (DRAWTYPE type : {DRAW_COPY, DRAW_CLEAR, DRAW_COVER}) {
            // Eleven lines of radius 30 sweep the whole canvas under each rule, so the rows with
            // no source pixel are crossed again and again.
            for (float y = 0; y <= 40; y += 4) stroke(sprite, {0, y}, {40, y}, canvas, source, type, 30);
        }
    });
    // The 33 strokes with the mismatched pair must yield a single warning, not one for each
    // stroke.
    EXPECT_EQ(loggedLines(log), 1) << log;
    EXPECT_NE(log.find("short.png is 40 x 10"), std::string::npos) << log;
    const Image& image = paint().getInitImageIcon(canvas);
    // The condition y > 30 means image rows 0 to 9: y = 31 gives row 40 - 31 = 9, the last row the
    // source has.
    EXPECT_EQ(paintedPixels(image, kBlack), pixelsWhere(40, 40, [](int, int y) { return y > 30; }));

    // A picture that cannot be decoded is an empty buffer: nothing is painted, nothing read.
    const std::string missing = m_folder.path() + "/missing.png";
    stderrOf([&] { stroke(sprite, {0, 20}, {40, 20}, canvas, missing, DRAW_COPY, 30); });
    EXPECT_FALSE(paint().getIsChanged());
    stderrOf([&] { stroke(sprite, {0, 20}, {40, 20}, missing, source, DRAW_COPY, 30); });
    EXPECT_FALSE(paint().getIsChanged());
}

TEST_F(DrawManagerTest, TheSpriteShowsEveryStepOnScreen) {
    const std::string canvas = picture("canvas.png", Image(200, 200, kBlack));
    const std::string source = picture("white.png", Image(200, 200, kWhite));
    engine::Sprite* sprite = show(canvas);
    stroke(sprite, {40, 40}, {40, 40}, canvas, source, DRAW_COPY, 10);
    // The second stamp must not hide the first: the canvas gathers both before the capture, and
    // the untouched middle stays black.
    stroke(sprite, {150, 150}, {150, 150}, canvas, source, DRAW_COPY, 10);
    Image screen = m_test.capture();
    // The window's y runs up from the bottom, the capture's rows down from the top.
    EXPECT_EQ(screen.pixelAt(40, 200 - 40).r, 255);
    EXPECT_EQ(screen.pixelAt(150, 200 - 150).r, 255);
    EXPECT_EQ(screen.pixelAt(100, 100).r, 0);

    // After a clear the next step starts from the pristine picture again.
    paint().onClearDrawImage(canvas);
    stroke(sprite, {100, 100}, {100, 100}, canvas, source, DRAW_COPY, 10);
    screen = m_test.capture();
    EXPECT_EQ(screen.pixelAt(100, 100).r, 255);
    EXPECT_EQ(screen.pixelAt(40, 200 - 40).r, 0);
}

// Random strokes through the engine and through the literal per-pixel reading of the rules give
// the same canvases, byte for byte.
TEST_F(DrawManagerTest, StrokesMatchTheLiteralRulesBitForBit) {
    constexpr int kWidth = 97;
    constexpr int kHeight = 83;
    std::mt19937 random(20240611);
    auto noise = [&random](int width, int height) {
        Image image(width, height);
        for (size_t i = 0; i < image.dataSize(); ++i) image.data()[i] = static_cast<uint8_t>(random());
        return image;
    };
    const std::string canvas = picture("noise-canvas.png", noise(kWidth, kHeight));
    const std::string source = picture("noise-source.png", noise(kWidth, kHeight));
    engine::Sprite* sprite = show(canvas);
    // Points up to 45 pixels beyond every edge, so that strokes are clipped on all four sides.
    std::uniform_real_distribution<float> xs(-45.0f, kWidth + 45.0f);
    std::uniform_real_distribution<float> ys(-45.0f, kHeight + 45.0f);
    std::uniform_real_distribution<float> step(-25.0f, 25.0f);

    for (DRAWTYPE type : {DRAW_COPY, DRAW_CLEAR, DRAW_COVER}) {
        for (int radius : {15, 30}) {
            SCOPED_TRACE(testing::Message() << "rule " << type << ", radius " << radius);
            paint().onClearDrawImage(canvas);
            // Copied after the clear from the manager's own canvas, so both sides start from the
            // same bytes. From here on only the reference paints into the copy.
            Image expected = paint().getInitImageIcon(canvas);
            const Image& pristine = paint().getDrawImageIcon(source);
            for (int strokeIndex = 0; strokeIndex < 40; ++strokeIndex) {
                Vec2 last(xs(random), ys(random));
                paint().onDrawBegan(last);
                for (int move = 0; move < 6; ++move) {
                    // Some moves are purely horizontal or vertical.
                    Vec2 next = last + Vec2(move == 2 ? 0.0f : step(random), move == 3 ? 0.0f : step(random));
                    paint().onDrawImage(sprite, next, canvas, source, type, radius, true);
                    // The reference is given the last point while the manager remembers its own,
                    // so `last` has to move with every step. Expected pixels build up over all
                    // forty strokes, since blending depends on what is already there.
                    paint_reference::apply(expected, pristine,
                                           paint_reference::strokeRects(last, next, radius, type, true),
                                           radius, type);
                    last = next;
                }
                const Image& actual = paint().getInitImageIcon(canvas);
                // The sizes agree because `expected` is a copy of this canvas. The check stops at
                // the first differing stroke, as the difference could carry over into later ones.
                ASSERT_EQ(std::memcmp(actual.data(), expected.data(), actual.dataSize()), 0)
                    << "stroke " << strokeIndex;
            }
        }
    }
}

}  // namespace
}  // namespace kivo::test
