#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Vec2.h"

namespace engine {

class App;
class Node;

// Feeds made-up touches and keys into an App, at points or at nodes named by a path (see NodeQuery),
// the way a finger and the back key would. Points are world coordinates (window pixels, origin
// bottom-left, y up). The script runner and the tests both drive the game through this class, into
// the App's InputRouter, so a test's tap meets whatever stands in front of the game, as a script's does.
//
// The path forms look the path up in the running scene and touch the centre of the world box of the
// first match in drawing order; "PATH@DX,DY" touches that far from the centre, in the units of the
// node's position (its parent's space), so a point beside a node holds at any window size. When the path is
// malformed or matches nothing they touch nothing, return false and put the reason in `error` (when given).
class InputDriver {
public:
    explicit InputDriver(App& app);

    // What runs between the steps of a drag; by default one App::frame of App::kFixedStep.
    void setFrameStep(std::function<void()> step) { m_frameStep = std::move(step); }

    void down(Vec2 point, int id = 0);
    void move(Vec2 point, int id = 0);
    void up(Vec2 point, int id = 0);
    void cancel(Vec2 point, int id = 0);
    // Down and up at the same point, with no frame between.
    void tap(Vec2 point, int id = 0);
    // Down at `from`; then for each point of dragPoints() one frame step and a move there; then up at `to`.
    void drag(Vec2 from, Vec2 to, double seconds, int id = 0);
    // The back key (key code 6), pressed and released.
    void back();

    [[nodiscard]] bool down(std::string_view path, int id = 0, std::string* error = nullptr);
    [[nodiscard]] bool move(std::string_view path, int id = 0, std::string* error = nullptr);
    [[nodiscard]] bool up(std::string_view path, int id = 0, std::string* error = nullptr);
    [[nodiscard]] bool cancel(std::string_view path, int id = 0, std::string* error = nullptr);
    [[nodiscard]] bool tap(std::string_view path, int id = 0, std::string* error = nullptr);
    // Both ends are looked up before the finger goes down.
    [[nodiscard]] bool drag(std::string_view fromPath, std::string_view toPath, double seconds, int id = 0,
                            std::string* error = nullptr);

    // The first match of `path` in the running scene, or null with the reason in `error`.
    Node* find(std::string_view path, std::string* error = nullptr) const;
    // The point a path form touches, or nothing with the reason in `error`.
    std::optional<Vec2> pointOf(std::string_view path, std::string* error = nullptr) const;
    // The centre of the node's content rectangle in world coordinates.
    static Vec2 centreOf(const Node& node);
    // The moves of a drag: one a frame for round(seconds * 60) frames (at least one), evenly along the
    // straight line, the last one at `to`.
    static std::vector<Vec2> dragPoints(Vec2 from, Vec2 to, double seconds);

private:
    App& m_app;
    std::function<void()> m_frameStep;
};

}  // namespace engine
