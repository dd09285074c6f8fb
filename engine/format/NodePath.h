#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The syntax of a path that picks nodes of a tree by their chain of names; what a path matches is
// up to the tree that is searched (NodeQuery for the scene graph, LayoutDocument::find for a layout).
//
// Segments separated by '/'. Each segment is one of
//   name        a node with that name
//   name[tag]   a node with that name and that (integer, possibly negative) tag
//   [tag]       a node of any name with that tag
//   *           any node
// A leading '/' anchors the path at the root. Names cannot contain '/', '[' or ']'; nothing is
// trimmed, so spaces are part of a name. Malformed paths (empty, an empty segment as in "a//b" or
// "a/", a tag that is not an integer or does not fit one, unbalanced brackets, text after the ']')
// are reported by parse().
class NodePath {
public:
    struct Segment {
        std::string name;  // empty when any name matches
        std::optional<int> tag;
    };

    // The parsed path, or nothing with a one-line reason in `error` (when given) that names the path.
    [[nodiscard]] static std::optional<NodePath> parse(std::string_view path, std::string* error = nullptr);

    const std::vector<Segment>& segments() const { return m_segments; }
    bool isAnchored() const { return m_anchored; }
    // The path in its canonical spelling; the last segment's tag is left out unless `withLastTag`.
    std::string toString(bool withLastTag = true) const;

private:
    std::vector<Segment> m_segments;
    bool m_anchored = false;
};

}  // namespace engine
