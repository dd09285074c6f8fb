/*
 * Builds a plain rectangle node and draws it as two triangles, its corners taken through the world
 * transform so that the node's position, anchor and scale carry over.
 */
#include "desktop/HostBox.h"

#include "engine/render/Renderer.h"

namespace desktop {

std::shared_ptr<HostBox> HostBox::create(const engine::Size& size, const engine::Color3B& color,
                                         uint8_t opacity) {
    auto box = engine::makeNode<HostBox>();
    if (!box) return nullptr;
    box->setContentSize(size);
    box->setColor(color);
    box->setOpacity(opacity);
    return box;
}

void HostBox::draw(engine::Renderer& renderer, const engine::AffineTransform& toWorld) {
    const uint8_t opacity = getDisplayedOpacity();
    const engine::Size& size = getContentSize();
    // A box without area or opacity sends no triangles at all.
    if (opacity == 0 || size.width <= 0 || size.height <= 0) return;
    const engine::Vec2 bottomLeft = toWorld.apply({0, 0});
    const engine::Vec2 bottomRight = toWorld.apply({size.width, 0});
    const engine::Vec2 topLeft = toWorld.apply({0, size.height});
    const engine::Vec2 topRight = toWorld.apply({size.width, size.height});
    const engine::Color4B color(getDisplayedColor(), opacity);
    // Both triangles share the diagonal from bottomRight to topLeft. Node y grows upward but v
    // grows downward, so the top corners carry v = 0.
    const engine::Vertex quad[6] = {
        {bottomLeft, color, {0, 1}}, {bottomRight, color, {1, 1}}, {topLeft, color, {0, 0}},
        {topLeft, color, {0, 0}},    {bottomRight, color, {1, 1}}, {topRight, color, {1, 0}},
    };
    renderer.drawTriangles(nullptr, quad, 6, engine::BlendMode::Normal);
}

}  // namespace desktop
