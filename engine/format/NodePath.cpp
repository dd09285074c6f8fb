/*
 * Turns the text of a node path into a list of segments and back. parse() cuts the text at each
 * '/' and hands the pieces in order to parseSegment(), which separates a name from an optional tag
 * in brackets; the first bad piece ends the parse with no result. Errors quote the whole path, not
 * just the piece at fault.
 */
#include "engine/format/NodePath.h"

#include <charconv>

namespace engine {
namespace {

// Returns false so that a caller can report and leave in one statement; a null `error` drops the
// message.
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
    // '*' leaves the name unset, so "*[3]" and "[3]" come out alike.
    if (name != "*") out.name = std::string(name);
    if (open == std::string_view::npos) return true;

    size_t close = text.find(']', open);
    if (close == std::string_view::npos) return fail(error, path, "'[' without ']'");
    if (close + 1 != text.size()) return fail(error, path, "text after ']'");
    std::string_view digits = text.substr(open + 1, close - open - 1);
    int tag = 0;
    // from_chars takes an optional '-' and digits only, and refuses a tag beyond an int.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), tag);
    // The `end` check refuses trailing characters: for "3x" from_chars succeeds but stops at the
    // 'x'.
    if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size()) {
        return fail(error, path, "bad tag in \"" + std::string(text) + "\"");
    }
    out.tag = tag;
    return true;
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
    // Runs once more after each '/', so "a/", "a//b" and a lone "/" fail on an empty segment.
    while (true) {
        size_t slash = rest.find('/');
        Segment segment;
        if (!parseSegment(rest.substr(0, slash), path, segment, error)) return std::nullopt;
        query.m_segments.push_back(std::move(segment));
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return query;
}

std::string NodePath::toString(bool withLastTag) const {
    std::string out = m_anchored ? "/" : "";
    for (size_t i = 0; i < m_segments.size(); ++i) {
        if (i > 0) out += '/';
        const Segment& s = m_segments[i];
        // Without withLastTag, "a[1]/b[2]" gives "a[1]/b", and a nameless last "[2]" becomes "*",
        // as an empty segment would not parse again.
        bool tagged = s.tag && (withLastTag || i + 1 < m_segments.size());
        if (!s.name.empty()) {
            out += s.name;
        } else if (!tagged) {
            out += '*';
        }
        if (tagged) out += "[" + std::to_string(*s.tag) + "]";
    }
    return out;
}

}  // namespace engine
