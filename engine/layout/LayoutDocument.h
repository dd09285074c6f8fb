#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine {

// The checked content of a layout file. A .csb file is the CBOR encoding of a layout document:
//   {"format": "kivo-layout", "version": 1, "root": NODE, "timeline": TIMELINE}
// NODE is {"type", "name", "tag", "zOrder", "position", "anchor", "scale", "rotation", "opacity",
// "color", "visible", "cascadeOpacity", "cascadeColor", "size", "picture", "flipX", "flipY", "text",
// "fontSize", "font", "percent", "direction", "file", "children"}; TIMELINE is {"frames", "loop",
// "tracks": [{"node": [child index, ...], "path", "property", "keys": [{"frame", "value", "ease"}]}]}.
// A track names its node by the chain of child indices from the root, or, when written by hand
// without one, by its "path" of names ("a/b[tag]/c", the first match in document order).
// Fields left out take the defaults the asset compiler writes; unknown fields are ignored. Every
// value is type- and range-checked, so what parse() accepts can be built without further checks.
class LayoutDocument {
public:
    // Layouts nest at most this many nodes deep (the root is depth 1).
    static constexpr int kMaxDepth = 64;
    static constexpr int kMaxFrames = 1000000;
    static constexpr int kFormatVersion = 1;

    enum class NodeType { Node, Sprite, Label, ProgressBar, Particle };
    enum class Property { Position, Scale, Rotation, Opacity, Color, Visible, Picture };
    // The shape of the change from one key to the next; Step holds a key's value until the next key.
    enum class Ease { Linear, In, Out, InOut, SineIn, SineOut, SineInOut, BackIn, BackOut, Step };

    struct NodeDef {
        NodeType type = NodeType::Node;
        std::string name;
        int tag = 0;
        int zOrder = 0;
        Vec2 position;
        Vec2 anchor;
        Vec2 scale{1.0f, 1.0f};
        float rotation = 0.0f;
        uint8_t opacity = 255;
        Color3B color = Color3B::WHITE;
        bool visible = true;
        bool cascadeOpacity = true;
        bool cascadeColor = true;
        std::optional<Size> size;
        std::string picture;  // sprite, progressbar
        bool flipX = false;   // sprite
        bool flipY = false;
        std::string text;  // label
        float fontSize = 24.0f;
        std::string font;
        float percent = 100.0f;    // progressbar
        bool rightToLeft = false;  // progressbar
        std::string file;          // particle
        std::vector<NodeDef> children;
    };

    // One key's value; the member that the track's property names is the one set.
    struct Key {
        int frame = 0;
        Ease ease = Ease::Linear;
        Vec2 vec;             // position, scale
        double number = 0.0;  // rotation, opacity
        Color3B color;
        bool flag = false;    // visible
        std::string picture;  // picture
    };

    struct Track {
        std::vector<int> chain;  // child indices from the root to the animated node
        std::string path;        // for messages
        Property property = Property::Position;
        std::vector<Key> keys;  // at least one, frames strictly increasing within 0..frames
    };

    struct TimelineDef {
        bool present = false;
        int frames = 0;
        bool loop = false;
        std::vector<Track> tracks;
    };

    // Decodes and checks a layout; `what` names the source in the error line. On failure logs one
    // line on stderr and returns nothing. Never reads outside [data, data + size).
    static std::optional<LayoutDocument> parse(const uint8_t* data, size_t size, const std::string& what);
    // The same for a file found through the running App's search paths.
    static std::optional<LayoutDocument> load(const std::string& file);

    // The node a track's chain leads to, or null when the chain does not fit this document.
    const NodeDef* nodeAt(const std::vector<int>& chain) const;

    NodeDef root;
    TimelineDef timeline;
};

}  // namespace engine
