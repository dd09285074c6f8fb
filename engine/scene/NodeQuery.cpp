/*
 * Searches the scene graph with a path that NodePath has already parsed. NodeQuery supplies the
 * matching, reading only the segments and the anchored flag, while syntax errors come straight
 * from NodePath::parse(). Each search takes a flat list of the tree in drawing order and tests its
 * nodes one at a time.
 */
#include "engine/scene/NodeQuery.h"

#include "engine/scene/Node.h"

namespace engine {
namespace {

bool segmentMatches(const NodePath::Segment& segment, const Node& node) {
    if (!segment.name.empty() && node.getName() != segment.name) return false;
    return !segment.tag || node.getTag() == *segment.tag;
}

}  // namespace

std::optional<NodeQuery> NodeQuery::parse(std::string_view path, std::string* error) {
    std::optional<NodePath> parsed = NodePath::parse(path, error);
    if (!parsed) return std::nullopt;
    return NodeQuery(std::move(*parsed));
}

bool NodeQuery::matches(const Node& node, const Node& root) const {
    const std::vector<NodePath::Segment>& segments = m_path.segments();
    // Walk up from the node, one segment per ancestor, never above the root.
    const Node* current = &node;
    for (size_t i = segments.size(); i-- > 0;) {
        if (!current || !segmentMatches(segments[i], *current)) return false;
        if (i == 0) break;
        // Segments remain but the root is reached, so the chain is too short: "x/a" can't match
        // when "a" is the root.
        if (current == &root) return false;
        current = current->getParent();
    }
    // For "/a/b" current is now the "a" node, which must sit directly under the root and not be
    // the root itself.
    if (m_path.isAnchored()) return current != &root && current->getParent() == &root;
    for (const Node* p = current; p; p = p->getParent()) {
        if (p == &root) return true;
    }
    return false;
}

std::vector<Node*> NodeQuery::findAll(Node& root) const {
    std::vector<Node*> all;
    root.collectInDrawOrder(all);
    std::vector<Node*> out;
    for (Node* node : all) {
        if (matches(*node, root)) out.push_back(node);
    }
    return out;
}

// The whole tree is listed before the first test; an early match saves only the remaining
// comparisons.
Node* NodeQuery::findFirst(Node& root) const {
    std::vector<Node*> all;
    root.collectInDrawOrder(all);
    for (Node* node : all) {
        if (matches(*node, root)) return node;
    }
    return nullptr;
}

std::vector<Node*> findNodes(Node& root, std::string_view path, std::string* error) {
    std::optional<NodeQuery> query = NodeQuery::parse(path, error);
    return query ? query->findAll(root) : std::vector<Node*>{};
}

Node* findNode(Node& root, std::string_view path, std::string* error) {
    std::optional<NodeQuery> query = NodeQuery::parse(path, error);
    return query ? query->findFirst(root) : nullptr;
}

}  // namespace engine
