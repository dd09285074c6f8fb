/*
 * Wraps an SDL texture in an object that shares its lifetime with a Renderer. The factories create
 * the SDL handle first, then a Texture that owns it and registers with the renderer, and then fill
 * or clear the pixels. Whichever of the two dies first, the handle is freed once: a dying texture
 * detaches itself, and a dying renderer nulls the pointers held here. Pixel updates go through the
 * renderer's batch, so that triangles already queued keep the old picture.
 */
#include "engine/render/Texture.h"

#include <algorithm>

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/resource/Image.h"

namespace engine {
namespace {
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_RGBA32;

SDL_TextureAccess sdlAccess(TextureUsage usage) {
    switch (usage) {
        case TextureUsage::Static: return SDL_TEXTUREACCESS_STATIC;
        case TextureUsage::Streaming: return SDL_TEXTUREACCESS_STREAMING;
        case TextureUsage::Target: return SDL_TEXTUREACCESS_TARGET;
    }
    return SDL_TEXTUREACCESS_STATIC;
}
}  // namespace

// The renderer keeps this object's address until the destructor detaches it.
Texture::Texture(Renderer& renderer, SDL_Texture* handle, int width, int height, TextureUsage usage)
    : m_renderer(&renderer), m_handle(handle), m_width(width), m_height(height), m_usage(usage) {
    m_renderer->attachTexture(this);
}

Texture::~Texture() {
    // Null here means the renderer went first and SDL has already freed the handle with it.
    if (!m_renderer) return;
    // Must come before the destroy: detaching draws the queued triangles that sample this texture
    // and leaves it if it is a pushed target.
    m_renderer->detachTexture(this);
    SDL_DestroyTexture(m_handle);
}

std::shared_ptr<Texture> Texture::createFromImage(Renderer& renderer, const Image& image,
                                                  TextureUsage usage) {
    if (image.empty()) {
        logError("cannot make a texture from an empty picture");
        return nullptr;
    }
    // update() refuses targets, so the picture could never be copied into one.
    if (usage == TextureUsage::Target) usage = TextureUsage::Static;
    SDL_Texture* handle =
        SDL_CreateTexture(renderer.handle(), kPixelFormat, sdlAccess(usage), image.width(), image.height());
    if (!handle) {
        logError("cannot make a texture of ", image.width(), " x ", image.height(), ": ", SDL_GetError());
        return nullptr;
    }
    // The handle is owned from here on, so returning null after a failed update also frees it.
    std::shared_ptr<Texture> texture(new Texture(renderer, handle, image.width(), image.height(), usage));
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    if (!texture->update(image)) return nullptr;
    return texture;
}

std::shared_ptr<Texture> Texture::createTarget(Renderer& renderer, int width, int height) {
    if (width <= 0 || height <= 0) {
        logError("cannot make a render target of ", width, " x ", height);
        return nullptr;
    }
    SDL_Texture* handle =
        SDL_CreateTexture(renderer.handle(), kPixelFormat, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!handle) {
        logError("cannot make a render target of ", width, " x ", height, ": ", SDL_GetError());
        return nullptr;
    }
    std::shared_ptr<Texture> texture(new Texture(renderer, handle, width, height, TextureUsage::Target));
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    // A new target's pixels are undefined until cleared; popping restores the previous target and
    // its clip rectangle.
    renderer.pushTarget(texture.get());
    renderer.clearTarget(Color4B{0, 0, 0, 0});
    renderer.popTarget();
    return texture;
}

bool Texture::update(const Image& source) { return update(source, 0, 0, m_width, m_height); }

bool Texture::update(const Image& source, int x, int y, int w, int h) {
    if (!m_handle) return false;
    if (m_usage == TextureUsage::Target) {
        logError("cannot copy pixels into a render target");
        return false;
    }
    // The source is always a full-size picture, even for a partial update: x and y address the
    // same pixel in both.
    if (source.width() != m_width || source.height() != m_height) {
        logError("cannot update a texture of ", m_width, " x ", m_height, " from a picture of ",
                 source.width(), " x ", source.height());
        return false;
    }
    // Cuts the rectangle to the texture: at width 64, x = -8 and w = 20 give columns 0 to 12.
    int left = std::max(0, x);
    int top = std::max(0, y);
    int right = std::min(m_width, x + w);
    int bottom = std::min(m_height, y + h);
    if (right <= left || bottom <= top) return true;  // nothing inside: nothing to do
    m_renderer->flushIfUsing(this);
    SDL_Rect rect{left, top, right - left, bottom - top};
    // Four bytes per pixel: with width 64, left 3 and top 2 start at byte (2 * 64 + 3) * 4 = 524.
    const uint8_t* first =
        source.data() + (static_cast<size_t>(top) * static_cast<size_t>(m_width) + left) * 4;
    if (SDL_UpdateTexture(m_handle, &rect, first, m_width * 4) != 0) {
        logError("cannot update a texture: ", SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace engine
