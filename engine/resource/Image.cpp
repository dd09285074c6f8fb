#include "engine/resource/Image.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/base/Log.h"
#include "engine/resource/FileSystem.h"

namespace engine {
namespace {

// Holds what is written to stderr meanwhile. The PNG decoder under SDL_image prints its own
// messages there; they are folded into our one line per failure instead. Hazard: another thread's
// stderr output during a decode is caught too; it is passed on afterwards, not lost.
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        m_file = std::tmpfile();
        if (!m_file) return;
        m_saved = ::dup(STDERR_FILENO);
        if (m_saved < 0 || ::dup2(::fileno(m_file), STDERR_FILENO) < 0) {
            if (m_saved >= 0) ::close(m_saved);
            m_saved = -1;
        }
    }
    ~StderrCapture() { finish(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Restores stderr and returns what was caught, each line ended by '\n'.
    std::string finish() {
        std::string text;
        if (m_saved >= 0) {
            std::fflush(stderr);
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
            m_saved = -1;
            std::rewind(m_file);
            char buffer[512];
            size_t n = 0;
            while ((n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0) text.append(buffer, n);
        }
        if (m_file) {
            std::fclose(m_file);
            m_file = nullptr;
        }
        return text;
    }

private:
    std::FILE* m_file = nullptr;
    int m_saved = -1;
};

// "a\nb\n" -> "a; b".
std::string joinLines(const std::string& text) {
    std::string out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) {
            if (!out.empty()) out += "; ";
            out.append(text, start, end - start);
        }
        start = end + 1;
    }
    return out;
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
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!rw) {
        logError("cannot decode picture ", what, ": ", SDL_GetError());
        return std::nullopt;
    }
    StderrCapture capture;
    SDL_Surface* decoded = IMG_Load_RW(rw, 1);
    std::string caught = capture.finish();
    if (decoded && !caught.empty()) std::fwrite(caught.data(), 1, caught.size(), stderr);
    std::string decoderOutput = joinLines(caught);
    if (!decoded) {
        if (decoderOutput.empty()) {
            logError("cannot decode picture ", what, ": ", IMG_GetError());
        } else {
            logError("cannot decode picture ", what, ": ", IMG_GetError(), " (", decoderOutput, ")");
        }
        return std::nullopt;
    }
    std::optional<Image> image = imageFromSurface(decoded, what);
    SDL_FreeSurface(decoded);
    return image;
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
    // The surface only borrows the pixels; IMG_SavePNG does not write to them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(m_pixels.data()), m_width, m_height, 32, m_width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        logError("cannot save picture ", path, ": ", SDL_GetError());
        return false;
    }
    int result = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (result != 0) {
        logError("cannot save picture ", path, ": ", IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
