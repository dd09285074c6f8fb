/*
 * Checks a text label through its public interface: the size it reports for different strings,
 * fonts, boxes and outlines, and the pixels it leaves in a captured frame. Each test starts its
 * own TestApp before creating a label, so no state passes between tests. Text sizes are compared
 * with one another, as glyph metrics depend on the font. The drawing tests add the label to the
 * scene, capture a picture and scan its pixels.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "tests/engine/widgets/TestPictures.h"
#include "tests/support/TestApp.h"

namespace {

using engine::Label;

TEST(Label, ContentSizeFollowsTheText) {
    kivo::test::TestApp test;
    auto label = Label::create("Hi", "", 24);
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->hasFont());
    engine::Size shortText = label->getContentSize();
    EXPECT_GT(shortText.width, 0);
    EXPECT_GT(shortText.height, 0);

    label->setString("Hi there, longer");
    engine::Size longText = label->getContentSize();
    // Sixteen characters against two: a factor of 3 leaves room for narrow letters in a
    // proportional font.
    EXPECT_GT(longText.width, shortText.width * 3);
    // The longer text has a descender (g) and "Hi" has none, so equal heights mean the line sets
    // the height, not the ink.
    EXPECT_EQ(longText.height, shortText.height);

    label->setString("two\nlines");
    EXPECT_GT(label->getContentSize().height, shortText.height * 1.5f);

    label->setString("");
    EXPECT_EQ(label->getContentSize(), engine::Size());

    // A bigger font makes bigger text.
    auto big = Label::create("Hi", Label::kDefaultFont, 48);
    EXPECT_GT(big->getContentSize().height, shortText.height * 1.5f);
    EXPECT_EQ(big->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
}

TEST(Label, ABoxIsTheContentSizeAndTheTextIsCentredInIt) {
    kivo::test::TestApp test({300, 200});
    auto label = Label::create("MM", "", 30);
    ASSERT_TRUE(label->hasFont());
    label->setDimensions({240, 120});
    label->setString("MMM");
    EXPECT_EQ(label->getContentSize(), (engine::Size{240, 120}));
    label->setAnchorPoint({0, 0});
    label->setPosition(30, 40);  // the box spans x 30..270, y 40..160 (y up)
    test.scene()->addChild(label);

    engine::Image shot = test.capture();  // rows from the top
    // The bounds start inside out, so the first bright pixel sets all four, and maxX stays -1 if
    // none is found.
    int minX = shot.width(), maxX = -1, minY = shot.height(), maxY = -1;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixelAt(x, y).r < 128) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    ASSERT_GE(maxX, 0) << "the text was drawn";
    // Glyph ink is not the whole text box, so allow a few pixels either way.
    EXPECT_NEAR((minX + maxX) / 2.0, 150.0, 4.0);
    // World y counts up and image rows count down: the box centre is 40 + 120 / 2 = 100, which is
    // row 200 - 100.
    EXPECT_NEAR((minY + maxY) / 2.0, 200 - 100.0, 6.0);

    label->setDimensions({});
    EXPECT_LT(label->getContentSize().width, 240);
}

TEST(Label, TheNodeColourColoursTheText) {
    kivo::test::TestApp test({200, 100});
    auto label = Label::create("MMMM", "", 40);
    label->setColor({255, 0, 0});
    label->setPosition(100, 50);
    test.scene()->addChild(label);
    engine::Image shot = test.capture();
    int red = 0;
    int other = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            engine::Color4B p = shot.pixelAt(x, y);
            if (p.r > 200 && p.g < 30 && p.b < 30) ++red;
            // Antialiased edges may be a darker red and count as neither, but green or blue means
            // the tint missed a pixel.
            if (p.g > 30 || p.b > 30) ++other;
        }
    }
    EXPECT_GT(red, 100);
    EXPECT_EQ(other, 0);
}

TEST(Label, AMissingFontLeavesAnEmptyLabelAndSaysSoOnce) {
    kivo::test::TestApp test;
    // The capture spans both create and setString, so a second report from the later call would be
    // counted too.
    testing::internal::CaptureStderr();
    auto label = Label::create("text", test.writableDir() + "/fonts/none.ttf", 24);
    label->setString("more text");
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->hasFont());
    EXPECT_EQ(label->getString(), "more text");
    EXPECT_EQ(label->getContentSize(), engine::Size());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("none.ttf"), std::string::npos) << err;
}

TEST(Label, AnOutlineWidensTheText) {
    kivo::test::TestApp test;
    auto label = Label::create("Outline", "", 24);
    engine::Size plain = label->getContentSize();
    label->enableOutline({0, 0, 0, 255}, 2);
    // An outline of 2 adds 2 on both sides, hence 4 in each direction.
    EXPECT_EQ(label->getContentSize().width, plain.width + 4);
    EXPECT_EQ(label->getContentSize().height, plain.height + 4);
    label->disableOutline();
    EXPECT_EQ(label->getContentSize(), plain);
}

}  // namespace
