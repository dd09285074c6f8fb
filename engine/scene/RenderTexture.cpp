/*
 * Redirects the renderer into a texture and reads the result back as an image or a PNG. init()
 * makes the target texture first and then the child sprite that shows it. begin() pushes the
 * texture as the renderer's target and end() pops it, with m_drawing keeping the two paired: a
 * second begin() or a stray end() does nothing. visitNode() draws only between them, while clear()
 * and newImage() open and close the target themselves when needed.
 */
#include "engine/scene/RenderTexture.h"

#include <cmath>

#include "engine/app/App.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/resource/FileSystem.h"
#include "engine/resource/Image.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {
// Values outside 0..1 are clamped before scaling, so the cast cannot wrap; 0.5 gives 127.5, which
// rounds to 128.
uint8_t toByte(float value) {
    float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return static_cast<uint8_t>(std::lround(clamped * 255.0f));
}
}  // namespace

std::shared_ptr<RenderTexture> RenderTexture::create(int width, int height) {
    return makeNode<RenderTexture>(width, height);
}

bool RenderTexture::init() {
    if (!Node::init()) return false;
    App* app = getApp();
    if (!app || m_width <= 0 || m_height <= 0) {
        logError("cannot make a render texture of ", m_width, " x ", m_height);
        return false;
    }
    m_texture = Texture::createTarget(app->renderer(), m_width, m_height);
    if (!m_texture) return false;
    // The renderer writes rows from the top of the world down, so the texture is already upright.
    m_sprite = Sprite::createWithTexture(m_texture);
    if (!m_sprite) return false;
    addChild(m_sprite);
    return true;
}

void RenderTexture::begin() {
    App* app = getApp();
    if (!app || m_drawing) return;
    app->renderer().pushTarget(m_texture.get());
    m_drawing = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    App* app = getApp();
    if (!m_drawing || !app) return;
    app->renderer().clearTarget(Color4B{toByte(r), toByte(g), toByte(b), toByte(a)});
}

void RenderTexture::visitNode(Node& node) {
    App* app = getApp();
    if (!app || !m_drawing) return;
    // The node is drawn without its ancestors being visited, so what they would have passed down
    // is gathered here. A node without a parent, or whose parent does not cascade, starts from
    // full opacity and white.
    AffineTransform parentToWorld = AffineTransform::identity();
    uint8_t opacity = 255;
    Color3B color = Color3B::WHITE;
    if (Node* parent = node.getParent()) {
        parentToWorld = parent->getNodeToWorldTransform();
        if (parent->isCascadeOpacityEnabled()) opacity = parent->getDisplayedOpacity();
        if (parent->isCascadeColorEnabled()) color = parent->getDisplayedColor();
    }
    node.visit(app->renderer(), parentToWorld, opacity, color);
}

void RenderTexture::end() {
    App* app = getApp();
    if (!app || !m_drawing) return;
    app->renderer().popTarget();
    m_drawing = false;
}

void RenderTexture::clear(const Color4B& color) {
    App* app = getApp();
    if (!app) return;
    // Remembers whether the caller had already begun, so that a clear in the middle of a drawing
    // leaves the target pushed for the calls that follow.
    bool wasDrawing = m_drawing;
    begin();
    app->renderer().clearTarget(color);
    if (!wasDrawing) end();
}

Image RenderTexture::newImage() {
    App* app = getApp();
    if (!app) return Image();
    bool wasDrawing = m_drawing;
    begin();
    // Reads from the renderer's current target, hence the begin() before it.
    Image image = app->renderer().readPixels();
    if (!wasDrawing) end();
    return image;
}

bool RenderTexture::saveToFile(const std::string& path) {
    App* app = getApp();
    if (!app) return false;
    std::string full = path;
    const std::string& writable = app->fileSystem().getWritablePath();
    // The two strings are joined with no separator added: "/data/" and "a.png" give "/data/a.png".
    // A path starting with '/' is used as given.
    if (!path.empty() && path.front() != '/' && !writable.empty()) full = writable + path;
    Image image = newImage();
    if (image.empty()) {
        logError("cannot save render texture to ", full, ": no pixels");
        return false;
    }
    return image.savePng(full);
}

}  // namespace engine
