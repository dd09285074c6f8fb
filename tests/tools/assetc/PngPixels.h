/*
 * Decodes a PNG from memory through cairo and hands out single pixels with the alpha
 * multiplication undone. The constructor does all the decoding, after which the object owns the
 * cairo surface; callers check ok() before they read sizes or pixels.
 */
#pragma once

#include <cairo.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// A decoded PNG with straight (not premultiplied) RGBA pixel reads, for checking what a recipe drew.
class PngPixels {
public:
    explicit PngPixels(const std::vector<uint8_t>& png) {
        // The reader refers to the caller's bytes and is used only during this call, so `png` need
        // not outlive the constructor.
        Reader reader{png, 0};
        m_surface = cairo_image_surface_create_from_png_stream(&Reader::read, &reader);
    }
    ~PngPixels() { cairo_surface_destroy(m_surface); }
    // A copy would share the surface pointer, and both destructors would release it.
    PngPixels(const PngPixels&) = delete;
    PngPixels& operator=(const PngPixels&) = delete;

    // On failure cairo returns a surface in an error state rather than null, so the status tells
    // whether decoding worked.
    bool ok() const { return cairo_surface_status(m_surface) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(m_surface); }
    int height() const { return cairo_image_surface_get_height(m_surface); }

    // {r, g, b, a}, each 0..255.
    std::array<int, 4> at(int x, int y) const {
        // There is no bounds check: x and y must lie inside width() and height(). Rows are stride
        // bytes apart, which may be more than four times the width.
        const unsigned char* row = cairo_image_surface_get_data(m_surface) +
                                   static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(m_surface);
        uint32_t argb = reinterpret_cast<const uint32_t*>(row)[x];
        int a = static_cast<int>(argb >> 24);
        auto channel = [&](int shift) {
            int premultiplied = static_cast<int>((argb >> shift) & 0xff);
            // Rounds to the nearest value: 64 stored at alpha 128 gives (64 * 255 + 64) / 128 =
            // 128. Zero alpha holds no colour and would divide by zero.
            return a == 0 ? 0 : (premultiplied * 255 + a / 2) / a;
        };
        return {channel(16), channel(8), channel(0), a};
    }

private:
    struct Reader {
        const std::vector<uint8_t>& bytes;
        size_t at;
        static cairo_status_t read(void* closure, unsigned char* data, unsigned int length) {
            auto* self = static_cast<Reader*>(closure);
            // cairo expects exactly `length` bytes, so a short remainder is an error and not a
            // partial read.
            if (self->at + length > self->bytes.size()) return CAIRO_STATUS_READ_ERROR;
            std::copy(self->bytes.begin() + static_cast<long>(self->at),
                      self->bytes.begin() + static_cast<long>(self->at + length), data);
            self->at += length;
            return CAIRO_STATUS_SUCCESS;
        }
    };

    cairo_surface_t* m_surface = nullptr;
};
