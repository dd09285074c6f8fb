/*
 * Reads a binary layout into a tree of node definitions and an optional timeline that points into
 * that tree. LayoutDocument::load fetches the bytes and hands them to parse, which scans the raw
 * CBOR, decodes it, reads the nodes recursively and only then the timeline. That order matters:
 * the scan bounds nesting before the recursive decoder runs, and tracks can be resolved only
 * against a finished tree. Helpers report bad data by throwing through JsonFields, and parse turns
 * those errors into one log line and an empty result.
 */
#include "engine/layout/LayoutDocument.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/base/Log.h"
#include "engine/layout/JsonFields.h"
#include "engine/resource/FileSystem.h"

namespace engine {

using nlohmann::json;

namespace {

// Each node level is a map inside a "children" array; the timeline's values sit six levels down.
constexpr int kMaxCborDepth = 2 * LayoutDocument::kMaxDepth + 4;
constexpr std::string_view kDefaultFont = "fonts/DejaVuSans.ttf";

// Walks the CBOR items of the buffer without building them. True when it holds exactly one
// well-formed item whose containers nest at most `maxDepth` deep and whose declared lengths fit in
// the bytes that are left. The JSON decoder recurses once per nesting level, so this check is what
// keeps hostile input from exhausting the stack.
bool scanCbor(const uint8_t* data, size_t size, int maxDepth, std::string& error) {
    // One entry per container still open, innermost last. For a list or map of stated length,
    // remaining counts down to zero; an indefinite one ignores the count and waits for the end
    // mark.
    struct Open {
        uint64_t remaining = 0;  // items still to come (definite containers)
        bool indefinite = false;
        int chunkMajor = -1;  // an indefinite string: its chunks must be definite strings of this type
    };
    std::vector<Open> stack;
    size_t pos = 0;
    for (;;) {
        if (pos >= size) {
            error = "the data ends in the middle of a value";
            return false;
        }
        const uint8_t initial = data[pos++];
        // The top three bits give the kind of item and the low five its argument or the argument's
        // size. For example 0x82 is kind 4 with argument 2, a list of two items.
        const int major = initial >> 5;
        const int info = initial & 31;
        // The end mark has to be caught before the general header decoding, which would reject it
        // as malformed. It is valid only when the innermost open container is indefinite. After
        // the pop, control falls to the counting loop, because the closed container is itself one
        // finished item of its parent.
        if (initial == 0xff) {
            if (stack.empty() || !stack.back().indefinite) {
                error = "a stray end-of-list mark";
                return false;
            }
            stack.pop_back();
        } else {
            if (!stack.empty() && stack.back().chunkMajor >= 0 &&
                (major != stack.back().chunkMajor || info == 31)) {
                error = "a broken string in pieces";
                return false;
            }
            uint64_t arg = 0;
            bool indefinite = false;
            if (info < 24) {
                arg = static_cast<uint64_t>(info);
            } else if (info <= 27) {
                // Info 24 to 27 means 1, 2, 4 or 8 argument bytes follow, highest byte first. The
                // bytes 0x19 0x01 0x00 have info 25, so two bytes are read and the argument
                // becomes 256.
                const size_t n = size_t{1} << (info - 24);
                // The position never passes size, so this subtraction cannot wrap; adding n to the
                // position and comparing would lose that guarantee near the top of the range.
                if (size - pos < n) {
                    error = "the data ends in the middle of a value";
                    return false;
                }
                for (size_t i = 0; i < n; ++i) arg = (arg << 8) | data[pos + i];
                pos += n;
            } else if (info == 31 && major >= 2 && major <= 5) {
                indefinite = true;
            } else {
                error = "a malformed value header";
                return false;
            }
            bool opened = false;
            switch (major) {
                case 0:
                case 1:
                // Integers and simple or floating values have no content beyond the argument
                // bytes, which are already skipped.
                case 7: break;
                case 2:
                case 3:
                    if (indefinite) {
                        stack.push_back({0, true, major});
                        opened = true;
                    } else if (arg > size - pos) {
                        error = "a string longer than the data";
                        return false;
                    } else {
                        pos += static_cast<size_t>(arg);
                    }
                    break;
                case 4:
                case 5: {
                    if (indefinite) {
                        stack.push_back({0, true, -1});
                        opened = true;
                        break;
                    }
                    // Every item takes at least one byte, so a count beyond the bytes left is a lie.
                    const uint64_t left = size - pos;
                    // A map entry is a key and a value, so it needs two bytes: 3 entries with 5
                    // bytes left are refused because 6 is more than 5. Testing the plain count
                    // first keeps the doubling from overflowing.
                    if (arg > left || (major == 5 && arg * 2 > left)) {
                        error = "a list longer than the data";
                        return false;
                    }
                    const uint64_t items = major == 5 ? arg * 2 : arg;
                    // An empty list or map is complete at once. Pushed with a count of zero, it
                    // would wrap around on the first decrement and never close.
                    if (items > 0) {
                        stack.push_back({items, false, -1});
                        opened = true;
                    }
                    break;
                }
                default: error = "a tagged value, which layouts do not use"; return false;
            }
            // Tested after the push, so exactly maxDepth open containers are accepted and one more
            // is refused.
            if (static_cast<int>(stack.size()) > maxDepth) {
                error = "values nested deeper than " + std::to_string(maxDepth);
                return false;
            }
            // A container just opened is not finished yet, so it must not be counted in its parent
            // until its own last item arrives.
            if (opened) continue;
        }
        // One item is complete; count it in the containers it closes.
        for (;;) {
            if (stack.empty()) {
                if (pos != size) {
                    error = "bytes after the end of the document";
                    return false;
                }
                return true;
            }
            Open& top = stack.back();
            // An indefinite container is closed by its end mark and not by counting, so the upward
            // walk stops here.
            if (top.indefinite) break;
            if (--top.remaining > 0) break;
            stack.pop_back();
        }
    }
}

// Matching is exact and case-sensitive. An unknown name throws, so no value is needed after the
// last test.
LayoutDocument::NodeType nodeType(const JsonFields& in, const std::string& text) {
    using T = LayoutDocument::NodeType;
    if (text == "node") return T::Node;
    if (text == "sprite") return T::Sprite;
    if (text == "label") return T::Label;
    if (text == "progressbar") return T::ProgressBar;
    if (text == "particle") return T::Particle;
    in.fail("unknown node type \"" + text + "\"");
}

std::string nodeWhere(const std::string& path) {
    return path.empty() ? "root node" : "node \"" + path + "\"";
}

// Fills one definition and then recurses into its children. The path serves messages only, and
// depth starts at 1 for the root. Type is read first because the default anchor and the
// type-specific fields depend on it.
void readNode(const json& source, const std::string& path, int depth, LayoutDocument::NodeDef& node) {
    using T = LayoutDocument::NodeType;
    JsonFields in(source, nodeWhere(path));
    // Checked on entry, before the children are touched, so the recursion stops at the limit.
    if (depth > LayoutDocument::kMaxDepth) {
        in.fail("nodes nested deeper than " + std::to_string(LayoutDocument::kMaxDepth));
    }
    node.type = nodeType(in, in.stringOr("type", "node"));
    node.name = in.stringOr("name", "");
    node.tag = in.integerOr("tag", 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    node.zOrder = in.integerOr("zOrder", 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    node.position = in.vec2Or("position", Vec2{});
    // Plain nodes default to their lower corner of the range, {0, 0}, and the drawable types to
    // the middle; an explicit anchor overrides either.
    node.anchor = in.vec2Or("anchor", node.type == T::Node ? Vec2{0.0f, 0.0f} : Vec2{0.5f, 0.5f});
    if (const json* s = in.get("scale")) node.scale = in.scale(*s, "scale");
    node.rotation = static_cast<float>(in.numberOr("rotation", 0.0));
    // Fractions are accepted and rounded to the nearest step, so 127.4 becomes 127. The range
    // check comes first and makes the narrowing to eight bits lossless.
    node.opacity = static_cast<uint8_t>(std::lround(in.numberOr("opacity", 255.0, 0.0, 255.0)));
    if (const json* c = in.get("color")) node.color = in.color(*c, "color");
    node.visible = in.booleanOr("visible", true);
    node.cascadeOpacity = in.booleanOr("cascadeOpacity", true);
    node.cascadeColor = in.booleanOr("cascadeColor", true);
    if (const json* s = in.get("size")) {
        Vec2 size = in.vec2(*s, "size");
        if (size.x < 0.0f || size.y < 0.0f) in.fail("\"size\" must not be negative");
        node.size = Size{size.x, size.y};
    }
    // Fields that belong to another type are not looked at: "text" on a sprite is ignored without
    // an error.
    switch (node.type) {
        case T::Sprite:
            node.picture = in.string(in.require("picture"), "picture");
            node.flipX = in.booleanOr("flipX", false);
            node.flipY = in.booleanOr("flipY", false);
            break;
        case T::ProgressBar: {
            node.picture = in.string(in.require("picture"), "picture");
            node.percent = static_cast<float>(in.numberOr("percent", 100.0, 0.0, 100.0));
            std::string direction = in.stringOr("direction", "leftToRight");
            if (direction != "leftToRight" && direction != "rightToLeft") {
                in.fail("\"direction\" must be \"leftToRight\" or \"rightToLeft\"");
            }
            node.rightToLeft = direction == "rightToLeft";
            break;
        }
        case T::Label:
            node.text = in.stringOr("text", "");
            node.fontSize = static_cast<float>(in.numberOr("fontSize", 24.0, 1.0, 1000.0));
            node.font = in.stringOr("font", kDefaultFont);
            break;
        case T::Particle: node.file = in.string(in.require("file"), "file"); break;
        case T::Node: break;
    }
    if (const json* list = in.get("children")) {
        if (!list->is_array()) in.fail("\"children\" must be a list, not " + JsonFields::brief(*list));
        // Sized once before the loop, so the reference handed to each recursive call stays valid;
        // a child only resizes its own list.
        node.children.resize(list->size());
        for (size_t i = 0; i < list->size(); ++i) {
            const json& child = (*list)[i];
            // The name is peeked at for the message path before the child is checked. The contains
            // test is required because indexing a const object with a missing key is not allowed.
            // A child that is no object, or whose name is no string, gets a label such as "(child
            // 2)", and the recursive call then reports the real error.
            const json* name = child.is_object() && child.contains("name") ? &child["name"] : nullptr;
            std::string childName = name && name->is_string() ? name->get<std::string>()
                                                              : "(child " + std::to_string(i + 1) + ")";
            std::string childPath = path;
            if (!childPath.empty()) childPath += '/';
            childPath += childName;
            readNode(child, childPath, depth + 1, node.children[i]);
        }
    }
}

LayoutDocument::Property property(const JsonFields& in, const std::string& text) {
    using P = LayoutDocument::Property;
    static constexpr std::array<std::pair<std::string_view, P>, 7> kNames{{{"position", P::Position},
                                                                           {"scale", P::Scale},
                                                                           {"rotation", P::Rotation},
                                                                           {"opacity", P::Opacity},
                                                                           {"color", P::Color},
                                                                           {"visible", P::Visible},
                                                                           {"picture", P::Picture}}};
    for (const auto& [name, value] : kNames) {
        if (text == name) return value;
    }
    in.fail("unknown property \"" + text + "\"");
}

// Names are matched exactly; "inout" is all lower case while the sine names use a capital inside.
LayoutDocument::Ease ease(const JsonFields& in, const std::string& text) {
    using E = LayoutDocument::Ease;
    static constexpr std::array<std::pair<std::string_view, E>, 10> kNames{{{"linear", E::Linear},
                                                                            {"in", E::In},
                                                                            {"out", E::Out},
                                                                            {"inout", E::InOut},
                                                                            {"sineIn", E::SineIn},
                                                                            {"sineOut", E::SineOut},
                                                                            {"sineInOut", E::SineInOut},
                                                                            {"backIn", E::BackIn},
                                                                            {"backOut", E::BackOut},
                                                                            {"step", E::Step}}};
    for (const auto& [name, value] : kNames) {
        if (text == name) return value;
    }
    in.fail("unknown ease \"" + text + "\"");
}

// The property decides which member of the key is filled: vec, number, color, flag or picture.
// Readers must therefore look at the track's property before using a key's value. The frame may
// equal the timeline's length, so a key can sit on the very last frame.
void readKey(const JsonFields& key, LayoutDocument::Property prop, int frames, LayoutDocument::Key& out) {
    using P = LayoutDocument::Property;
    out.frame = key.integer(key.require("frame"), "frame", 0, frames);
    const json& value = key.require("value");
    switch (prop) {
        case P::Position: out.vec = key.vec2(value, "value"); break;
        case P::Scale: out.vec = key.scale(value, "value"); break;
        case P::Rotation: out.number = key.number(value, "value", -1e9, 1e9); break;
        case P::Opacity: out.number = key.number(value, "value", 0.0, 255.0); break;
        case P::Color: out.color = key.color(value, "value"); break;
        case P::Visible:
            if (!value.is_boolean())
                key.fail("\"value\" must be true or false, not " + JsonFields::brief(value));
            out.flag = value.get<bool>();
            break;
        case P::Picture: out.picture = key.string(value, "value"); break;
    }
    const bool stepped = prop == P::Visible || prop == P::Picture;
    // The name is looked up even for stepped properties, so a misspelt ease on a visible or
    // picture key is still an error although the result is then replaced.
    LayoutDocument::Ease e = ease(key, key.stringOr("ease", stepped ? "step" : "linear"));
    // Values that cannot be blended always step, whatever the key says.
    out.ease = stepped ? LayoutDocument::Ease::Step : e;
}

// An absent tag matches any node of that name, which is different from asking for tag 0.
struct PathSegment {
    std::string name;
    std::optional<int> tag;
};

// "a/b[2]/c": names from the root's children down, each with an optional tag; "" is the root.
std::vector<PathSegment> parsePath(const JsonFields& in, const std::string& path) {
    std::vector<PathSegment> segments;
    if (path.empty()) return segments;
    size_t start = 0;
    for (;;) {
        // For "a/b[2]/c" the loop cuts "a", then "b[2]", which becomes name "b" with tag 2, then
        // "c". No slash is found after "c", so the loop ends there.
        size_t end = path.find('/', start);
        std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        PathSegment segment;
        size_t open = part.find('[');
        if (open != std::string::npos) {
            std::string digits = part.substr(open + 1, part.size() - open - 2);
            size_t used = 0;
            int tag = 0;
            try {
                tag = std::stoi(digits, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // Each test catches a different mistake: "b[12" lacks the closing bracket, "b[]" has
            // no digits, and "b[2]x" leaves characters that the number did not use. A number too
            // large for int throws in the conversion, sets used to 0 and fails here as well.
            if (part.back() != ']' || digits.empty() || used != digits.size())
                in.fail("bad node path \"" + path + "\"");
            segment.tag = tag;
            part.resize(open);
        }
        // Refuses empty steps such as those in "a//b", "a/" or "[2]", and a closing bracket
        // without an opening one.
        if (part.empty() || part.find(']') != std::string::npos) in.fail("bad node path \"" + path + "\"");
        segment.name = std::move(part);
        segments.push_back(std::move(segment));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return segments;
}

// The first node in document order whose chain of names (and tags where given) matches. Each
// step descends one level, so the recursion is no deeper than the tree; `budget` caps the nodes
// looked at over all the tracks of a file, so no file can make the search run for long.
bool findPath(const LayoutDocument::NodeDef& node, const std::vector<PathSegment>& path, size_t depth,
              std::vector<int>& chain, size_t& budget, const JsonFields& in) {
    // All steps are matched, and chain holds the child indices from the root. An empty path
    // arrives here at once and names the root with an empty chain.
    if (depth == path.size()) return true;
    for (size_t i = 0; i < node.children.size(); ++i) {
        if (budget-- == 0) in.fail("too many node paths to resolve");
        const LayoutDocument::NodeDef& child = node.children[i];
        // Duplicate names are allowed. If two siblings are called "a" and only the second has a
        // child "b", then "a/b" fails in the first, drops its index again and is found in the
        // second.
        if (child.name != path[depth].name || (path[depth].tag && child.tag != *path[depth].tag)) continue;
        chain.push_back(static_cast<int>(i));
        if (findPath(child, path, depth + 1, chain, budget, in)) return true;
        // Undoing the push keeps chain equal to the route to the current node, so a failed search
        // leaves it as it was on entry.
        chain.pop_back();
    }
    return false;
}

// Runs after the node tree is complete, since tracks are resolved and checked against doc.root. A
// timeline without tracks is valid and still counts as present.
void readTimeline(const json& source, LayoutDocument& doc) {
    using P = LayoutDocument::Property;
    using T = LayoutDocument::NodeType;
    JsonFields in(source, "timeline");
    LayoutDocument::TimelineDef& timeline = doc.timeline;
    timeline.present = true;
    timeline.frames = in.integer(in.require("frames"), "frames", 0, LayoutDocument::kMaxFrames);
    timeline.loop = in.booleanOr("loop", false);
    const json* tracks = in.get("tracks");
    if (!tracks) return;
    if (!tracks->is_array()) in.fail("\"tracks\" must be a list, not " + JsonFields::brief(*tracks));
    timeline.tracks.resize(tracks->size());
    // One allowance of 4194304 visited nodes is shared by all tracks, not renewed for each one.
    size_t pathBudget = size_t{1} << 22;
    for (size_t i = 0; i < tracks->size(); ++i) {
        LayoutDocument::Track& track = timeline.tracks[i];
        JsonFields t((*tracks)[i], "timeline track " + std::to_string(i + 1));
        track.path = t.stringOr("path", "");
        // A given index list is used directly and the path is kept only as text; the two are not
        // compared. Without the list, the path becomes required, though it may be "" for the root.
        if (const json* chain = t.get("node")) {
            if (!chain->is_array()) t.fail("\"node\" must be a list of child indices");
            for (const json& index : *chain)
                track.chain.push_back(t.integer(index, "node", 0, std::numeric_limits<int>::max()));
        } else {
            // A track written by hand names its node by path only.
            track.path = t.string(t.require("path"), "path");
            if (!findPath(doc.root, parsePath(t, track.path), 0, track.chain, pathBudget, t))
                t.fail("no node \"" + track.path + "\" in the layout");
        }
        // Indices from the file were only checked to be non-negative, so this walk is what proves
        // that they lead to a node. The node's type is needed just below.
        const LayoutDocument::NodeDef* node = doc.nodeAt(track.chain);
        if (!node) t.fail("\"node\" leads to no node of the layout");
        track.property = property(t, t.string(t.require("property"), "property"));
        if (track.property == P::Picture && node->type != T::Sprite && node->type != T::ProgressBar) {
            t.fail("a picture track needs a sprite or progressbar node");
        }
        const json& keys = t.require("keys");
        // An empty list is refused, so a track that was read successfully has at least one key.
        if (!keys.is_array() || keys.empty()) t.fail("\"keys\" must be a list of at least one key");
        track.keys.resize(keys.size());
        for (size_t k = 0; k < keys.size(); ++k) {
            JsonFields key(keys[k], t.where() + " key " + std::to_string(k + 1));
            readKey(key, track.property, timeline.frames, track.keys[k]);
            // Strictly increasing frames leave no two keys on the same frame: 0, 10, 20 passes,
            // while 0, 10, 10 fails at key 3. The distance between neighbouring keys is thus at
            // least 1.
            if (k > 0 && track.keys[k].frame <= track.keys[k - 1].frame) {
                key.fail("frames must increase from key to key");
            }
        }
    }
}

}  // namespace

// Follows child indices from the root; an empty chain gives the root and an index outside a child
// list gives null. The pointer refers into this document's own tree, so it lasts only as long as
// the document and its child lists stay unchanged.
const LayoutDocument::NodeDef* LayoutDocument::nodeAt(const std::vector<int>& chain) const {
    const NodeDef* node = &root;
    for (int index : chain) {
        if (index < 0 || static_cast<size_t>(index) >= node->children.size()) return nullptr;
        node = &node->children[static_cast<size_t>(index)];
    }
    return node;
}

// Returns a complete document or nothing; a half-read one is discarded when an exception leaves
// the try block. The text in what is used only to name the source in log lines.
std::optional<LayoutDocument> LayoutDocument::parse(const uint8_t* data, size_t size,
                                                    const std::string& what) {
    std::string error;
    if (!data || size == 0) {
        logError("layout ", what, ": empty");
        return std::nullopt;
    }
    if (!scanCbor(data, size, kMaxCborDepth, error)) {
        logError("layout ", what, ": not a layout file (", error, ")");
        return std::nullopt;
    }
    try {
        // The flags demand that all input is used and turn decoding errors into a discarded value
        // instead of an exception, hence the test that follows.
        json source = json::from_cbor(data, data + size, true, false);
        if (source.is_discarded()) throw JsonFields::Error("not a layout file (undecodable)");
        JsonFields in(source, "document");
        // The format mark is optional, but when present it must match exactly.
        if (const json* format = in.get("format")) {
            if (!format->is_string() || format->get<std::string>() != "kivo-layout")
                in.fail("not a layout file");
        }
        // Called only for its check, with the result dropped: a missing version counts as the
        // current one, and anything outside 1 to kFormatVersion throws.
        in.integerOr("version", kFormatVersion, 1, kFormatVersion);
        LayoutDocument doc;
        readNode(in.require("root"), "", 1, doc.root);
        if (const json* timeline = in.get("timeline")) readTimeline(*timeline, doc);
        return doc;
    } catch (const JsonFields::Error& e) {
        error = e.what();
    } catch (const json::exception& e) {
        // Covers errors raised by the JSON library itself, outside the field checks.
        error = std::string("not a layout file (") + e.what() + ")";
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported as a bad layout, so the caller sees the same empty
        // result as for other failures.
        error = "too large";
    }
    logError("layout ", what, ": ", error);
    return std::nullopt;
}

// Needs a current App, whose file system supplies the bytes. A missing app and a missing file are
// logged here; problems with the content are logged by parse.
std::optional<LayoutDocument> LayoutDocument::load(const std::string& file) {
    App* app = App::current();
    if (!app) {
        logError("layout ", file, ": no running app to load it");
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> bytes = app->fileSystem().getData(file);
    if (!bytes) {
        logError("layout ", file, ": file not found");
        return std::nullopt;
    }
    return parse(bytes->data(), bytes->size(), file);
}

}  // namespace engine
