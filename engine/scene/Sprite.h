#pragma once

#include <memory>
#include <string>

#include "engine/base/Rect.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture;

// A node that shows a texture, or a rectangle of one, as a quad tinted by its displayed colour and
// opacity. The sprite shares its texture with the cache and with other sprites. Anchored at its centre.
class Sprite : public Node {
public:
    // A sprite without a picture; it draws nothing until it gets one.
    static std::shared_ptr<Sprite> create();
    // A sprite showing a picture file found through the search paths; null when the file is missing
    // or cannot be decoded.
    static std::shared_ptr<Sprite> create(const std::string& file);
    // A sprite showing `texture` (null when `texture` is null).
    static std::shared_ptr<Sprite> createWithTexture(std::shared_ptr<Texture> texture);
    // A sprite showing the rectangle `rect` of `texture` (texture pixels, y from the top).
    static std::shared_ptr<Sprite> createWithTexture(std::shared_ptr<Texture> texture, const Rect& rect);

    Sprite() = default;
    bool init() override;
    const char* getTypeName() const override { return "Sprite"; }
    std::string getPictureName() const override { return m_fileName; }

    // Changes the picture; the texture rectangle becomes the whole picture and the content size its
    // size. A missing or undecodable file leaves the sprite as it was and returns false.
    bool setTexture(const std::string& file);
    // The same with a texture; a null texture leaves an empty sprite. The file name becomes "".
    void setTexture(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& getTexture() const { return m_texture; }
    // The file the picture came from, "" when it was given as a texture.
    const std::string& getFileName() const { return m_fileName; }

    // The part of the texture shown, in texture pixels with y from the top; the content size becomes
    // the rectangle's size.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return m_textureRect; }

    // Mirrors the picture inside its quad; the node's geometry does not change.
    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return m_flippedX; }
    bool isFlippedY() const { return m_flippedY; }

    BlendMode getBlendMode() const { return m_blendMode; }
    void setBlendMode(BlendMode mode) { m_blendMode = mode; }

protected:
    void draw(Renderer& renderer, const AffineTransform& toWorld) override;

private:
    void updateTexCoords();

    std::shared_ptr<Texture> m_texture;
    std::string m_fileName;
    Rect m_textureRect;
    bool m_flippedX = false;
    bool m_flippedY = false;
    BlendMode m_blendMode = BlendMode::Normal;
    // Texture coordinates of the quad's left/right and top/bottom edges, flips applied.
    float m_uLeft = 0.0f;
    float m_uRight = 1.0f;
    float m_vTop = 0.0f;
    float m_vBottom = 1.0f;
};

}  // namespace engine
