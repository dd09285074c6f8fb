#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace assetc {

// A path of node names from a layout's root, '/'-separated, each name optionally followed by a tag
// in brackets: "girl/face/biyan", "tool1/shuangfushui[2]". The empty path is the root itself.
// Sibling names may repeat, so a path is resolved to the first node in document order whose chain
// of names (and tags where given) matches.
class NodePath {
public:
    struct Segment {
        std::string name;
        std::optional<int> tag;
    };

    // Throws CompileError on a malformed path.
    static NodePath parse(const std::string& text);

    // The chain of child indices from the root to the match, or nothing. Works on the normalised
    // layout tree (every node has "name", "tag" and "children").
    std::optional<std::vector<int>> find(const nlohmann::json& root) const;

    std::vector<Segment>& segments() { return m_segments; }
    const std::vector<Segment>& segments() const { return m_segments; }
    // The path as text; the last segment's tag is left out when `withLastTag` is false.
    std::string text(bool withLastTag = true) const;

private:
    bool match(const nlohmann::json& node, size_t depth, std::vector<int>& chain) const;

    std::vector<Segment> m_segments;
};

}  // namespace assetc
