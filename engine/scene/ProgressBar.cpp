/*
 * Loads a texture and draws a slice of it in proportion to a percentage. Both setTexture()
 * overloads end in the one that takes a texture, which also makes the content size that of the
 * whole picture. draw() then cuts the quad and its texture coordinates by the same fraction, so
 * the picture is cropped rather than squeezed. Nothing is drawn at zero percent, at zero opacity
 * or without a valid texture.
 */
#include "engine/scene/ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "engine/app/App.h"
#include "engine/render/Texture.h"
#include "engine/resource/TextureCache.h"

namespace engine {

std::shared_ptr<ProgressBar> ProgressBar::create(const std::string& file) {
    auto bar = makeNode<ProgressBar>();
    if (!bar || !bar->setTexture(file)) return nullptr;
    return bar;
}

std::shared_ptr<ProgressBar> ProgressBar::createWithTexture(std::shared_ptr<Texture> texture) {
    if (!texture) return nullptr;
    auto bar = makeNode<ProgressBar>();
    if (bar) bar->setTexture(std::move(texture));
    return bar;
}

bool ProgressBar::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2{0.5f, 0.5f});
    return true;
}

// std::clamp would return a NaN unchanged and the <= 0 test in draw() would let it through, so NaN
// is replaced first. 130 becomes 100 and -5 becomes 0.
void ProgressBar::setPercentage(float percent) {
    // NaN counts as empty.
    m_percentage = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
}

bool ProgressBar::setTexture(const std::string& file) {
    App* app = getApp();
    if (!app) return false;
    std::shared_ptr<Texture> texture = app->textureCache().addImage(file);
    if (!texture) return false;
    setTexture(std::move(texture));
    // Set last, because the overload called above clears the name.
    m_fileName = file;
    return true;
}

void ProgressBar::setTexture(std::shared_ptr<Texture> texture) {
    m_texture = std::move(texture);
    m_fileName.clear();
    setContentSize(m_texture ? m_texture->getContentSize() : Size{});
}

void ProgressBar::draw(Renderer& renderer, const AffineTransform& toWorld) {
    if (!m_texture || !m_texture->isValid() || m_percentage <= 0.0f) return;
    uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) return;
    const Size& size = getContentSize();
    float fraction = m_percentage / 100.0f;
    // The shown slice, in node space and in texture coordinates.
    float x0 = 0.0f;
    float x1 = size.width * fraction;
    float u0 = 0.0f;
    float u1 = fraction;
    // With width 200 at 25 percent, the slice moves from x 0..50 to 150..200 and u from 0..0.25 to
    // 0.75..1.
    if (m_direction == Direction::RightToLeft) {
        x0 = size.width - x1;
        x1 = size.width;
        u0 = 1.0f - fraction;
        u1 = 1.0f;
    }
    Vec2 bl = toWorld.apply({x0, 0.0f});
    Vec2 br = toWorld.apply({x1, 0.0f});
    Vec2 tl = toWorld.apply({x0, size.height});
    Vec2 tr = toWorld.apply({x1, size.height});
    Color4B color(getDisplayedColor(), opacity);
    const Vertex quad[6] = {
        {bl, color, {u0, 1.0f}}, {br, color, {u1, 1.0f}}, {tl, color, {u0, 0.0f}},
        {tl, color, {u0, 0.0f}}, {br, color, {u1, 1.0f}}, {tr, color, {u1, 0.0f}},
    };
    renderer.drawTriangles(m_texture.get(), quad, 6, BlendMode::Normal);
}

}  // namespace engine
