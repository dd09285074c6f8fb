/*
 * Compiles picture recipes given as JSON text and inspects the PNGs that come back. The drawing
 * tests decode each output with PngPixels and probe single pixels or the extent of the ink, while
 * the error test compares complete messages. The fixture owns one PictureCompiler per test and
 * offers compile() for results and error() for the text of a failure.
 */
#include "tools/assetc/PictureCompiler.h"

#include <gtest/gtest.h>

#include "tests/tools/assetc/PngPixels.h"
#include "tools/assetc/AssetCompiler.h"
#include "tests/engine/format/FormatErrorText.h"

namespace assetc {
namespace {

using kivo::test::formatErrorText;

using nlohmann::json;
using Rgba = std::array<int, 4>;

class PictureCompilerTest : public ::testing::Test {
protected:
    // Parses strictly, so a typing error in a recipe surfaces as a JSON exception and not as a
    // compile error. `name` is the output path for a recipe that names none itself.
    std::vector<PictureOutput> compile(const std::string& recipe, const std::string& name = "t/p.png") {
        return m_compiler.compile(json::parse(recipe), name);
    }
    // The pictures are thrown away; what counts is the message of the exception that compile()
    // raises.
    std::string error(const std::string& recipe) {
        return formatErrorText([&] { compile(recipe); });
    }

    // GoogleTest builds a new fixture for each test, so tests do not share a compiler. Within the
    // error table one instance serves all cases in turn, including those after a failure.
    PictureCompiler m_compiler{ASSETC_DEFAULT_FONTS};
};

// Channels within a small tolerance, for antialiased or gradient pixels.
void expectNear(const Rgba& actual, const Rgba& expected, int tolerance = 2) {
    // Each channel is checked separately, alpha included, so a failure names the channel (0 = red
    // to 3 = alpha) and shows how far off it is.
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "channel " << i;
}

TEST_F(PictureCompilerTest, ShapesLandOnThePixelsTheRecipeNames) {
    // The shapes lie apart from each other, so each probe below tests one shape. Coordinates have
    // their origin at the top left with y growing downwards, in pixels.
    std::vector<PictureOutput> out = compile(R"({
      "size": [64, 48],
      "background": "#ffffff",
      "shapes": [
        {"type": "rect", "rect": [4, 4, 10, 8], "fill": "#ff0000"},
        {"type": "circle", "center": [40, 12], "radius": 6, "fill": [0, 0, 255]},
        {"type": "polygon", "points": [[4, 44], [20, 44], [4, 28]], "fill": "#00ff00"},
        {"type": "group", "translate": [40, 36], "rotate": 90,
         "shapes": [{"type": "rect", "rect": [0, -2, 10, 4], "fill": "#000000"}]},
        {"type": "rect", "rect": [24, 28, 8, 8], "fill": "#000000", "opacity": 0.5},
        {"type": "roundrect", "rect": [50, 26, 12, 12], "radius": 6, "fill": "#00000000",
         "stroke": {"color": "#ff00ff", "width": 2}}
      ]})");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].path, "t/p.png");
    PngPixels png(out[0].png);
    // The reads below need a decoded surface, so a broken PNG has to end the test here.
    ASSERT_TRUE(png.ok());
    EXPECT_EQ(png.width(), 64);
    EXPECT_EQ(png.height(), 48);

    struct Probe {
        const char* what;
        int x, y;
        Rgba color;
    };
    // Probes sit inside or outside a shape rather than on an antialiased edge. The triangle's
    // slope runs along y = x + 24, so (6, 42) is inside and (18, 32) is not. The group turns a bar
    // of x 0..10, y -2..2 into x 38..42, y 36..46. With radius 6 the 12 x 12 roundrect is a
    // circle, and its 2 px stroke straddles the outline, covering y 25..27 at the top.
    const Probe probes[] = {
        {"inside the rect", 8, 8, {255, 0, 0, 255}},
        {"right of the rect", 16, 8, {255, 255, 255, 255}},
        {"circle centre", 40, 12, {0, 0, 255, 255}},
        {"outside the circle", 40, 20, {255, 255, 255, 255}},
        {"triangle corner", 6, 42, {0, 255, 0, 255}},
        {"beyond the triangle's slope", 18, 32, {255, 255, 255, 255}},
        // Rotated 90 degrees clockwise, the bar points down from (40, 36), not right.
        {"rotated bar below its origin", 40, 44, {0, 0, 0, 255}},
        {"where the bar was before rotating", 47, 36, {255, 255, 255, 255}},
        {"half-transparent black over white", 28, 32, {128, 128, 128, 255}},
        {"stroked outline", 56, 26, {255, 0, 255, 255}},
        {"inside the outline, fill transparent", 56, 32, {255, 255, 255, 255}},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        expectNear(png.at(p.x, p.y), p.color);
    }
}

TEST_F(PictureCompilerTest, GradientsAndTransparentBackgrounds) {
    // The picture is 101 pixels wide so that column 50 lies in the middle of a gradient running
    // from 0 to 100. The rect fills the upper ten rows and leaves the lower ten for the
    // transparency check.
    std::vector<PictureOutput> out = compile(R"({
      "size": [101, 20],
      "shapes": [{"type": "rect", "rect": [0, 0, 101, 10],
                  "fill": {"linear": [0, 0, 100, 0], "stops": [[0, "#000000"], [1, "#ffffff"]]}}]})");
    PngPixels png(out[0].png);
    expectNear(png.at(0, 5), {0, 0, 0, 255});
    // Halfway between 0 and 255 is 127.5; the tolerance of 2 absorbs the rounding and the
    // half-pixel offset of the sample.
    expectNear(png.at(50, 5), {128, 128, 128, 255});
    expectNear(png.at(100, 5), {255, 255, 255, 255});
    EXPECT_EQ(png.at(50, 15)[3], 0) << "no background means transparent";
}

TEST_F(PictureCompilerTest, TextIsCentredOnItsPoint) {
    // The point (30, 50) differs from the picture's centre (40, 40), so text centred on the canvas
    // would fail. An H fills its bounding box symmetrically, which makes the middle of the ink a
    // fair measure of its centre.
    std::vector<PictureOutput> out = compile(R"({
      "size": [80, 80], "background": "#ffffff",
      "shapes": [{"type": "text", "text": "H", "at": [30, 50], "size": 40, "bold": true, "fill": "#000000"}]})");
    PngPixels png(out[0].png);
    // Starts as an inverted box: the first dark pixel sets all four bounds, and without any ink
    // maxX stays at -1, which the assertion after the loop catches.
    int minX = 80, maxX = -1, minY = 80, maxY = -1;
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 80; ++x) {
            // Black text on white makes the red channel enough to measure darkness. The threshold
            // of 128 counts an antialiased edge pixel as ink when it is more than about half
            // covered.
            if (png.at(x, y)[0] < 128) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
    }
    ASSERT_GE(maxX, 0) << "no ink at all";
    EXPECT_GT(maxY - minY, 20) << "a 40 px capital is taller than 20 px";
    // The tolerance of 1.5 px leaves room for antialiased edges and for ink bounds that fall on
    // whole pixels.
    EXPECT_NEAR((minX + maxX) / 2.0, 30, 1.5);
    EXPECT_NEAR((minY + maxY) / 2.0, 50, 1.5);
}

TEST_F(PictureCompilerTest, SeriesMakesOnePicturePerNumberWithItsColourAndLabel) {
    // `from` and `to` are both inclusive, so 1 to 4 gives four pictures, and `pad` 2 writes the
    // number 1 as "01". The labels match the pictures one to one, whereas the two colours are
    // reused. The paths come from the series name and not from the name given to compile().
    std::vector<PictureOutput> out = compile(R"({
      "series": {"from": 1, "to": 4, "pad": 2, "name": "list/{label}_{n}.png",
                 "colors": ["#ff0000", [0, 0, 255]], "labels": ["a", "b", "c", "d"]},
      "size": [10, 10],
      "shapes": [{"type": "rect", "rect": [0, 0, 10, 10], "fill": "{color}"}]})");
    ASSERT_EQ(out.size(), 4u);
    const char* names[] = {"list/a_01.png", "list/b_02.png", "list/c_03.png", "list/d_04.png"};
    for (size_t i = 0; i < out.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(out[i].path, names[i]);
        PngPixels png(out[i].png);
        // Colours cycle when there are fewer than pictures.
        expectNear(png.at(5, 5), i % 2 == 0 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255}, 0);
    }
}

TEST_F(PictureCompilerTest, InvalidRecipesAreRejectedWithTheShapeAtFault) {
    struct Case {
        const char* name;
        const char* recipe;
        const char* message;
    };
    // Shapes, commands and stops are numbered from 1 in messages, and nested shapes are chained
    // with " > ". The misspelt "fil" is reported as missing paint because that check comes before
    // the one for unknown fields. A series without `from` starts at 0, which is why "to": 2 speaks
    // of 3 pictures. The font case joins ASSETC_DEFAULT_FONTS to its neighbours, so the macro must
    // be a string literal.
    const Case cases[] = {
        {"no size", R"({"shapes": []})", "missing \"size\""},
        {"zero width", R"({"size": [0, 5]})", "\"size\" width 0 must be 1..8192"},
        {"unknown shape", R"({"size": [4, 4], "shapes": [{"type": "star"}]})",
         "shape 1 (star): unknown shape type \"star\" (rect, roundrect, circle, ellipse, polygon, line, "
         "path, text, group)"},
        {"shape without paint", R"({"size": [4, 4], "shapes": [{"type": "rect", "rect": [0, 0, 1, 1]}]})",
         "shape 1 (rect): needs a \"fill\" or a \"stroke\""},
        {"misspelt field",
         R"({"size": [4, 4], "shapes": [{"type": "rect", "rect": [0, 0, 1, 1], "fil": "#fff"}]})",
         "shape 1 (rect): needs a \"fill\" or a \"stroke\""},
        {"unknown field",
         R"({"size": [4, 4], "shapes": [{"type": "rect", "rect": [0, 0, 1, 1], "fill": "#fff", "blur": 2}]})",
         "shape 1 (rect): unknown field \"blur\""},
        {"bad colour",
         R"({"size": [4, 4], "shapes": [{"type": "circle", "center": [1, 1], "radius": 1, "fill": "#12"}]})",
         "shape 1 (circle): \"fill\" must be a colour \"#rrggbb\", \"#rrggbbaa\", [r, g, b] or [r, g, b, a], "
         "not \"#12\""},
        {"gradient with one stop",
         R"({"size": [4, 4], "shapes": [{"type": "rect", "rect": [0, 0, 1, 1], "fill": {"linear": [0, 0, 1, 0], "stops": [[0, "#fff"]]}}]})",
         "shape 1 (rect): \"fill\": \"stops\" needs at least two stops"},
        {"shape inside a group",
         R"({"size": [4, 4], "shapes": [{"type": "group", "shapes": [{"type": "line", "points": [[0, 0]], "stroke": {"color": "#000"}}]}]})",
         "shape 1 (group) > shape 1 (line): \"points\" needs at least 2 points"},
        {"line with a fill",
         R"({"size": [4, 4], "shapes": [{"type": "line", "points": [[0, 0], [1, 1]], "fill": "#000"}]})",
         "shape 1 (line): a line has no \"fill\"; give it a \"stroke\""},
        {"path without a start",
         R"({"size": [4, 4], "shapes": [{"type": "path", "commands": [["lineTo", 1, 1]], "stroke": {"color": "#000"}}]})",
         "shape 1 (path): \"commands\" command 1: lineTo needs a moveTo first"},
        {"opacity out of range",
         R"({"size": [4, 4], "shapes": [{"type": "rect", "rect": [0, 0, 1, 1], "fill": "#000", "opacity": 2}]})",
         "shape 1 (rect): \"opacity\" 2 must be 0..1"},
        {"missing font", R"({"size": [4, 4], "shapes": [{"type": "text", "text": "a", "font": "Nope.ttf"}]})",
         "shape 1 (text): \"font\": cannot load font " ASSETC_DEFAULT_FONTS "/Nope.ttf"},
        {"series without {n}", R"({"size": [4, 4], "series": {"to": 2, "name": "a.png"}})",
         "series: \"name\" must contain {n}"},
        {"series labels of the wrong length",
         R"({"size": [4, 4], "series": {"to": 2, "name": "a{n}.png", "labels": ["x"]}})",
         "series: \"labels\" has 1 entries for 3 pictures"},
        {"series colour without colours",
         R"({"size": [4, 4], "series": {"to": 1, "name": "a{n}.png"}, "shapes": [{"type": "rect", "rect": [0, 0, 1, 1], "fill": "{color}"}]})",
         "series: \"{color}\" is used but the series has no \"colors\""},
        {"error inside one picture of a series",
         R"({"size": [4, 4], "series": {"from": 3, "to": 3, "name": "a{n}.png"}, "shapes": [{"type": "rect", "fill": "#000"}]})",
         "picture \"a3.png\": shape 1 (rect): missing \"rect\""},
        {"output outside the tree", R"({"size": [4, 4], "name": "../x.png"})",
         "\"name\" must be an asset path ending in .png, not \"../x.png\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(error(c.recipe), c.message);
    }
}

}  // namespace
}  // namespace assetc
