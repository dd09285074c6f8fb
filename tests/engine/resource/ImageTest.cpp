/*
 * Checks decoding, saving and pixel access of images, with most of the weight on input that must
 * fail. Bytes go through Image::fromMemory or Image::fromFile, which give an empty optional on
 * failure; savePng gives false. The failure tests share one pattern: capture stderr, make the
 * call, end the capture, then require exactly one line in the log. Broken pictures are cut or
 * altered copies of small valid ones, or are put together byte by byte with pngChunk.
 */
#include "engine/resource/Image.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/render/RenderTestSupport.h"
#include "tests/engine/resource/TestPictures.h"

namespace engine {
namespace {

using namespace render_test;
using test_pictures::kTinyPng;
using test_pictures::kTwoColourJpeg;

// Counts line ends, so a last line without one is not counted.
int lineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(ImageTest, DecodesPngRowsFromTheTopInRgbaOrderWithStraightAlpha) {
    std::optional<Image> image = Image::fromMemory(kTinyPng, sizeof kTinyPng);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width(), 2);
    ASSERT_EQ(image->height(), 2);
    EXPECT_EQ(image->dataSize(), 16u);
    // Two pixels a row, four bytes each. Straight alpha shows in the second and last pixels: green
    // stays 255 under alpha 128 and white stays 255 under alpha 0, where premultiplied colour
    // would give 128 and 0.
    const uint8_t expected[16] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 255, 255, 0};
    EXPECT_TRUE(std::equal(expected, expected + 16, image->data()));
    EXPECT_COLOR_NEAR(image->pixelAt(1, 0), (Color4B{0, 255, 0, 128}), 0);
    EXPECT_COLOR_NEAR(image->pixelAt(0, 1), kBlue, 0);
}

TEST(ImageTest, DecodesJpeg) {
    std::optional<Image> image = Image::fromMemory(kTwoColourJpeg, sizeof kTwoColourJpeg);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width(), 16);
    ASSERT_EQ(image->height(), 8);
    // Lossy: compare away from the colour boundary with a margin.
    EXPECT_COLOR_NEAR(image->pixelAt(2, 4), (Color4B{200, 40, 40, 255}), 24);
    EXPECT_COLOR_NEAR(image->pixelAt(13, 4), (Color4B{20, 60, 220, 255}), 24);
}

TEST(ImageTest, BrokenBytesFailWithOneErrorLine) {
    std::vector<uint8_t> png(kTinyPng, kTinyPng + sizeof kTinyPng);
    std::vector<uint8_t> jpeg(kTwoColourJpeg, kTwoColourJpeg + sizeof kTwoColourJpeg);
    std::vector<uint8_t> garbage(200);
    // A fixed pattern, the same on every run: 11, 48, 85 and so on, wrapping at 256. It starts
    // like neither a PNG (0x89) nor a JPEG (0xff).
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
    std::vector<uint8_t> badCrc = png;
    badCrc[45] ^= 0xff;  // inside the compressed pixel data
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The PNG cuts follow its layout: 8 bytes of signature, then a 25-byte header chunk ending at
    // 33. So 20 stops inside the header and 50 after it. The empty vector's data() may be null.
    const Case cases[] = {
        {"nothing", {}},
        {"garbage", garbage},
        {"png signature only", {png.begin(), png.begin() + 8}},
        {"png cut in its header", {png.begin(), png.begin() + 20}},
        {"png cut in its pixels", {png.begin(), png.begin() + 50}},
        {"png with damaged pixel data", badCrc},
        {"jpeg markers only", {jpeg.begin(), jpeg.begin() + 20}},
        {"jpeg cut before its pixels", {jpeg.begin(), jpeg.begin() + 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        // The name only labels the error here; the JPEG cases carry it too.
        std::optional<Image> image = Image::fromMemory(c.bytes.data(), c.bytes.size(), "broken.png");
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(image.has_value());
        EXPECT_EQ(lineCount(log), 1) << log;
        EXPECT_NE(log.find("broken.png"), std::string::npos) << log;
    }
    // A byte count past what the decoder takes (an int) is refused before a byte is read, not cut
    // down to its low bits (which here would leave exactly the tiny picture).
    testing::internal::CaptureStderr();
    // Cut to 32 bits, the count would be sizeof kTinyPng again and the picture would decode. The
    // buffer holds no more than that, so the refusal has to come before any reading. The shift
    // needs a 64-bit size_t.
    std::optional<Image> huge = Image::fromMemory(kTinyPng, (size_t{1} << 32) + sizeof kTinyPng, "huge.png");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(huge.has_value());
    EXPECT_EQ(lineCount(log), 1) << log;
    EXPECT_NE(log.find("huge.png"), std::string::npos) << log;
}

// A PNG chunk: length, type, data and the CRC over type and data.
std::vector<uint8_t> pngChunk(const char (&type)[5], const std::vector<uint8_t>& data, uint32_t length) {
    std::vector<uint8_t> chunk = {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8),
                                  uint8_t(length)};
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    uint32_t crc = 0xffffffffu;
    // Starts at 4 because the CRC leaves out the length field.
    for (size_t i = 4; i < chunk.size(); ++i) {
        crc ^= chunk[i];
        // One bit per turn, without a branch: 0u - (crc & 1u) is all ones when the low bit is set
        // and zero otherwise, so the polynomial is applied only for a set bit.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    chunk.insert(chunk.end(), {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)});
    return chunk;
}

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Pictures made to harm the decoder: each fails at once with one line, like any broken picture.
TEST(ImageTest, HostilePicturesFailAtOnceWithOneErrorLine) {
    const std::vector<uint8_t> signature(kTinyPng, kTinyPng + 8);
    // The header chunk of the valid picture, CRC included, so that decoding gets past it to the
    // chunk under test.
    const std::vector<uint8_t> ihdr(kTinyPng + 8, kTinyPng + 33);
    auto png = [&](const std::vector<std::vector<uint8_t>>& parts) {
        std::vector<uint8_t> out = signature;
        for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    // 86 bytes: a background chunk that claims about 10^9 bytes.
    std::vector<uint8_t> hugeChunk = png({ihdr, pngChunk("bKGD", {0, 1, 0, 2, 0, 3}, 1000000000u)});
    // Signature, header and the 18-byte chunk make 51 bytes; zeros fill the rest, far short of the
    // claimed length.
    hugeChunk.resize(86, 0);
    // 0x000186a0 is 100000. At four bytes a pixel that would need 40 GB, asked for by a file of 45
    // bytes with correct CRCs, so the size itself has to be the reason for refusal.
    const std::vector<uint8_t> wide = png(
        {pngChunk("IHDR", {0, 1, 0x86, 0xa0, 0, 1, 0x86, 0xa0, 8, 6, 0, 0, 0}, 13), pngChunk("IEND", {}, 0)});
    // A JPEG whose frame header claims 65000 x 65000 pixels.
    const std::vector<uint8_t> bigJpeg = {0xff, 0xd8, 0xff, 0xc0, 0x00, 0x11, 0x08, 0xfd,
                                          0xe8, 0xfd, 0xe8, 0x03, 0x01, 0x22, 0x00, 0x02,
                                          0x11, 0x01, 0x03, 0x11, 0x01, 0xff, 0xd9};
    // A whole 1 x 1 BMP: a format the game never ships, refused rather than guessed at.
    const std::vector<uint8_t> bmp = {'B', 'M', 58, 0, 0, 0, 0, 0, 0,  0, 54, 0, 0, 0, 40, 0, 0,   0, 1, 0,
                                      0,   0,   1,  0, 0, 0, 1, 0, 24, 0, 0,  0, 0, 0, 4,  0, 0,   0, 0, 0,
                                      0,   0,   0,  0, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0, 0,  0, 255, 0};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // Text the log must contain. Quoting the size or format shows that the picture was refused
        // for that and not for some later error; the first case asks only for the picture's name.
        const char* reason;
    };
    const Case cases[] = {
        {"a chunk longer than the file", hugeChunk, "hostile.png"},
        {"a picture of 100000 x 100000 pixels", wide, "100000 x 100000"},
        {"a JPEG of 65000 x 65000 pixels", bigJpeg, "65000 x 65000"},
        {"an SVG document",
         bytesOf("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
                 "<rect width=\"4\" height=\"4\"/></svg>"),
         "not a PNG or JPEG"},
        {"a BMP", bmp, "not a PNG or JPEG"},
        {"a GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'}, "not a PNG or JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        std::optional<Image> image = Image::fromMemory(c.bytes.data(), c.bytes.size(), "hostile.png");
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(image.has_value());
        EXPECT_EQ(lineCount(log), 1) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;
    }
}

TEST(ImageTest, MissingFileFailsWithOneErrorLine) {
    TempFolder folder;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Image::fromFile(folder.file("nothing.png")).has_value());
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lineCount(log), 1) << log;
}

TEST(ImageTest, PngSaveAndLoadKeepEveryByte) {
    TempFolder folder;
    // Odd sizes and every kind of alpha, with colour kept under zero alpha.
    Image image(7, 5);
    // No channel wraps: the largest values are 240, 240, 255 and 238, and alpha differs in all 35
    // pixels. Pixel (0, 0) is blue 255 under alpha 0, which a premultiplying save would lose.
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            image.setPixel(
                x, y,
                Color4B{static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 60),
                        static_cast<uint8_t>(255 - x * y * 7), static_cast<uint8_t>((x + y * 7) * 7)});
        }
    }
    const std::string path = folder.file("round.png");
    ASSERT_TRUE(image.savePng(path));
    std::optional<Image> loaded = Image::fromFile(path);
    ASSERT_TRUE(loaded.has_value());
    ASSERT_EQ(loaded->width(), 7);
    ASSERT_EQ(loaded->height(), 5);
    // The sizes are asserted first, since this reads as many bytes from the loaded picture as the
    // original has.
    EXPECT_TRUE(std::equal(image.data(), image.data() + image.dataSize(), loaded->data()));
}

TEST(ImageTest, SaveFailsCleanly) {
    TempFolder folder;
    struct Case {
        const char* name;
        Image image;
        std::string path;
    };
    // The missing folder is not created on the way, and a picture without pixels is an error, not
    // an empty file.
    const Case cases[] = {
        {"folder missing", Image(2, 2, kRed), folder.file("missing/out.png")},
        {"empty picture", Image(), folder.file("empty.png")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c.image.savePng(c.path));
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(lineCount(log), 1) << log;
    }
}

// What a folder holds, by name, hidden files too.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    // Directory order is unspecified, and the callers compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ImageTest, SavingReplacesAPictureWholeOrLeavesItAsItWas) {
    TempFolder folder;
    const std::string path = folder.file("photo.png");
    ASSERT_TRUE(Image(3, 3, kRed).savePng(path));
    ASSERT_TRUE(Image(4, 2, kBlue).savePng(path)) << "an older picture is replaced";
    std::optional<Image> loaded = Image::fromFile(path);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->width(), 4);
    // Column 3 exists only in the new picture; in the old 3 x 3 one it would read as transparent.
    EXPECT_COLOR_NEAR(loaded->pixelAt(3, 1), kBlue, 0);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"photo.png"}) << "no part file stays";

    // A name that cannot take the picture: the write fails whole, with one line, and leaves nothing.
    std::filesystem::create_directory(folder.file("taken.png"));
    testing::internal::CaptureStderr();
    // A folder holds the name, so a file cannot take its place, however far the writing got before
    // that.
    EXPECT_FALSE(Image(2, 2, kRed).savePng(folder.file("taken.png")));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lineCount(log), 1) << log;
    EXPECT_NE(log.find("taken.png"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("taken.png")));
    // Lists everything, so a half-written file under another name would show up here as well.
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"photo.png", "taken.png"}));
}

TEST(ImageTest, PixelsOutsideThePictureReadTransparentAndIgnoreWrites) {
    Image image(3, 2, kRed);
    // Just past each edge of 3 x 2, and past both at once. Without a check on x, (3, 0) would land
    // on pixel (0, 1), since rows follow one another in memory.
    const int outside[][2] = {{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {3, 2}};
    for (const auto& p : outside) {
        SCOPED_TRACE(testing::Message() << p[0] << ", " << p[1]);
        image.setPixel(p[0], p[1], kBlue);
        EXPECT_COLOR_NEAR(image.pixelAt(p[0], p[1]), (Color4B{0, 0, 0, 0}), 0);
    }
    // Offset 2 is the blue byte, 0 throughout a red picture; a stray write of kBlue would show up
    // here even if pixelAt hid it.
    for (size_t i = 0; i < image.dataSize(); i += 4) EXPECT_EQ(image.data()[i + 2], 0) << i;
}

}  // namespace
}  // namespace engine
