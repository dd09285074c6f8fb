#pragma once

#include <memory>
#include <string>

#include "engine/base/Color.h"
#include "engine/scene/Node.h"

namespace engine {

class Image;
class Sprite;
class Texture;

// An off-screen picture that nodes are drawn into and that shows itself through a child sprite.
//
// Between begin() and end() the texture stands in for the screen: world coordinates map to its pixels
// one to one (world (0, 0) is its lower-left pixel), so a visited node lands where it would be on a
// screen of the texture's size. The child sprite is centred on this node's origin and shows the
// picture upright. The node's own content size starts at zero and does not affect the drawing.
class RenderTexture : public Node {
public:
    // Null when the size is not positive, there is no running App or the target cannot be made.
    static std::shared_ptr<RenderTexture> create(int width, int height);

    RenderTexture(int width, int height) : m_width(width), m_height(height) {}
    bool init() override;
    const char* getTypeName() const override { return "RenderTexture"; }

    // Starts drawing into the texture, keeping what it holds.
    void begin();
    // Starts drawing into the texture after filling it with (r, g, b, a), each 0..1.
    void beginWithClear(float r, float g, float b, float a);
    // Draws `node` and its subtree with the transform, opacity and colour of where it is in its tree.
    // Only between begin() and end().
    void visitNode(Node& node);
    void end();
    // Fills the whole texture with `color` (outside begin()/end() as well).
    void clear(const Color4B& color);

    Sprite* getSprite() const { return m_sprite.get(); }
    const std::shared_ptr<Texture>& getTexture() const { return m_texture; }
    int getPixelsWide() const { return m_width; }
    int getPixelsHigh() const { return m_height; }

    // The texture's pixels, rows from the top.
    Image newImage();
    // Writes the texture as a PNG. A relative path is taken inside the writable folder when one is set.
    [[nodiscard]] bool saveToFile(const std::string& path);

private:
    int m_width = 0;
    int m_height = 0;
    bool m_drawing = false;
    std::shared_ptr<Texture> m_texture;
    std::shared_ptr<Sprite> m_sprite;
};

}  // namespace engine
