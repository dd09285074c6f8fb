#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/format/NodePath.h"

namespace engine {

class Node;

// A node path (see NodePath for the syntax) searched in the scene graph. A path matches a node when
// its segments match the last segments of the chain of nodes that leads from the query's root down
// to that node: "girl/face/biyan" matches a node named "biyan" whose parent is "face" whose parent
// is "girl", at any depth (the root itself is part of the chain). An anchored path "/a/b" matches
// only a child "b" of a child "a" of the root.
class NodeQuery {
public:
    explicit NodeQuery(NodePath path) : m_path(std::move(path)) {}

    // The query, or nothing with a one-line reason in `error` (when given).
    [[nodiscard]] static std::optional<NodeQuery> parse(std::string_view path, std::string* error = nullptr);

    // True when `node` lies in the tree of `root` (or is `root`) and its chain matches.
    [[nodiscard]] bool matches(const Node& node, const Node& root) const;
    // Every match in the tree of `root`, in drawing order.
    [[nodiscard]] std::vector<Node*> findAll(Node& root) const;
    // The first match in drawing order, or null.
    [[nodiscard]] Node* findFirst(Node& root) const;

    const NodePath& path() const { return m_path; }

private:
    NodePath m_path;
};

// Shorthands that parse and search in one go; a malformed path finds nothing and sets `error`.
std::vector<Node*> findNodes(Node& root, std::string_view path, std::string* error = nullptr);
Node* findNode(Node& root, std::string_view path, std::string* error = nullptr);

}  // namespace engine
