#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Color.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/format/FormatChecks.h"

namespace engine {

class NodePath;

// The layout format, read once for the asset compiler and the game. A source layout is JSON, a
// compiled .csb file the CBOR encoding of the normalised document that toJson() writes:
//   {"format": "kivo-layout", "version": 1, "root": NODE, "timeline": TIMELINE}
// NODE is {"type", "name", "tag", "zOrder", "position", "anchor", "scale", "rotation", "opacity",
// "color", "visible", "cascadeOpacity", "cascadeColor", "children"} and, by type, "size" (node,
// label, particle), "picture" (sprite, progressbar), "flipX", "flipY" (sprite), "percent",
// "direction" (progressbar), "text", "fontSize", "font" (label), "file" (particle). TIMELINE is
// {"frames", "loop", "tracks": [{"node": [child index, ...], "path", "property", "keys": [{"frame",
// "value", "ease"}]}]}. A track names its node by the chain of child indices from the root, or, as
// sources do, by its "path" (see find()). Sources may also write a colour as "#rrggbb" and a scale
// as "scaleX"/"scaleY". Fields left out take their defaults (assets/README.md); every value is
// type- and range-checked, so what read() accepts can be built without further checks.
class LayoutDocument {
public:
    // Layouts nest at most this many nodes deep (the root is depth 1).
    static constexpr int kMaxDepth = 64;
    static constexpr int kMaxFrames = 1000000;
    static constexpr int kFormatVersion = 1;
    static constexpr const char* kFormatName = "kivo-layout";
    static constexpr const char* kDefaultFont = "fonts/DejaVuSans.ttf";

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
        std::optional<Size> size;  // node, label, particle
        std::string picture;       // sprite, progressbar
        bool flipX = false;        // sprite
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
        std::string path;        // as written, for messages
        Property property = Property::Position;
        std::vector<Key> keys;  // at least one, frames strictly increasing within 0..frames
    };

    struct TimelineDef {
        bool present = false;
        int frames = 0;
        bool loop = false;
        std::vector<Track> tracks;
    };

    // Checks a decoded document; throws FormatError naming the place at fault.
    static LayoutDocument read(const nlohmann::json& document, const FormatChecks& checks = {});
    // Decodes and checks the bytes of a .csb file; on failure nothing, with the reason in `error`.
    // Never reads outside [data, data + size), and refuses nesting that would exhaust the stack.
    static std::optional<LayoutDocument> parse(const uint8_t* data, size_t size, std::string* error);

    // The normalised document: every field present, in one spelling.
    nlohmann::json toJson() const;
    std::vector<uint8_t> toCsb() const;

    // The node a track's chain leads to, or null when the chain does not fit this document.
    const NodeDef* nodeAt(const std::vector<int>& chain) const;
    // The chain of the first node, in document order, whose chain of names (and tags where given)
    // from the root's children down matches `path`; a leading '/' changes nothing.
    std::optional<std::vector<int>> find(const NodePath& path) const;

    static const char* typeName(NodeType type);
    static const char* propertyName(Property property);
    static const char* easeName(Ease ease);

    NodeDef root;
    TimelineDef timeline;
};

}  // namespace engine
