#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Node;

// A query that picks nodes of a tree by their chain of names.
//
// Syntax: segments separated by '/'. Each segment is one of
//   name        a node with that name
//   name[tag]   a node with that name and that (integer, possibly negative) tag
//   [tag]       a node of any name with that tag
//   *           any node
// A path matches a node when its segments match the last segments of the chain of nodes that leads
// from the query's root down to that node: "girl/face/biyan" matches a node named "biyan" whose
// parent is "face" whose parent is "girl", at any depth (the root itself is part of the chain).
// A leading '/' anchors the path at the root: "/a/b" matches only a child "b" of a child "a" of the
// root. Names cannot contain '/', '[' or ']'; nothing is trimmed, so spaces are part of a name.
//
// Malformed paths (empty, an empty segment as in "a//b" or "a/", a tag that is not an integer,
// unbalanced brackets, text after the ']') are reported by parse().
class NodePath {
public:
    struct Segment {
        std::string name;  // empty when any name matches
        std::optional<int> tag;
    };

    // The parsed path, or nothing with a one-line reason in `error` (when given).
    [[nodiscard]] static std::optional<NodePath> parse(std::string_view path, std::string* error = nullptr);

    // True when `node` lies in the tree of `root` (or is `root`) and its chain matches.
    [[nodiscard]] bool matches(const Node& node, const Node& root) const;
    // Every match in the tree of `root`, in drawing order.
    [[nodiscard]] std::vector<Node*> findAll(Node& root) const;
    // The first match in drawing order, or null.
    [[nodiscard]] Node* findFirst(Node& root) const;

    const std::vector<Segment>& segments() const { return m_segments; }
    bool isAnchored() const { return m_anchored; }
    // The path in its canonical spelling.
    std::string toString() const;

private:
    std::vector<Segment> m_segments;
    bool m_anchored = false;
};

// Shorthands that parse and search in one go; a malformed path finds nothing and sets `error`.
std::vector<Node*> findNodes(Node& root, std::string_view path, std::string* error = nullptr);
Node* findNode(Node& root, std::string_view path, std::string* error = nullptr);

}  // namespace engine
