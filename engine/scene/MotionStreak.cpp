/*
 * Keeps a queue of aged points behind a moving node and turns it into a ribbon of triangles.
 * Entering the scene schedules update, which ages the points, drops expired ones from the front
 * and appends new ones at the back, so the queue stays ordered from oldest to newest. draw leaves
 * that queue alone: it copies the points, adds the live position and rebuilds the vertices.
 */
#include "engine/scene/MotionStreak.h"

#include <algorithm>
#include <cmath>

#include "engine/app/App.h"
#include "engine/render/Texture.h"
#include "engine/resource/TextureCache.h"

namespace engine {
namespace {
// Absorbs the float error of summed 1/60 s frames.
constexpr float kTimeEpsilon = 1e-5f;
}  // namespace

std::shared_ptr<MotionStreak> MotionStreak::create(float fadeTime, float minSegment, float strokeWidth,
                                                   const Color3B& color, const std::string& textureFile) {
    auto streak = std::make_shared<MotionStreak>();
    if (!streak->initWithFade(fadeTime, minSegment, strokeWidth, color, textureFile)) return nullptr;
    return streak;
}

MotionStreak::MotionStreak() = default;
MotionStreak::~MotionStreak() = default;

bool MotionStreak::initWithFade(float fadeTime, float minSegment, float strokeWidth, const Color3B& color,
                                const std::string& textureFile) {
    if (!Node::init()) return false;
    // Negative arguments become 0. A zero fade time or width makes draw return early, and a zero
    // segment adds a point on every update, even at rest.
    m_fadeTime = std::max(fadeTime, 0.0f);
    m_minSegment = std::max(minSegment, 0.0f);
    m_strokeWidth = std::max(strokeWidth, 0.0f);
    setColor(color);
    App* app = getApp();
    if (app && !textureFile.empty()) {
        m_texture = app->textureCache().addImage(textureFile);
        // Stored only after a successful load, so getPictureName stays empty for a plain ribbon.
        if (m_texture) m_fileName = textureFile;
    }
    return true;
}

void MotionStreak::onEnter() {
    Node::onEnter();
    // Asked for on every entry, because a removal with cleanup drops the update schedule.
    scheduleUpdate();
}

void MotionStreak::reset() { m_points.clear(); }

void MotionStreak::update(float dt) {
    // Ageing comes before adding, so a new point starts its first frame at age 0. The front is the
    // oldest, so expiry can stop at the first point still young enough.
    for (Point& p : m_points) p.age += dt;
    while (!m_points.empty() && m_points.front().age + kTimeEpsilon >= m_fadeTime) m_points.pop_front();
    Vec2 here = getPosition();
    if (m_points.empty() || here.distance(m_points.back().position) >= m_minSegment) {
        m_points.push_back({here, 0.0f});
    }
}

void MotionStreak::draw(Renderer& renderer, const AffineTransform& toWorld) {
    if (m_strokeWidth <= 0.0f || m_fadeTime <= 0.0f) return;
    uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) return;
    // The points live in the parent's space: undo this node's own placement.
    AffineTransform parentToWorld = toWorld * getNodeToParentTransform().inverse();

    // The ribbon runs through the points and on to where the streak is now.
    std::vector<Point> line(m_points.begin(), m_points.end());
    Vec2 here = getPosition();
    // Bridges the gap shorter than m_minSegment: with a segment of 10, a last point at x 100 and
    // the node at 106, the ribbon still reaches 106.
    if (!line.empty() && !(line.back().position == here)) line.push_back({here, 0.0f});
    // Also keeps n - 1 below from being zero.
    if (line.size() < 2) return;

    const Color3B& tint = getDisplayedColor();
    float half = m_strokeWidth * 0.5f;
    size_t n = line.size();
    std::vector<Vertex> edge(n * 2);
    for (size_t i = 0; i < n; ++i) {
        // The side direction at a point follows the segments on either side of it.
        Vec2 before = line[i > 0 ? i - 1 : i].position;
        Vec2 after = line[i + 1 < n ? i + 1 : i].position;
        Vec2 along = after - before;
        float length = along.length();
        // A quarter turn of the direction, scaled to half the width: along (10, 0) with half 2
        // gives (0, 2). If both neighbours coincide there is no direction, and the fallback avoids
        // dividing by zero.
        Vec2 side = length > 0.0f ? Vec2{-along.y, along.x} * (half / length) : Vec2{0.0f, half};
        // At age 0.25 of a 0.5 s fade, life is 0.5, so an opacity of 200 gives alpha 100.
        float life = std::clamp(1.0f - line[i].age / m_fadeTime, 0.0f, 1.0f);
        Color4B color(tint, static_cast<uint8_t>(std::lround(life * static_cast<float>(opacity))));
        float v = static_cast<float>(i) / static_cast<float>(n - 1);
        edge[2 * i] = {parentToWorld.apply(line[i].position + side), color, {0.0f, v}};
        edge[2 * i + 1] = {parentToWorld.apply(line[i].position - side), color, {1.0f, v}};
    }
    m_vertices.clear();
    m_vertices.reserve((n - 1) * 6);
    // Two triangles per segment share the edge b-c; 4 points make 3 segments and 18 vertices.
    for (size_t i = 0; i + 1 < n; ++i) {
        const Vertex& a = edge[2 * i];
        const Vertex& b = edge[2 * i + 1];
        const Vertex& c = edge[2 * i + 2];
        const Vertex& d = edge[2 * i + 3];
        m_vertices.insert(m_vertices.end(), {a, b, c, c, b, d});
    }
    const Texture* texture = m_texture && m_texture->isValid() ? m_texture.get() : nullptr;
    renderer.drawTriangles(texture, m_vertices.data(), static_cast<int>(m_vertices.size()), m_blendMode);
}

}  // namespace engine
