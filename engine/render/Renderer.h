#pragma once

#include <memory>

#include "engine/base/Color.h"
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

    Size getOutputSize() const;
    // Headless: recreates the surface at the new size.
    void resize(Size size);

    void beginFrame(Color4B clearColor);
    void endFrame();  // flushes and presents
    void drawTriangles(const Texture* texture, const Vertex* vertices, int count, BlendMode blend);
    void flush();

    // Redirects drawing into `target` (a target texture) until popTarget().
    void pushTarget(Texture* target);
    void popTarget();
    void clearTarget(Color4B color);
    // The pixels of the current target (the screen when none is pushed).
    Image readPixels();

    SDL_Renderer* handle() const;

    struct Impl;

private:
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
