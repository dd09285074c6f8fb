#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Vec2.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture;

// A fading ribbon behind a moving node: move the streak itself (setPosition) and it leaves a trail
// in its parent's space. Each frame a point is added where the streak is, once it is at least
// `minSegment` away from the last point; points older than `fadeTime` vanish. The ribbon is
// `strokeWidth` wide, tinted by the node's colour, and fades from opaque at the newest point to
// transparent at the oldest.
class MotionStreak : public Node {
public:
    // An empty textureFile draws a plain coloured ribbon; a missing one is logged and drawn plain.
    static std::shared_ptr<MotionStreak> create(float fadeTime, float minSegment, float strokeWidth,
                                                const Color3B& color, const std::string& textureFile);
    MotionStreak();
    ~MotionStreak() override;
    const char* getTypeName() const override { return "MotionStreak"; }
    std::string getPictureName() const override { return m_fileName; }

    // Forgets every point; the trail starts again from where the streak is.
    void reset();
    size_t getPointCount() const { return m_points.size(); }
    float getFadeTime() const { return m_fadeTime; }
    float getMinSegment() const { return m_minSegment; }
    float getStrokeWidth() const { return m_strokeWidth; }
    void setBlendMode(BlendMode mode) { m_blendMode = mode; }

    void onEnter() override;
    void update(float dt) override;

protected:
    bool initWithFade(float fadeTime, float minSegment, float strokeWidth, const Color3B& color,
                      const std::string& textureFile);
    void draw(Renderer& renderer, const AffineTransform& toWorld) override;

private:
    struct Point {
        Vec2 position;  // parent space
        float age = 0.0f;
    };

    float m_fadeTime = 1.0f;
    float m_minSegment = 1.0f;
    float m_strokeWidth = 1.0f;
    std::string m_fileName;
    std::shared_ptr<Texture> m_texture;
    BlendMode m_blendMode = BlendMode::Normal;
    std::deque<Point> m_points;  // oldest first
    std::vector<Vertex> m_vertices;
};

}  // namespace engine
