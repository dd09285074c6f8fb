#include "engine/render/Renderer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <functional>
#include <unordered_set>
#include <vector>

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/resource/Image.h"

namespace engine {
namespace {

// Textures and the headless screen store bytes R, G, B, A, the same order as Image.
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_RGBA32;

SDL_BlendMode sdlBlend(BlendMode mode) {
    return mode == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// Triangles whose corners all lie within this far outside the target are handed to SDL as they are.
constexpr float kDrawSlack = 1024.0f;

bool insideDrawLimit(SDL_FPoint p, float width, float height) {
    return p.x >= -kDrawSlack && p.x <= width + kDrawSlack && p.y >= -kDrawSlack &&
           p.y <= height + kDrawSlack;
}

SDL_Vertex lerpVertex(const SDL_Vertex& a, const SDL_Vertex& b, float t) {
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    auto mixByte = [t](Uint8 x, Uint8 y) {
        return static_cast<Uint8>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - x) * t));
    };
    SDL_Vertex v;
    v.position = SDL_FPoint{mix(a.position.x, b.position.x), mix(a.position.y, b.position.y)};
    v.color = SDL_Color{mixByte(a.color.r, b.color.r), mixByte(a.color.g, b.color.g),
                        mixByte(a.color.b, b.color.b), mixByte(a.color.a, b.color.a)};
    v.tex_coord = SDL_FPoint{mix(a.tex_coord.x, b.tex_coord.x), mix(a.tex_coord.y, b.tex_coord.y)};
    return v;
}

// Cuts one triangle to the box [0, width] x [0, height] (SDL coordinates) and appends the piece
// that is left as a fan of triangles; colours and texture coordinates follow linearly.
void clipTriangle(const SDL_Vertex* triangle, float width, float height, std::vector<SDL_Vertex>& out) {
    std::vector<SDL_Vertex> polygon(triangle, triangle + 3);
    std::vector<SDL_Vertex> next;
    // Each edge of the box: a vertex is kept when distance(v) >= 0.
    const std::function<float(const SDL_Vertex&)> edges[] = {
        [](const SDL_Vertex& v) { return v.position.x; },
        [width](const SDL_Vertex& v) { return width - v.position.x; },
        [](const SDL_Vertex& v) { return v.position.y; },
        [height](const SDL_Vertex& v) { return height - v.position.y; },
    };
    for (const auto& distance : edges) {
        next.clear();
        for (size_t i = 0; i < polygon.size(); ++i) {
            const SDL_Vertex& a = polygon[i];
            const SDL_Vertex& b = polygon[(i + 1) % polygon.size()];
            const float da = distance(a);
            const float db = distance(b);
            if (da >= 0) next.push_back(a);
            if ((da >= 0) != (db >= 0)) next.push_back(lerpVertex(a, b, da / (da - db)));
        }
        polygon.swap(next);
        if (polygon.size() < 3) return;
    }
    for (size_t i = 1; i + 1 < polygon.size(); ++i) {
        out.push_back(polygon[0]);
        out.push_back(polygon[i]);
        out.push_back(polygon[i + 1]);
    }
}

}  // namespace

struct Renderer::Impl {
    SDL_Renderer* renderer = nullptr;
    bool headless = false;
    // Headless: the surface the software renderer was made for, and, once resized to another size,
    // the target texture that stands in for it (a software renderer cannot change its surface).
    SDL_Surface* surface = nullptr;
    SDL_Texture* resizedScreen = nullptr;
    // Stands in for "no texture" in additive draws (see drawTriangles).
    SDL_Texture* white = nullptr;
    int screenWidth = 0;
    int screenHeight = 0;

    // One entry per target, the screen first. y is flipped against the height of the top entry.
    struct TargetFrame {
        Texture* target = nullptr;
        int width = 0;
        int height = 0;
        std::vector<SDL_Rect> clips;
    };
    std::vector<TargetFrame> frames;

    // The pending batch; its capacity is kept from frame to frame.
    std::vector<SDL_Vertex> batch;
    SDL_Texture* batchTexture = nullptr;
    const Texture* batchOwner = nullptr;
    BlendMode batchBlend = BlendMode::Normal;

    std::unordered_set<Texture*> textures;
    FrameStats stats;
    bool drawErrorReported = false;

    ~Impl() {
        if (white) SDL_DestroyTexture(white);
        if (resizedScreen) SDL_DestroyTexture(resizedScreen);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }

    SDL_Texture* whiteTexture() {
        if (!white) {
            white = SDL_CreateTexture(renderer, kPixelFormat, SDL_TEXTUREACCESS_STATIC, 2, 2);
            const Uint32 pixels[4] = {0xffffffffu, 0xffffffffu, 0xffffffffu, 0xffffffffu};
            if (white) SDL_UpdateTexture(white, nullptr, pixels, 8);
        }
        return white;
    }

    TargetFrame& top() { return frames.back(); }
    const TargetFrame& top() const { return frames.back(); }

    void updateScreenSize() {
        if (headless) return;
        int w = 0;
        int h = 0;
        if (SDL_GetRendererOutputSize(renderer, &w, &h) == 0) {
            screenWidth = w;
            screenHeight = h;
        }
        frames.front().width = screenWidth;
        frames.front().height = screenHeight;
    }

    void flush() {
        if (batch.empty()) return;
        SDL_BlendMode mode = sdlBlend(batchBlend);
        if (batchTexture) {
            SDL_SetTextureBlendMode(batchTexture, mode);
        } else {
            SDL_SetRenderDrawBlendMode(renderer, mode);
        }
        int count = static_cast<int>(batch.size());
        if (SDL_RenderGeometry(renderer, batchTexture, batch.data(), count, nullptr, 0) != 0 &&
            !drawErrorReported) {
            logError("drawing failed: ", SDL_GetError());
            drawErrorReported = true;
        }
        ++stats.drawCalls;
        stats.triangles += count / 3;
        batch.clear();
    }

    // Makes the top frame SDL's current target, with its clip rectangle.
    void applyTop() {
        const TargetFrame& frame = top();
        SDL_Texture* sdlTarget = frame.target ? frame.target->handle() : resizedScreen;
        if (SDL_SetRenderTarget(renderer, sdlTarget) != 0) logError("cannot switch target: ", SDL_GetError());
        applyClip();
    }

    void applyClip() {
        const TargetFrame& frame = top();
        if (frame.clips.empty()) {
            SDL_RenderSetClipRect(renderer, nullptr);
        } else {
            SDL_RenderSetClipRect(renderer, &frame.clips.back());
        }
    }

    bool clippedAway() const {
        const TargetFrame& frame = top();
        return !frame.clips.empty() && (frame.clips.back().w <= 0 || frame.clips.back().h <= 0);
    }
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {
    m_impl->batch.reserve(size_t{6} * 1024);
}

Renderer::~Renderer() {
    // SDL frees every texture with its renderer; leave ours empty so none is freed twice.
    for (Texture* texture : m_impl->textures) {
        texture->m_renderer = nullptr;
        texture->m_handle = nullptr;
    }
    m_impl->textures.clear();
}

std::unique_ptr<Renderer> Renderer::createHeadless(Size size) {
    auto impl = std::make_unique<Impl>();
    impl->headless = true;
    impl->screenWidth = std::max(1, static_cast<int>(size.width));
    impl->screenHeight = std::max(1, static_cast<int>(size.height));
    impl->surface =
        SDL_CreateRGBSurfaceWithFormat(0, impl->screenWidth, impl->screenHeight, 32, kPixelFormat);
    if (!impl->surface) {
        logError("cannot create the off-screen surface: ", SDL_GetError());
        return nullptr;
    }
    impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
    if (!impl->renderer) {
        logError("cannot create the software renderer: ", SDL_GetError());
        return nullptr;
    }
    impl->frames.push_back({nullptr, impl->screenWidth, impl->screenHeight, {}});
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

std::unique_ptr<Renderer> Renderer::createForWindow(SDL_Window* window) {
    if (!window) {
        logError("cannot create a renderer: no window");
        return nullptr;
    }
    // Scaled sprites look smoother filtered; the environment can still override this.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_SCALE_QUALITY, "linear", SDL_HINT_DEFAULT);
    auto impl = std::make_unique<Impl>();
    impl->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!impl->renderer) {
        logWarning("no accelerated renderer (", SDL_GetError(), "), using the software one");
        impl->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!impl->renderer) {
        logError("cannot create a renderer for the window: ", SDL_GetError());
        return nullptr;
    }
    impl->frames.push_back({});
    impl->updateScreenSize();
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Size Renderer::getOutputSize() const {
    if (!m_impl->headless) m_impl->updateScreenSize();
    return Size(static_cast<float>(m_impl->screenWidth), static_cast<float>(m_impl->screenHeight));
}

void Renderer::resize(Size size) {
    if (!m_impl->headless) {
        m_impl->updateScreenSize();
        return;
    }
    int w = std::max(1, static_cast<int>(size.width));
    int h = std::max(1, static_cast<int>(size.height));
    if (w == m_impl->screenWidth && h == m_impl->screenHeight) return;
    flush();
    SDL_Texture* screen = nullptr;
    if (w != m_impl->surface->w || h != m_impl->surface->h) {
        screen = SDL_CreateTexture(m_impl->renderer, kPixelFormat, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!screen) {
            logError("cannot resize the off-screen surface to ", w, " x ", h, ": ", SDL_GetError());
            return;
        }
    }
    // Only the screen frame is active here unless a caller resizes while drawing into a target.
    if (m_impl->frames.size() == 1) SDL_SetRenderTarget(m_impl->renderer, screen);
    if (m_impl->resizedScreen) SDL_DestroyTexture(m_impl->resizedScreen);
    m_impl->resizedScreen = screen;
    m_impl->screenWidth = w;
    m_impl->screenHeight = h;
    m_impl->frames.front().width = w;
    m_impl->frames.front().height = h;
    m_impl->frames.front().clips.clear();
    if (m_impl->frames.size() == 1) {
        m_impl->applyTop();
        clearTarget(Color4B{0, 0, 0, 255});
    }
}

void Renderer::beginFrame(Color4B clearColor) {
    assert(m_impl->frames.size() == 1 && "a target is still pushed at the start of a frame");
    m_impl->batch.clear();
    m_impl->frames.resize(1);
    m_impl->frames.front().clips.clear();
    m_impl->updateScreenSize();
    m_impl->applyTop();
    m_impl->stats = {};
    clearTarget(clearColor);
}

void Renderer::endFrame() {
    flush();
    SDL_RenderPresent(m_impl->renderer);
}

void Renderer::drawTriangles(const Texture* texture, const Vertex* vertices, int count, BlendMode blend) {
    count -= count % 3;
    if (count <= 0 || !vertices) return;
    SDL_Texture* handle = nullptr;
    if (texture) {
        handle = texture->handle();
        if (!handle) return;  // its renderer is gone
    }
    // SDL's software renderer turns untextured axis-aligned quads into rectangle fills that always
    // blend normally; a white texture keeps additive fills additive.
    bool solidAdditive = !texture && blend == BlendMode::Additive;
    if (solidAdditive) {
        handle = m_impl->whiteTexture();
        if (!handle) return;
    }
    if (m_impl->clippedAway()) return;
    if (handle != m_impl->batchTexture || blend != m_impl->batchBlend) {
        m_impl->flush();
        m_impl->batchTexture = handle;
        m_impl->batchOwner = texture;
        m_impl->batchBlend = blend;
    }
    auto height = static_cast<float>(m_impl->top().height);
    auto width = static_cast<float>(m_impl->top().width);
    std::vector<SDL_Vertex>& batch = m_impl->batch;
    size_t start = batch.size();
    batch.resize(start + static_cast<size_t>(count));
    SDL_Vertex* out = batch.data() + start;
    bool oversized = false;
    for (int i = 0; i < count; ++i) {
        const Vertex& v = vertices[i];
        out[i].position = SDL_FPoint{v.position.x, height - v.position.y};
        out[i].color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        out[i].tex_coord = SDL_FPoint{v.texCoord.x, v.texCoord.y};
        oversized = oversized || !insideDrawLimit(out[i].position, width, height);
    }
    if (oversized) {
        // SDL's software renderer allocates a buffer the size of a triangle's box: a picture scaled
        // far past the target (a backdrop blown up to cover everything) would ask for terabytes. Such
        // triangles are cut to the target first; what is drawn stays the same.
        std::vector<SDL_Vertex> whole(out, out + count);
        batch.resize(start);
        for (int i = 0; i < count; i += 3) clipTriangle(&whole[static_cast<size_t>(i)], width, height, batch);
        out = batch.data() + start;
        count = static_cast<int>(batch.size() - start);
    }
    if (solidAdditive) {
        // Each triangle's box maps onto the whole white texture, so quads read as full copies of it.
        for (int i = 0; i < count; i += 3) {
            SDL_Vertex* t = out + i;
            float minX = std::min({t[0].position.x, t[1].position.x, t[2].position.x});
            float maxX = std::max({t[0].position.x, t[1].position.x, t[2].position.x});
            float minY = std::min({t[0].position.y, t[1].position.y, t[2].position.y});
            float maxY = std::max({t[0].position.y, t[1].position.y, t[2].position.y});
            for (int k = 0; k < 3; ++k) {
                t[k].tex_coord.x = t[k].position.x > minX && maxX > minX ? 1.0f : 0.0f;
                t[k].tex_coord.y = t[k].position.y > minY && maxY > minY ? 1.0f : 0.0f;
            }
        }
    }
}

void Renderer::flush() { m_impl->flush(); }

void Renderer::pushClipRect(const Rect& worldRect) {
    flush();
    Impl::TargetFrame& frame = m_impl->top();
    int left = static_cast<int>(std::floor(worldRect.getMinX()));
    int right = static_cast<int>(std::ceil(worldRect.getMaxX()));
    int top = frame.height - static_cast<int>(std::ceil(worldRect.getMaxY()));
    int bottom = frame.height - static_cast<int>(std::floor(worldRect.getMinY()));
    SDL_Rect rect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
    SDL_Rect bounds = frame.clips.empty() ? SDL_Rect{0, 0, frame.width, frame.height} : frame.clips.back();
    SDL_Rect clipped{0, 0, 0, 0};
    if (!SDL_IntersectRect(&rect, &bounds, &clipped)) clipped = SDL_Rect{0, 0, 0, 0};
    frame.clips.push_back(clipped);
    m_impl->applyClip();
}

void Renderer::popClipRect() {
    Impl::TargetFrame& frame = m_impl->top();
    if (frame.clips.empty()) return;
    flush();
    frame.clips.pop_back();
    m_impl->applyClip();
}

void Renderer::pushTarget(Texture* target) {
    if (!target || !target->handle() || target->getUsage() != TextureUsage::Target) {
        logError("cannot draw into a texture that is not a render target");
        return;
    }
    flush();
    m_impl->frames.push_back({target, target->getPixelsWide(), target->getPixelsHigh(), {}});
    m_impl->applyTop();
}

void Renderer::popTarget() {
    if (m_impl->frames.size() <= 1) return;
    flush();
    m_impl->frames.pop_back();
    m_impl->applyTop();
}

void Renderer::clearTarget(Color4B color) {
    flush();
    // A clear fills the whole target, whatever the clip rectangle.
    SDL_RenderSetClipRect(m_impl->renderer, nullptr);
    SDL_SetRenderDrawColor(m_impl->renderer, color.r, color.g, color.b, color.a);
    SDL_RenderClear(m_impl->renderer);
    m_impl->applyClip();
}

Size Renderer::getTargetSize() const {
    const Impl::TargetFrame& frame = m_impl->top();
    return Size(static_cast<float>(frame.width), static_cast<float>(frame.height));
}

Image Renderer::readPixels() {
    flush();
    const Impl::TargetFrame& frame = m_impl->top();
    Image image(frame.width, frame.height);
    if (image.empty()) return image;
    // Reading covers the whole target: lift the clip rectangle meanwhile.
    SDL_RenderSetClipRect(m_impl->renderer, nullptr);
    SDL_Rect all{0, 0, frame.width, frame.height};
    if (SDL_RenderReadPixels(m_impl->renderer, &all, kPixelFormat, image.data(), frame.width * 4) != 0) {
        logError("cannot read pixels: ", SDL_GetError());
        image = Image();
    }
    m_impl->applyClip();
    return image;
}

const Renderer::FrameStats& Renderer::getFrameStats() const { return m_impl->stats; }

SDL_Renderer* Renderer::handle() const { return m_impl->renderer; }

void Renderer::attachTexture(Texture* texture) { m_impl->textures.insert(texture); }

void Renderer::detachTexture(Texture* texture) {
    flushIfUsing(texture);
    m_impl->textures.erase(texture);
    // A target dropped while drawn into: leave it, so that nothing draws into freed pixels.
    auto& frames = m_impl->frames;
    auto it = std::remove_if(frames.begin() + 1, frames.end(),
                             [texture](const Impl::TargetFrame& f) { return f.target == texture; });
    if (it != frames.end()) {
        frames.erase(it, frames.end());
        m_impl->applyTop();
    }
}

void Renderer::flushIfUsing(const Texture* texture) {
    if (m_impl->batchOwner != texture) return;
    m_impl->flush();
    m_impl->batchOwner = nullptr;
    m_impl->batchTexture = nullptr;
}

}  // namespace engine
