/*
 * Runs the texture cache of a small App against real PNG files in a temporary folder, so path
 * lookup, decoding and texture creation take part. The fixture writes the pictures first and then
 * opens the App on them. The tests compare returned pointers to tell a shared entry from a new
 * one, and count the lines on stderr to judge how failures are reported.
 */
#include "engine/resource/TextureCache.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Texture.h"
#include "engine/resource/FileSystem.h"
#include "engine/resource/Image.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

using namespace render_test;
using kivo::test::stderrOf;

// Counts newline characters, so a message counts once it ends in one; a last line without a
// newline adds nothing.
int lineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// An App whose assets are a few pictures in a temporary folder, with "pics" as a search path.
class TextureCacheTest : public testing::Test {
protected:
    // The folder must exist before savePng writes into it. The search path is what lets a bare
    // "red.png" reach pics/red.png, and broken.png exists but holds text, which separates a
    // decoding failure from a missing file.
    void SetUp() override {
        std::filesystem::create_directories(m_folder.file("pics"));
        ASSERT_TRUE(Image(4, 2, kRed).savePng(m_folder.file("pics/red.png")));
        ASSERT_TRUE(Image(3, 5, kGreen).savePng(m_folder.file("pics/green.png")));
        std::ofstream(m_folder.file("pics/broken.png"), std::ios::binary) << "not a picture at all";
        m_app = makeApp({16, 16}, m_folder.path());
        m_app->fileSystem().addSearchPath("pics");
    }

    TextureCache& cache() { return m_app->textureCache(); }

    TempFolder m_folder;
    std::unique_ptr<App> m_app;
};

TEST_F(TextureCacheTest, LoadsAFileOnceWhateverNameReachesIt) {
    auto first = cache().addImage("red.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getContentSize(), Size(4, 2));
    // The bare name, the path with its folder and the full path must all resolve to one entry; a
    // cache keyed by spelling would return different pointers here.
    EXPECT_EQ(cache().addImage("pics/red.png"), first);
    EXPECT_EQ(cache().addImage(m_folder.file("pics/red.png")), first);
    EXPECT_EQ(cache().getTextureForKey("red.png"), first);
    EXPECT_EQ(cache().textureCount(), 1u);
}

TEST_F(TextureCacheTest, MissingOrUndecodablePicturesGiveNullAndOneErrorLine) {
    const char* names[] = {"nothing.png", "broken.png", ""};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        EXPECT_EQ(cache().addImage(name), nullptr);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(lineCount(log), 1) << log;
        // Captured anew, because the pixel lookup must report the failure itself even after
        // addImage has just failed for the same name.
        testing::internal::CaptureStderr();
        EXPECT_EQ(cache().getImage(name), nullptr);
        log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(lineCount(log), 1) << log;
    }
    EXPECT_EQ(cache().textureCount(), 0u);
}

TEST_F(TextureCacheTest, PurgeDropsOnlyWhatNobodyElseHolds) {
    auto shown = Sprite::create("red.png");
    ASSERT_NE(shown, nullptr);
    std::shared_ptr<Texture> shownTexture = shown->getTexture();
    ASSERT_NE(cache().addImage("green.png"), nullptr);
    ASSERT_NE(cache().addImage(Image(2, 2, kBlue), "blue"), nullptr);
    std::shared_ptr<const Image> heldPixels = cache().getImage("green.png");
    ASSERT_NE(cache().getImage("red.png"), nullptr);
    // This extra reference would keep the texture in use by itself; once it is gone, the sprite is
    // the holder the purge must respect.
    shownTexture.reset();

    m_app->purgeCachedTextures();

    EXPECT_EQ(cache().getTextureForKey("red.png"), shown->getTexture());
    EXPECT_EQ(cache().getTextureForKey("green.png"), nullptr);
    EXPECT_EQ(cache().getTextureForKey("blue"), nullptr);
    EXPECT_EQ(cache().textureCount(), 1u);
    // The pixels still held by a caller stay cached.
    EXPECT_EQ(cache().getImage("green.png"), heldPixels);

    // A purged picture loads again as a fresh texture.
    auto again = cache().addImage("green.png");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isValid());

    shown.reset();
    again.reset();
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().textureCount(), 0u);
}

TEST_F(TextureCacheTest, KeyedTexturesAreFoundByTheirKey) {
    auto keyed = cache().addImage(Image(5, 5, kBlue), "paint/face");
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(cache().getTextureForKey("paint/face"), keyed);
    // Adding under a taken key keeps the first texture.
    EXPECT_EQ(cache().addImage(Image(2, 2, kRed), "paint/face"), keyed);
    auto sprite = Sprite::create("paint/face");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), keyed);
    // Removal by key is unconditional, unlike the purge: keyed and the sprite still hold the
    // texture, yet the lookup then gives null.
    cache().removeTextureForKey("paint/face");
    EXPECT_EQ(cache().getTextureForKey("paint/face"), nullptr);
}

TEST_F(TextureCacheTest, GetImageGivesTheDecodedPixels) {
    std::shared_ptr<const Image> pixels = cache().getImage("green.png");
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->width(), 3);
    EXPECT_EQ(pixels->height(), 5);
    EXPECT_COLOR_NEAR(pixels->pixelAt(2, 4), kGreen, 0);
    EXPECT_EQ(cache().getImage("pics/green.png"), pixels);
}

TEST_F(TextureCacheTest, CopiedPicturesAreEditableWithoutTouchingTheCache) {
    Image copy = cache().copyImage("red.png");
    ASSERT_EQ(copy.width(), 4);
    copy.fill(kBlue);
    // A fresh copy and the shared pixels are both read after the fill, so a copy that aliased the
    // cached buffer would show up as blue.
    EXPECT_COLOR_NEAR(cache().copyImage("red.png").pixelAt(0, 0), kRed, 0);
    EXPECT_COLOR_NEAR(cache().getImage("red.png")->pixelAt(3, 1), kRed, 0);

    std::string log = stderrOf([&] { EXPECT_TRUE(cache().copyImage("nothing.png").empty()); });
    EXPECT_EQ(lineCount(log), 1) << log;
}

TEST_F(TextureCacheTest, ASizeMismatchOfAPairIsReportedOnce) {
    const Image red = cache().copyImage("red.png");
    const Image green = cache().copyImage("green.png");
    std::string log = stderrOf([&] {
        EXPECT_TRUE(cache().checkSameSize("red.png", red, "red.png", red));
        // The result stays false on all three calls while the line is logged once; the equal pair
        // before it adds no line.
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(cache().checkSameSize("red.png", red, "green.png", green));
    });
    ASSERT_EQ(lineCount(log), 1) << log;
    EXPECT_NE(log.find("red.png is 4 x 2"), std::string::npos) << log;
    EXPECT_NE(log.find("green.png is 3 x 5"), std::string::npos) << log;
    // Another pair is reported on its own.
    log = stderrOf([&] { EXPECT_FALSE(cache().checkSameSize("green.png", green, "red.png", red)); });
    // Swapping the two names makes a new pair, so the argument order counts when repeated reports
    // are suppressed.
    EXPECT_EQ(lineCount(log), 1) << log;
}

}  // namespace
}  // namespace engine
