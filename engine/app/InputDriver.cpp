/*
 * Turns points and node paths into touch calls on the App's input router. Each path form goes
 * through pointOf, which splits off an optional offset, has find look up the rest in the running
 * scene, and gives a world point to the matching point form. Nothing about a node is kept between
 * calls, so a path is looked up afresh each time.
 */
#include "engine/app/InputDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/app/App.h"
#include "engine/input/InputRouter.h"
#include "engine/scene/NodeQuery.h"
#include "engine/scene/Scene.h"

namespace engine {

// The default step captures this driver rather than the App, so it is valid only while this object
// lives at its address.
InputDriver::InputDriver(App& app)
    : m_app(app), m_frameStep([this] { m_app.frame(static_cast<float>(App::kFixedStep)); }) {}

void InputDriver::down(Vec2 point, int id) { m_app.inputRouter().touchBegan(id, point); }
void InputDriver::move(Vec2 point, int id) { m_app.inputRouter().touchMoved(id, point); }
void InputDriver::up(Vec2 point, int id) { m_app.inputRouter().touchEnded(id, point); }
void InputDriver::cancel(Vec2 point, int id) { m_app.inputRouter().touchCancelled(id, point); }

void InputDriver::tap(Vec2 point, int id) {
    down(point, id);
    up(point, id);
}

void InputDriver::drag(Vec2 from, Vec2 to, double seconds, int id) {
    down(from, id);
    // With a step of 1/60 s, a drag of 0.05 s gives three points: frame, move to 1/3, frame, move
    // to 2/3, frame, move to the end. The release follows the last move with no frame between.
    for (Vec2 p : dragPoints(from, to, seconds)) {
        // An empty function given to setFrameStep makes the drag run without frames; calling it
        // unchecked would throw.
        if (m_frameStep) m_frameStep();
        move(p, id);
    }
    up(to, id);
}

void InputDriver::back() { m_app.inputRouter().back(); }

Node* InputDriver::find(std::string_view path, std::string* error) const {
    Scene* scene = m_app.getRunningScene();
    if (!scene) {
        if (error) *error = "no running scene";
        return nullptr;
    }
    std::optional<NodeQuery> query = NodeQuery::parse(path, error);
    if (!query) return nullptr;
    Node* node = query->findFirst(*scene);
    if (!node && error) {
        *error = "no node matches \"";
        *error += path;
        *error += "\"";
    }
    return node;
}

namespace {
// "DX,DY" as two finite numbers, or nothing.
std::optional<Vec2> parseOffset(std::string_view text) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    auto number = [](std::string_view part) -> std::optional<float> {
        // strtod needs a terminated string, which a view into the path does not offer, hence the
        // copy.
        const std::string s(part);
        // From an empty part strtod reads nothing and leaves end at the start, which is also the
        // end, so ",5" would pass as 0,5 without this check.
        if (s.empty()) return std::nullopt;
        char* end = nullptr;
        const double v = std::strtod(s.c_str(), &end);
        // The whole part must be consumed, so "3px" fails. strtod accepts "inf" and "nan", and a
        // NaN would slip through the size comparison, hence isfinite.
        if (end != s.c_str() + s.size() || !std::isfinite(v) || std::fabs(v) > 1e7) return std::nullopt;
        return static_cast<float>(v);
    };
    std::optional<float> dx = number(text.substr(0, comma));
    std::optional<float> dy = number(text.substr(comma + 1));
    if (!dx || !dy) return std::nullopt;
    return Vec2{*dx, *dy};
}
}  // namespace

std::optional<Vec2> InputDriver::pointOf(std::string_view path, std::string* error) const {
    // The last '@' splits the path, so whatever follows it must be an offset; an earlier '@' stays
    // in the part given to find.
    const size_t at = path.rfind('@');
    std::optional<Vec2> offset;
    if (at != std::string_view::npos) {
        offset = parseOffset(path.substr(at + 1));
        if (!offset) {
            if (error)
                *error = "\"" + std::string(path.substr(at + 1)) + "\" after '@' is not an offset DX,DY";
            return std::nullopt;
        }
        path = path.substr(0, at);
    }
    Node* node = find(path, error);
    if (!node) return std::nullopt;
    const Vec2 centre = centreOf(*node);
    const Node* parent = node->getParent();
    if (!offset) return centre;
    // Without a parent the node's position is already in world space, so the offset is added
    // directly. Under a parent scaled by 2, an offset of 10,0 would move the point 20 world units.
    if (!parent) return centre + *offset;
    // The offset is in the units of the node's own position: its parent's space.
    return parent->convertToWorldSpace(parent->convertToNodeSpace(centre) + *offset);
}

// Takes the middle in the node's own space, (50, 25) for a 100 by 50 node, and then converts it,
// so rotation and scale are accounted for.
Vec2 InputDriver::centreOf(const Node& node) {
    const Size& size = node.getContentSize();
    return node.convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
}

std::vector<Vec2> InputDriver::dragPoints(Vec2 from, Vec2 to, double seconds) {
    // 0.5 s gives 30 steps. Zero, negative or very short times give one step, and the drag jumps
    // straight to its end.
    int steps = std::max(1, static_cast<int>(std::lround(seconds / App::kFixedStep)));
    std::vector<Vec2> points;
    points.reserve(static_cast<size_t>(steps));
    // The start is left out because the press already happened there. The end is added by itself
    // below, so it is exact and free of rounding from the interpolation.
    for (int i = 1; i < steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);
        points.push_back(from + (to - from) * t);
    }
    points.push_back(to);
    return points;
}

bool InputDriver::down(std::string_view path, int id, std::string* error) {
    std::optional<Vec2> p = pointOf(path, error);
    if (p) down(*p, id);
    return p.has_value();
}

bool InputDriver::move(std::string_view path, int id, std::string* error) {
    std::optional<Vec2> p = pointOf(path, error);
    if (p) move(*p, id);
    return p.has_value();
}

bool InputDriver::up(std::string_view path, int id, std::string* error) {
    std::optional<Vec2> p = pointOf(path, error);
    if (p) up(*p, id);
    return p.has_value();
}

bool InputDriver::cancel(std::string_view path, int id, std::string* error) {
    std::optional<Vec2> p = pointOf(path, error);
    if (p) cancel(*p, id);
    return p.has_value();
}

// The path is looked up once, so press and release share one point; separate down and up calls
// would each follow a node that moved.
bool InputDriver::tap(std::string_view path, int id, std::string* error) {
    std::optional<Vec2> p = pointOf(path, error);
    if (p) tap(*p, id);
    return p.has_value();
}

bool InputDriver::drag(std::string_view fromPath, std::string_view toPath, double seconds, int id,
                       std::string* error) {
    std::optional<Vec2> from = pointOf(fromPath, error);
    if (!from) return false;
    // The end point is fixed before the first frame step, so a target that moves during the drag
    // is not followed. If both paths are bad, the error is about the first.
    std::optional<Vec2> to = pointOf(toPath, error);
    if (!to) return false;
    drag(*from, *to, seconds, id);
    return true;
}

}  // namespace engine
