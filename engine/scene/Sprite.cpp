/*
 * Shows a rectangle of a texture as a tinted quad. Setting a texture resets the rectangle to the
 * whole picture, and setting the rectangle updates the content size and the cached texture
 * coordinates. The flip setters refresh the same coordinates, so draw() only has to transform the
 * corners and pair them with the cached values.
 */
#include "engine/scene/Sprite.h"

#include "engine/app/App.h"
#include "engine/render/Texture.h"
#include "engine/resource/TextureCache.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::create() { return makeNode<Sprite>(); }

std::shared_ptr<Sprite> Sprite::create(const std::string& file) {
    auto sprite = makeNode<Sprite>();
    if (!sprite || !sprite->setTexture(file)) return nullptr;
    return sprite;
}

std::shared_ptr<Sprite> Sprite::createWithTexture(std::shared_ptr<Texture> texture) {
    if (!texture) return nullptr;
    auto sprite = makeNode<Sprite>();
    if (sprite) sprite->setTexture(std::move(texture));
    return sprite;
}

std::shared_ptr<Sprite> Sprite::createWithTexture(std::shared_ptr<Texture> texture, const Rect& rect) {
    auto sprite = createWithTexture(std::move(texture));
    // Must follow the texture, since setting a texture resets the rectangle to the whole picture.
    if (sprite) sprite->setTextureRect(rect);
    return sprite;
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2{0.5f, 0.5f});
    return true;
}

bool Sprite::setTexture(const std::string& file) {
    App* app = getApp();
    if (!app) return false;
    std::shared_ptr<Texture> texture = app->textureCache().addImage(file);
    if (!texture) return false;
    setTexture(std::move(texture));
    // Stored after the call above, which clears the name.
    m_fileName = file;
    return true;
}

void Sprite::setTexture(std::shared_ptr<Texture> texture) {
    m_texture = std::move(texture);
    m_fileName.clear();
    setTextureRect(m_texture ? Rect(Vec2{}, m_texture->getContentSize()) : Rect());
}

void Sprite::setTextureRect(const Rect& rect) {
    m_textureRect = rect;
    setContentSize(rect.size);
    updateTexCoords();
}

void Sprite::setFlippedX(bool flipped) {
    m_flippedX = flipped;
    updateTexCoords();
}

void Sprite::setFlippedY(bool flipped) {
    m_flippedY = flipped;
    updateTexCoords();
}

// Recomputes everything from the rectangle and the flags, so setting the same flip twice does not
// undo it. In a texture 64 pixels wide, a rectangle from x 16 with width 32 gives u 0.25..0.75, or
// 0.75..0.25 when flipped.
void Sprite::updateTexCoords() {
    // The divisor of 1 avoids dividing by zero while there is no texture.
    float w = m_texture ? static_cast<float>(m_texture->getPixelsWide()) : 1.0f;
    float h = m_texture ? static_cast<float>(m_texture->getPixelsHigh()) : 1.0f;
    m_uLeft = m_textureRect.getMinX() / w;
    m_uRight = m_textureRect.getMaxX() / w;
    // Texture rows run from the top, so the rectangle's origin is its top edge.
    m_vTop = m_textureRect.getMinY() / h;
    m_vBottom = m_textureRect.getMaxY() / h;
    if (m_flippedX) std::swap(m_uLeft, m_uRight);
    if (m_flippedY) std::swap(m_vTop, m_vBottom);
}

void Sprite::draw(Renderer& renderer, const AffineTransform& toWorld) {
    if (!m_texture || !m_texture->isValid()) return;
    uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) return;
    float w = m_textureRect.size.width;
    float h = m_textureRect.size.height;
    // Corners of the quad (0, 0)..(w, h) in node space, mapped to world space.
    Vec2 bottomLeft{toWorld.tx, toWorld.ty};
    // The transform's columns are the images of the node's axes, so scaling them by w and h gives
    // the quad's edges, and the other corners follow by addition instead of further full
    // transforms.
    Vec2 alongX{toWorld.a * w, toWorld.b * w};
    Vec2 alongY{toWorld.c * h, toWorld.d * h};
    Vec2 bottomRight = bottomLeft + alongX;
    Vec2 topLeft = bottomLeft + alongY;
    Vec2 topRight = bottomRight + alongY;
    Color4B color(getDisplayedColor(), opacity);
    // Two triangles that share the diagonal from the top left to the bottom right.
    const Vertex quad[6] = {
        {bottomLeft, color, {m_uLeft, m_vBottom}},   {bottomRight, color, {m_uRight, m_vBottom}},
        {topLeft, color, {m_uLeft, m_vTop}},         {topLeft, color, {m_uLeft, m_vTop}},
        {bottomRight, color, {m_uRight, m_vBottom}}, {topRight, color, {m_uRight, m_vTop}},
    };
    renderer.drawTriangles(m_texture.get(), quad, 6, m_blendMode);
}

}  // namespace engine
