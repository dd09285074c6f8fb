/*
 * Turns a slash-separated text path into name and tag segments and tests tree nodes against them.
 * parse() cuts the text at each slash, and parseSegment() checks every piece. findAll() and
 * findFirst() flatten the tree in drawing order and run matches() on its nodes, climbing from a
 * candidate towards the root. Matching only reads the parsed query, so one query can serve many
 * roots.
 */
#include "engine/scene/NodePath.h"

#include <charconv>

#include "engine/scene/Node.h"

namespace engine {
namespace {

// Always returns false, so a caller can report and give up in one statement. The message quotes
// the whole path, not just the bad segment.
bool fail(std::string* error, std::string_view path, std::string_view reason) {
    if (error) {
        *error = "bad node path \"";
        *error += path;
        *error += "\": ";
        *error += reason;
    }
    return false;
}

bool parseSegment(std::string_view text, std::string_view path, NodePath::Segment& out, std::string* error) {
    if (text.empty()) return fail(error, path, "empty segment");
    size_t open = text.find('[');
    std::string_view name = text.substr(0, open);
    if (name.find(']') != std::string_view::npos) return fail(error, path, "']' without '['");
    // "*" leaves the name empty, which segmentMatches() reads as any name, so "*[3]" and "[3]"
    // parse alike.
    if (name != "*") out.name = std::string(name);
    if (open == std::string_view::npos) return true;

    size_t close = text.find(']', open);
    if (close == std::string_view::npos) return fail(error, path, "'[' without ']'");
    // The first ']' must end the segment, so both "a[1]b" and "a[1][2]" are refused.
    if (close + 1 != text.size()) return fail(error, path, "text after ']'");
    std::string_view digits = text.substr(open + 1, close - open - 1);
    int tag = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), tag);
    // from_chars stops at the first character it can't use: for "12x" it succeeds with 12, and
    // only the end check rejects it. Values outside int come back through ec.
    if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size()) {
        return fail(error, path, "tag is not an integer");
    }
    out.tag = tag;
    return true;
}

// An absent tag accepts every node, whereas "[-1]" asks for kInvalidTag and so finds nodes that
// have no tag set.
bool segmentMatches(const NodePath::Segment& segment, const Node& node) {
    if (!segment.name.empty() && node.getName() != segment.name) return false;
    return !segment.tag || node.getTag() == *segment.tag;
}

}  // namespace

std::optional<NodePath> NodePath::parse(std::string_view path, std::string* error) {
    NodePath query;
    std::string_view rest = path;
    if (rest.empty()) {
        fail(error, path, "empty path");
        return std::nullopt;
    }
    if (rest.front() == '/') {
        query.m_anchored = true;
        rest.remove_prefix(1);
    }
    while (true) {
        size_t slash = rest.find('/');
        Segment segment;
        if (!parseSegment(rest.substr(0, slash), path, segment, error)) return std::nullopt;
        query.m_segments.push_back(std::move(segment));
        // Leaving only after the piece is parsed means "a/" still yields an empty last piece,
        // which parseSegment() rejects.
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return query;
}

bool NodePath::matches(const Node& node, const Node& root) const {
    // Walk up from the node, one segment per ancestor, never above the root.
    const Node* current = &node;
    for (size_t i = m_segments.size(); i-- > 0;) {
        if (!current || !segmentMatches(m_segments[i], *current)) return false;
        // Stops before climbing, so current stays on the node that matched the first segment; the
        // checks below start from it.
        if (i == 0) break;
        if (current == &root) return false;
        current = current->getParent();
    }
    if (m_anchored) return current != &root && current->getParent() == &root;
    // The segments can match in an unrelated tree, so root must also be found among the ancestors.
    for (const Node* p = current; p; p = p->getParent()) {
        if (p == &root) return true;
    }
    return false;
}

std::vector<Node*> NodePath::findAll(Node& root) const {
    std::vector<Node*> all;
    root.collectInDrawOrder(all);
    std::vector<Node*> out;
    for (Node* node : all) {
        if (matches(*node, root)) out.push_back(node);
    }
    return out;
}

Node* NodePath::findFirst(Node& root) const {
    std::vector<Node*> all;
    root.collectInDrawOrder(all);
    for (Node* node : all) {
        if (matches(*node, root)) return node;
    }
    return nullptr;
}

// Segments without a name print as "[3]" or "*", so "*[007]" becomes "[7]" and parses back to the
// same segment.
std::string NodePath::toString() const {
    std::string out = m_anchored ? "/" : "";
    for (size_t i = 0; i < m_segments.size(); ++i) {
        if (i > 0) out += '/';
        const Segment& s = m_segments[i];
        if (!s.name.empty()) {
            out += s.name;
        } else if (!s.tag) {
            out += '*';
        }
        if (s.tag) out += "[" + std::to_string(*s.tag) + "]";
    }
    return out;
}

std::vector<Node*> findNodes(Node& root, std::string_view path, std::string* error) {
    std::optional<NodePath> query = NodePath::parse(path, error);
    return query ? query->findAll(root) : std::vector<Node*>{};
}

Node* findNode(Node& root, std::string_view path, std::string* error) {
    std::optional<NodePath> query = NodePath::parse(path, error);
    return query ? query->findFirst(root) : nullptr;
}

}  // namespace engine
