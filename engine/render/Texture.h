#pragma once

#include <memory>

#include "engine/base/Size.h"

struct SDL_Texture;

namespace engine {

class Image;
class Renderer;

// How a texture is used: drawn as it was made, updated often from CPU pixels, or drawn into.
enum class TextureUsage { Static, Streaming, Target };

// Pixels on the renderer's side. A texture belongs to the renderer that made it: when the renderer
// goes first, the texture is left empty (isValid() false) and draws nothing.
class Texture {
public:
    // A texture with the pixels of `image` (Static or Streaming). Null when the image is empty or the
    // renderer refuses; the reason is logged.
    static std::shared_ptr<Texture> createFromImage(Renderer& renderer, const Image& image,
                                                    TextureUsage usage = TextureUsage::Static);
    // A texture that can be drawn into (see Renderer::pushTarget), cleared to transparent black.
    static std::shared_ptr<Texture> createTarget(Renderer& renderer, int width, int height);

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }
    Size getContentSize() const { return Size(static_cast<float>(m_width), static_cast<float>(m_height)); }
    TextureUsage getUsage() const { return m_usage; }
    bool isValid() const { return m_handle != nullptr; }

    // Copies the rectangle (x, y, w, h) of `source` into the same rectangle of this texture; x from the
    // left, y from the top. `source` must have the texture's size; the rectangle is clipped to it.
    // Returns false (and logs why) when nothing could be copied.
    [[nodiscard]] bool update(const Image& source, int x, int y, int w, int h);
    // The whole texture from `source`.
    [[nodiscard]] bool update(const Image& source);

    SDL_Texture* handle() const { return m_handle; }

private:
    friend class Renderer;
    Texture(Renderer& renderer, SDL_Texture* handle, int width, int height, TextureUsage usage);

    Renderer* m_renderer = nullptr;  // null once the renderer is gone
    SDL_Texture* m_handle = nullptr;
    int m_width = 0;
    int m_height = 0;
    TextureUsage m_usage = TextureUsage::Static;
};

}  // namespace engine
