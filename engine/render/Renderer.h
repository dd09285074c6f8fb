#pragma once

#include <memory>

#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class Image;
class Texture;

enum class BlendMode { Normal, Additive };

// One vertex of a drawn triangle, in world coordinates (origin bottom-left, y up).
struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 texCoord;  // 0..1, v = 0 at the top row of the texture
};

// Draws triangles into a window or a headless software surface, or into a render texture while
// one is pushed. Consecutive draws with the same texture and blend mode are batched.
class Renderer {
public:
    // An off-screen software surface of the given size.
    static std::unique_ptr<Renderer> createHeadless(Size size);
    // An accelerated (or software) renderer for a window that the caller owns.
    static std::unique_ptr<Renderer> createForWindow(SDL_Window* window);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    Size getOutputSize() const;
    // Headless: a new, cleared screen of that size; textures stay valid. A window's renderer follows
    // the window by itself.
    void resize(Size size);

    void beginFrame(Color4B clearColor);
    void endFrame();  // flushes and presents
    // `count` vertices, three per triangle; a null texture fills with the vertex colours.
    void drawTriangles(const Texture* texture, const Vertex* vertices, int count, BlendMode blend);
    void flush();

    // Restricts drawing to a world rectangle (intersected with the enclosing one) until popClipRect().
    // Clip rectangles belong to the current target: pushing a target starts unclipped.
    void pushClipRect(const Rect& worldRect);
    void popClipRect();

    // Redirects drawing into `target` (a target texture) until popTarget().
    void pushTarget(Texture* target);
    void popTarget();
    void clearTarget(Color4B color);
    // The size of the current target (the output size when none is pushed).
    Size getTargetSize() const;
    // The pixels of the current target (the screen when none is pushed). On a window, read before
    // endFrame() presents.
    Image readPixels();

    // What reached SDL since beginFrame(): one draw call per batch.
    struct FrameStats {
        int drawCalls = 0;
        int triangles = 0;
    };
    const FrameStats& getFrameStats() const;

    SDL_Renderer* handle() const;

    struct Impl;

private:
    friend class Texture;
    explicit Renderer(std::unique_ptr<Impl> impl);
    // Bookkeeping of live textures, so that none keeps a handle the renderer has freed.
    void attachTexture(Texture* texture);
    void detachTexture(Texture* texture);
    // Draws pending triangles that sample `texture` before its pixels change.
    void flushIfUsing(const Texture* texture);

    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
