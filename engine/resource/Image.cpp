#include "engine/resource/Image.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include <unistd.h>

#include <SDL.h>
#include <SDL_image.h>
#include <spng.h>

#include "engine/base/Log.h"
#include "engine/resource/FileSystem.h"

namespace engine {
namespace {

// The most one ancillary chunk may hold; the pictures of the game carry none this large.
constexpr size_t kMaxChunkBytes = size_t{1} << 20;
constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr uint8_t kJpegSignature[] = {0xff, 0xd8, 0xff};

template <size_t N>
bool startsWith(const uint8_t* bytes, size_t size, const uint8_t (&signature)[N]) {
    return size >= N && std::memcmp(bytes, signature, N) == 0;
}

std::string sizeText(uint64_t width, uint64_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

bool withinLimits(uint64_t width, uint64_t height) {
    return width > 0 && height > 0 && width <= static_cast<uint64_t>(Image::kMaxSide) &&
           height <= static_cast<uint64_t>(Image::kMaxSide) && width * height * 4 <= Image::kMaxDecodedBytes;
}

// Decodes a PNG with libspng, which bounds every chunk against the bytes it has been given, so a
// chunk that claims more than the file holds fails at once instead of waiting for bytes to come.
std::optional<Image> decodePng(const uint8_t* bytes, size_t size, const std::string& what) {
    struct Context {
        spng_ctx* ctx = spng_ctx_new(0);
        ~Context() { spng_ctx_free(ctx); }
    } context;
    spng_ctx* ctx = context.ctx;
    auto fail = [&](const std::string& reason) -> std::optional<Image> {
        logError("cannot decode picture ", what, ": ", reason);
        return std::nullopt;
    };
    if (!ctx) return fail("out of memory");
    // Ancillary chunks (text, colour profiles) are never used; each is capped, and so is their sum.
    spng_set_chunk_limits(ctx, kMaxChunkBytes, kMaxChunkBytes * 4);
    int rc = spng_set_png_buffer(ctx, bytes, size);
    spng_ihdr ihdr{};
    if (rc == 0) rc = spng_get_ihdr(ctx, &ihdr);
    if (rc != 0) return fail(spng_strerror(rc));
    if (!withinLimits(ihdr.width, ihdr.height)) {
        return fail(sizeText(ihdr.width, ihdr.height) + " pixels is larger than pictures may be");
    }
    size_t decodedSize = 0;
    rc = spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &decodedSize);
    if (rc != 0) return fail(spng_strerror(rc));
    if (decodedSize != static_cast<size_t>(ihdr.width) * ihdr.height * 4)
        return fail("unexpected pixel size");
    Image image(static_cast<int>(ihdr.width), static_cast<int>(ihdr.height));
    rc = spng_decode_image(ctx, image.data(), image.dataSize(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    if (rc != 0) return fail(spng_strerror(rc));
    return image;
}

// The size a JPEG's frame header claims, read without decoding, so a claim of a picture far larger
// than allowed is refused before the decoder allocates for it. Nothing when no frame header is found.
std::optional<std::pair<uint32_t, uint32_t>> jpegFrameSize(const uint8_t* bytes, size_t size) {
    size_t i = 2;
    while (i + 4 <= size) {
        if (bytes[i] != 0xff) return std::nullopt;
        const uint8_t marker = bytes[i + 1];
        if (marker == 0xff) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0xd8 || marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
            i += 2;
            continue;
        }
        const size_t length = (static_cast<size_t>(bytes[i + 2]) << 8) | bytes[i + 3];
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (length < 7 || i + 9 > size) return std::nullopt;
            const uint32_t height = (static_cast<uint32_t>(bytes[i + 5]) << 8) | bytes[i + 6];
            const uint32_t width = (static_cast<uint32_t>(bytes[i + 7]) << 8) | bytes[i + 8];
            return std::make_pair(width, height);
        }
        if (marker == 0xda || marker == 0xd9 || length < 2) return std::nullopt;
        i += 2 + length;
    }
    return std::nullopt;
}

// Copies a decoded surface of any format into an RGBA byte buffer.
std::optional<Image> imageFromSurface(SDL_Surface* decoded, const std::string& what) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        logError("cannot convert picture ", what, ": ", SDL_GetError());
        return std::nullopt;
    }
    Image image(rgba->w, rgba->h);
    bool locked = SDL_MUSTLOCK(rgba) ? SDL_LockSurface(rgba) == 0 : true;
    if (locked) {
        const auto* src = static_cast<const uint8_t*>(rgba->pixels);
        size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
        for (int y = 0; y < rgba->h; ++y) {
            std::memcpy(image.data() + rowBytes * static_cast<size_t>(y),
                        src + static_cast<ptrdiff_t>(rgba->pitch) * y, rowBytes);
        }
        if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    if (!locked) {
        logError("cannot read picture ", what, ": ", SDL_GetError());
        return std::nullopt;
    }
    return image;
}

std::optional<Image> decodeJpeg(const uint8_t* bytes, size_t size, const std::string& what) {
    const std::optional<std::pair<uint32_t, uint32_t>> frame = jpegFrameSize(bytes, size);
    if (!frame) {
        logError("cannot decode picture ", what, ": the JPEG has no frame header");
        return std::nullopt;
    }
    if (!withinLimits(frame->first, frame->second)) {
        logError("cannot decode picture ", what, ": ", sizeText(frame->first, frame->second),
                 " pixels is larger than pictures may be");
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!rw) {
        logError("cannot decode picture ", what, ": ", SDL_GetError());
        return std::nullopt;
    }
    // Only the JPEG decoder: SDL_image's format guesser is never asked.
    SDL_Surface* decoded = IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    if (!decoded) {
        logError("cannot decode picture ", what, ": ", IMG_GetError());
        return std::nullopt;
    }
    std::optional<Image> image = imageFromSurface(decoded, what);
    SDL_FreeSurface(decoded);
    return image;
}

}  // namespace

Image::Image(int width, int height, Color4B fill) {
    if (width <= 0 || height <= 0) return;
    m_width = width;
    m_height = height;
    m_pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    this->fill(fill);
}

std::optional<Image> Image::fromFile(const std::string& path) {
    std::optional<std::vector<uint8_t>> bytes = FileSystem::readFile(path);
    if (!bytes) {
        logError("cannot read picture ", path);
        return std::nullopt;
    }
    return fromMemory(bytes->data(), bytes->size(), path);
}

std::optional<Image> Image::fromMemory(const uint8_t* bytes, size_t size, const std::string& what) {
    if (!bytes || size == 0) {
        logError("cannot decode picture ", what, ": no data");
        return std::nullopt;
    }
    // SDL counts the bytes in an int; a larger count would be cut down to its low bits.
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) {
        logError("cannot decode picture ", what, ": ", size, " bytes is too large");
        return std::nullopt;
    }
    if (startsWith(bytes, size, kPngSignature)) return decodePng(bytes, size, what);
    if (startsWith(bytes, size, kJpegSignature)) return decodeJpeg(bytes, size, what);
    logError("cannot decode picture ", what, ": not a PNG or JPEG file");
    return std::nullopt;
}

Color4B Image::pixelAt(int x, int y) const {
    if (!contains(x, y)) return Color4B{0, 0, 0, 0};
    const uint8_t* p = m_pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(m_width) + x) * 4;
    return Color4B{p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, Color4B color) {
    if (!contains(x, y)) return;
    uint8_t* p = m_pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(m_width) + x) * 4;
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

void Image::fill(Color4B color) {
    // Every decoded picture starts with a fill; through raw pointers it stays cheap in debug builds.
    if (color.r == color.g && color.g == color.b && color.b == color.a) {
        std::fill(m_pixels.begin(), m_pixels.end(), color.r);
        return;
    }
    uint8_t* p = m_pixels.data();
    uint8_t* end = p + m_pixels.size();
    for (; p < end; p += 4) {
        p[0] = color.r;
        p[1] = color.g;
        p[2] = color.b;
        p[3] = color.a;
    }
}

bool Image::savePng(const std::string& path) const {
    if (empty()) {
        logError("cannot save picture ", path, ": the picture is empty");
        return false;
    }
    // Written beside the target under a hidden name and renamed over it once complete, so a crash
    // or a full disk never leaves part of a picture under the name (a rename within one folder is
    // atomic). The counter keeps two writers of one process apart.
    static std::atomic<unsigned> writes{0};
    const std::filesystem::path target(path);
    const std::filesystem::path part =
        target.parent_path() / ("." + target.filename().string() + ".part-" + std::to_string(getpid()) + "-" +
                                std::to_string(writes.fetch_add(1)));
    // The surface only borrows the pixels; IMG_SavePNG does not write to them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(m_pixels.data()), m_width, m_height, 32, m_width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        logError("cannot save picture ", path, ": ", SDL_GetError());
        return false;
    }
    int result = IMG_SavePNG(surface, part.c_str());
    SDL_FreeSurface(surface);
    std::error_code ignored;
    if (result != 0) {
        logError("cannot save picture ", path, ": ", IMG_GetError());
        std::filesystem::remove(part, ignored);
        return false;
    }
    std::error_code renamed;
    std::filesystem::rename(part, target, renamed);
    if (renamed) {
        logError("cannot save picture ", path, ": ", renamed.message());
        std::filesystem::remove(part, ignored);
        return false;
    }
    return true;
}

}  // namespace engine
