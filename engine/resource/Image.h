#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Color.h"

namespace engine {

// A picture held in memory: 4 bytes a pixel in the order R, G, B, A, rows stored from the top of the
// picture down, with no padding between rows. Copies are deep.
class Image {
public:
    Image() = default;
    // A picture of the given size filled with `fill` (transparent black by default).
    Image(int width, int height, Color4B fill = Color4B{0, 0, 0, 0});

    // The largest picture that is decoded: each side, and the bytes of its pixels.
    static constexpr int kMaxSide = 16384;
    static constexpr size_t kMaxDecodedBytes = size_t{256} << 20;

    // Decodes a PNG or JPEG file, told apart by their signatures; no other format is tried. Logs one
    // line on stderr and returns nothing when the file is missing, unreadable, damaged, larger than the
    // limits above or not a PNG or JPEG.
    static std::optional<Image> fromFile(const std::string& path);
    // The same for encoded bytes in memory; `what` names the source in the error line.
    static std::optional<Image> fromMemory(const uint8_t* bytes, size_t size,
                                           const std::string& what = "memory");

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_pixels.empty(); }
    // Byte length of the pixel buffer: width * height * 4.
    size_t dataSize() const { return m_pixels.size(); }
    const uint8_t* data() const { return m_pixels.data(); }
    uint8_t* data() { return m_pixels.data(); }

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    // x from the left, y from the top. Outside the picture: transparent black.
    Color4B pixelAt(int x, int y) const;
    // x from the left, y from the top. Outside the picture nothing changes.
    void setPixel(int x, int y, Color4B color);
    void fill(Color4B color);

    // Writes the picture as a PNG with alpha, whole or not at all: it is written beside `path` and
    // renamed over it, so the name never holds a part of a picture. Logs one line on stderr and
    // returns false on failure, leaving no file behind and what was at `path` as it was.
    [[nodiscard]] bool savePng(const std::string& path) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
};

}  // namespace engine
