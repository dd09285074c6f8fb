/*
 * Parses a text path into segments and resolves it against a layout tree. parse() splits at '/'
 * and separates bracketed tags, find() starts the recursive match() at the root, and text() writes
 * the segments back.
 */
#include "tools/assetc/NodePath.h"

#include <charconv>

#include "tools/assetc/CompileError.h"

namespace assetc {

using nlohmann::json;

NodePath NodePath::parse(const std::string& text) {
    NodePath path;
    if (text.empty()) return path;
    size_t start = 0;
    // The <= gives a trailing slash one more round: "a/" yields an empty last part, which is
    // refused below. After a normal last part, start is size + 1 and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        Segment segment;
        size_t open = part.find('[');
        if (open != std::string::npos) {
            size_t close = part.find(']', open);
            std::string digits = close == std::string::npos ? "" : part.substr(open + 1, close - open - 1);
            int tag = 0;
            const char* last = digits.data() + digits.size();
            // from_chars takes an optional '-' and digits only, and refuses a tag beyond an int.
            const auto [stop, ec] = std::from_chars(digits.data(), last, tag);
            // The bracket must close the part: in "a[2]" it sits at 3, the last index, while
            // "a[2]b" is refused.
            if (close != part.size() - 1 || digits.empty() || ec != std::errc() || stop != last)
                throw CompileError("bad node path \"" + text + "\": bad tag in \"" + part + "\"");
            segment.tag = tag;
            part = part.substr(0, open);
        }
        // Catches "[2]", which has no name left, and a stray bracket as in "a]".
        if (part.empty() || part.find(']') != std::string::npos) {
            throw CompileError("bad node path \"" + text + "\": empty or malformed name");
        }
        segment.name = part;
        path.m_segments.push_back(std::move(segment));
        start = end + 1;
    }
    return path;
}

// An empty chain means the root itself matched; nullopt means nothing did.
std::optional<std::vector<int>> NodePath::find(const json& root) const {
    std::vector<int> chain;
    if (match(root, 0, chain)) return chain;
    return std::nullopt;
}

// Searches depth first with backtracking. If two siblings are named "a" and only the second has a
// child "b", "a/b" first tries index 0, pops it, then succeeds through index 1. On failure the
// chain is left as it was on entry.
bool NodePath::match(const json& node, size_t depth, std::vector<int>& chain) const {
    if (depth == m_segments.size()) return true;
    const Segment& segment = m_segments[depth];
    const json& children = node.at("children");
    for (size_t i = 0; i < children.size(); ++i) {
        const json& child = children[i];
        if (child.at("name").get<std::string>() != segment.name) continue;
        if (segment.tag && child.at("tag").get<int>() != *segment.tag) continue;
        chain.push_back(static_cast<int>(i));
        if (match(child, depth + 1, chain)) return true;
        chain.pop_back();
    }
    return false;
}

std::string NodePath::text(bool withLastTag) const {
    std::string out;
    for (size_t i = 0; i < m_segments.size(); ++i) {
        if (i) out += '/';
        out += m_segments[i].name;
        // Only the last tag is optional: "a[1]/b[2]" becomes "a[1]/b" when withLastTag is false.
        if (m_segments[i].tag && (withLastTag || i + 1 < m_segments.size())) {
            out += '[' + std::to_string(*m_segments[i].tag) + ']';
        }
    }
    return out;
}

}  // namespace assetc
