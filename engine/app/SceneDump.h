#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Node;

// The scene tree as data, for scripts, bug reports and tests.
//
// Every node becomes an object with these keys:
//   name, tag, type (the node's getTypeName()), visible, opacity (0..255), color [r, g, b],
//   position [x, y] (in the parent's space), box [x, y, w, h] (the content rectangle through the
//   node-to-world transform, axis-aligned, in world coordinates: origin bottom-left, y up),
//   scale [sx, sy], rotation (degrees, clockwise), picture (file name, "" when none), z (local
//   z-order), children (the same objects, in drawing order).
// Coordinates are rounded to 1/100 so that float noise does not show in the output.
class SceneDump {
public:
    // The subtree of `node`; without children when `withChildren` is false.
    static nlohmann::json toJson(Node& node, bool withChildren = true);
    // The subtree as JSON text with the keys in the order above, indented by `indent` spaces a level,
    // or all on one line when indent < 0.
    static std::string toText(Node& node, int indent = 2);
    // One line per node, indented two spaces a level, for reading in a terminal:
    //   Sprite "face" [3] box=(10, 20, 100, 50) picture=girl/face.png hidden opacity=1
    // Only properties that differ from a plain node's defaults are shown after the box.
    static std::string toOutline(Node& node);
};

}  // namespace engine
