/*
 * Converts layouts between JSON or CBOR and a tree of nodes with an optional timeline. parse()
 * first walks the raw bytes with scanCbor, then decodes them and calls read(), where a Reader
 * fills the node tree and after it the timeline, whose tracks point at nodes by chains of child
 * indices. toJson() writes the same fields back and toCsb() encodes them as CBOR. Problems inside
 * a document are thrown as FormatError; parse() turns them into an empty result and a reason.
 */
#include "engine/format/LayoutDocument.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <string_view>
#include <utility>

#include "engine/format/ColorValue.h"
#include "engine/format/FormatError.h"
#include "engine/format/JsonFields.h"
#include "engine/format/KeyFrames.h"
#include "engine/format/NodePath.h"

namespace engine {

using nlohmann::json;

namespace {

using Doc = LayoutDocument;
using T = Doc::NodeType;
using P = Doc::Property;
using E = Doc::Ease;

// These tables serve both directions, reading through lookUp and writing through nameOf, and they
// also supply the lists in error messages. A new enum value needs an entry here and a larger array
// count.
constexpr std::array<std::pair<const char*, T>, 5> kTypes{{{"node", T::Node},
                                                           {"sprite", T::Sprite},
                                                           {"label", T::Label},
                                                           {"progressbar", T::ProgressBar},
                                                           {"particle", T::Particle}}};
constexpr std::array<std::pair<const char*, P>, 7> kProperties{{{"position", P::Position},
                                                                {"scale", P::Scale},
                                                                {"rotation", P::Rotation},
                                                                {"opacity", P::Opacity},
                                                                {"color", P::Color},
                                                                {"visible", P::Visible},
                                                                {"picture", P::Picture}}};
constexpr std::array<std::pair<const char*, E>, 10> kEases{{{"linear", E::Linear},
                                                            {"in", E::In},
                                                            {"out", E::Out},
                                                            {"inout", E::InOut},
                                                            {"sineIn", E::SineIn},
                                                            {"sineOut", E::SineOut},
                                                            {"sineInOut", E::SineInOut},
                                                            {"backIn", E::BackIn},
                                                            {"backOut", E::BackOut},
                                                            {"step", E::Step}}};

// Compares whole names with case, so "Sprite" does not match "sprite". An empty result lets the
// caller word the error.
template <class V, size_t N>
std::optional<V> lookUp(const std::array<std::pair<const char*, V>, N>& names, const std::string& text) {
    for (const auto& [name, value] : names) {
        if (text == name) return value;
    }
    return std::nullopt;
}

template <class V, size_t N>
const char* nameOf(const std::array<std::pair<const char*, V>, N>& names, V value) {
    for (const auto& [name, v] : names) {
        if (v == value) return name;
    }
    // A value that is not in the table gets the first name, so the result is never null.
    return names[0].first;
}

// Builds the choices for a message, quoted and separated by commas: "node", "sprite" and so on, in
// table order.
template <class V, size_t N>
std::string listText(const std::array<std::pair<const char*, V>, N>& names) {
    std::string out;
    for (size_t i = 0; i < N; ++i) out += (i ? ", " : "") + std::string("\"") + names[i].first + "\"";
    return out;
}

// Each node level is a map inside a "children" array; the timeline's values sit six levels down.
constexpr int kMaxCborDepth = 2 * LayoutDocument::kMaxDepth + 4;

// Walks the CBOR items of the buffer without building them. True when it holds exactly one
// well-formed item whose containers nest at most `maxDepth` deep and whose declared lengths fit in
// the bytes that are left. The JSON decoder recurses once per nesting level, so this check is what
// keeps hostile input from exhausting the stack.
bool scanCbor(const uint8_t* data, size_t size, int maxDepth, std::string& error) {
    // One container or piecewise string whose end has not been reached yet.
    struct Open {
        uint64_t remaining = 0;  // items still to come (definite containers)
        bool indefinite = false;
        int chunkMajor = -1;  // an indefinite string: its chunks must be definite strings of this type
    };
    // The open containers live in this vector rather than in recursive calls, so deep nesting in
    // the input costs no call stack here.
    std::vector<Open> stack;
    size_t pos = 0;
    // Each pass reads one value header. A value that opens a container goes straight round again
    // for its first item; any other value is complete and goes on to the counting loop at the end.
    for (;;) {
        if (pos >= size) {
            error = "the data ends in the middle of a value";
            return false;
        }
        const uint8_t initial = data[pos++];
        // The top three bits give the kind of value and the low five its size or count: 0x83 is
        // major 4 with info 3, a list of three items.
        const int major = initial >> 5;
        const int info = initial & 31;
        // Tested before the header is decoded, because 0xff closes a container of indefinite
        // length and is not a value of its own. The container it closes is then a finished item of
        // its parent, so control falls through to the counting loop.
        if (initial == 0xff) {
            if (stack.empty() || !stack.back().indefinite) {
                error = "a stray end-of-list mark";
                return false;
            }
            stack.pop_back();
        } else {
            // Inside a piecewise string each piece must have the string's own major type and a
            // stated length; a piece with info 31 would open another indefinite string.
            if (!stack.empty() && stack.back().chunkMajor >= 0 &&
                (major != stack.back().chunkMajor || info == 31)) {
                error = "a broken string in pieces";
                return false;
            }
            uint64_t arg = 0;
            bool indefinite = false;
            // Below 24 the info bits are the argument itself. Values 24 to 27 announce 1, 2, 4 or
            // 8 further bytes.
            if (info < 24) {
                arg = static_cast<uint64_t>(info);
            } else if (info <= 27) {
                const size_t n = size_t{1} << (info - 24);
                // pos never passes size, so the subtraction cannot wrap. Comparing this way round
                // also avoids an overflow in pos + n.
                if (size - pos < n) {
                    error = "the data ends in the middle of a value";
                    return false;
                }
                // The bytes come most significant first: 0x19 0x01 0x00 has info 25, so n is 2 and
                // arg becomes 256.
                for (size_t i = 0; i < n; ++i) arg = (arg << 8) | data[pos + i];
                // Indefinite length exists only for majors 2 to 5, the strings, lists and maps;
                // info 28 to 30, and 31 on another kind, are refused below.
                pos += n;
            } else if (info == 31 && major >= 2 && major <= 5) {
                indefinite = true;
            } else {
                error = "a malformed value header";
                return false;
            }
            bool opened = false;
            switch (major) {
                // Integers, floats and simple values have no content past the header and its
                // argument bytes, so they are already complete.
                case 0:
                case 1:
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
                    // A map entry is a key and a value, at least two bytes. arg > left is tested
                    // first, which keeps arg * 2 from overflowing.
                    if (arg > left || (major == 5 && arg * 2 > left)) {
                        error = "a list longer than the data";
                        return false;
                    }
                    const uint64_t items = major == 5 ? arg * 2 : arg;
                    // An empty list or map is complete at once. Pushing it with zero remaining
                    // would make the countdown below wrap round.
                    if (items > 0) {
                        stack.push_back({items, false, -1});
                        opened = true;
                    }
                    break;
                }
                default: error = "a tagged value, which layouts do not use"; return false;
            }
            // Measured after the push, so maxDepth levels are still accepted and one more is not.
            // A piecewise string takes up a level too.
            if (static_cast<int>(stack.size()) > maxDepth) {
                error = "values nested deeper than " + std::to_string(maxDepth);
                return false;
            }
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
            // Comes before the countdown, since an indefinite container has no count and ends only
            // at its 0xff mark.
            if (top.indefinite) break;
            if (--top.remaining > 0) break;
            stack.pop_back();
        }
    }
}

// Parsed with alpha forms refused, so the fourth channel is the default 255 and can be dropped.
// The parser keeps the others in 0..255, which makes the narrowing exact.
Color3B toColor(const json& value, const std::string& label) {
    std::array<int, 4> rgba = ColorValue::parse(value, label, false);
    return {static_cast<uint8_t>(rgba[0]), static_cast<uint8_t>(rgba[1]), static_cast<uint8_t>(rgba[2])};
}

// The checked readers keep both numbers within 1e30 of zero, which a float can still hold as a
// finite value.
Vec2 toVec2(std::array<double, 2> v) { return {static_cast<float>(v[0]), static_cast<float>(v[1])}; }

std::string nodeWhere(const std::string& path) {
    return path.empty() ? "root node" : "node \"" + path + "\"";
}

// Properties whose keys cannot be blended; readKeys allows them no ease but "step".
bool isStepped(P property) { return property == P::Visible || property == P::Picture; }

// The first node below `node`, in document order, whose chain matches the segments from `depth` on.
// Each step descends one level, so the recursion is no deeper than the tree; every node looked at
// costs one from `budget`, and an exhausted budget throws.
bool findPath(const Doc::NodeDef& node, const NodePath& path, size_t depth, std::vector<int>& chain,
              size_t& budget) {
    // On success chain holds the child indices from the start node to the match. On failure it is
    // as it was on entry, because each push is undone by a pop.
    const std::vector<NodePath::Segment>& segments = path.segments();
    if (depth == segments.size()) return true;
    const NodePath::Segment& segment = segments[depth];
    for (size_t i = 0; i < node.children.size(); ++i) {
        // Tested before the decrement, so a budget of n allows exactly n nodes to be looked at and
        // the next one throws.
        if (budget-- == 0) throw FormatError("too many node paths to resolve");
        const Doc::NodeDef& child = node.children[i];
        // A segment may give a name, a tag or both. A part that is not given matches every child,
        // and the parts given must all match.
        if (!segment.name.empty() && child.name != segment.name) continue;
        if (segment.tag && child.tag != *segment.tag) continue;
        chain.push_back(static_cast<int>(i));
        // A match on this level is not final. If two children are named "a" and only the second
        // has a child "b", the segments a, b first try index 0, pop it again and succeed through
        // index 1.
        if (findPath(child, path, depth + 1, chain, budget)) return true;
        chain.pop_back();
    }
    return false;
}

// Fills the document it was given by reference. The node tree has to be complete before
// readTimeline runs, because tracks are resolved and checked against it.
class Reader {
public:
    Reader(Doc& doc, const FormatChecks& checks) : m_doc(doc), m_checks(checks) {}

    void readNode(const json& source, const std::string& path, int depth, Doc::NodeDef& node);
    void readTimeline(const json& source);

private:
    void readKeys(const json& keys, P property, const std::string& where, std::vector<Doc::Key>& out);
    std::vector<int> resolve(JsonFields& track, const std::string& path);
    std::string asset(JsonFields& in, const json& value, const std::string& key, AssetKind kind) {
        std::string label = in.label(key);
        // The type is checked first, so the hook gets a real string and a label that names the
        // field.
        std::string name = JsonFields::toString(value, label);
        m_checks.checkAsset(kind, name, label);
        return name;
    }
    void finish(const JsonFields& in) const {
        if (m_checks.rejectUnknownFields) in.finish();
    }

    Doc& m_doc;
    const FormatChecks& m_checks;
    // Caps the nodes looked at over all the track paths of a file, so no file can make the search
    // run for long.
    size_t m_pathBudget = size_t{1} << 22;
};

// Reads one node and then its children recursively. The path only serves error messages; depth is
// 1 for the root.
void Reader::readNode(const json& source, const std::string& path, int depth, Doc::NodeDef& node) {
    JsonFields in(source, nodeWhere(path));
    // scanCbor limits only the bytes given to parse(). JSON handed directly to read() has not
    // passed it, so the recursion is bounded here too.
    if (depth > Doc::kMaxDepth) in.fail("nodes nested deeper than " + std::to_string(Doc::kMaxDepth));
    std::string typeText = in.string("type", "node");
    std::optional<T> type = lookUp(kTypes, typeText);
    if (!type) in.fail("\"type\" must be one of " + listText(kTypes) + ", not \"" + typeText + "\"");
    node.type = *type;
    node.name = in.string("name", "");
    node.tag = in.integer("tag", 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    node.zOrder = in.integer("zOrder", 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    node.position = toVec2(in.vec2("position", {0, 0}));
    // A plain node is anchored at its origin by default, every other type at 0.5, 0.5.
    node.anchor = toVec2(in.vec2(
        "anchor", node.type == T::Node ? std::array<double, 2>{0, 0} : std::array<double, 2>{0.5, 0.5}));
    // All three are fetched before any is used, so mixed forms can be refused. With only "scaleX":
    // 2 the result is {2, 1}, the missing axis being 1.
    const json* scale = in.get("scale");
    const json* scaleX = in.get("scaleX");
    const json* scaleY = in.get("scaleY");
    if (scale && (scaleX || scaleY)) in.fail("give either \"scale\" or \"scaleX\"/\"scaleY\", not both");
    if (scale) {
        node.scale = toVec2(JsonFields::toScale(*scale, in.label("scale")));
    } else {
        node.scale = {scaleX ? static_cast<float>(JsonFields::toNumber(*scaleX, in.label("scaleX"))) : 1.0f,
                      scaleY ? static_cast<float>(JsonFields::toNumber(*scaleY, in.label("scaleY"))) : 1.0f};
    }
    node.rotation = static_cast<float>(in.number("rotation", 0));
    node.opacity = static_cast<uint8_t>(in.integer("opacity", 255, 0, 255));
    if (const json* color = in.get("color")) node.color = toColor(*color, in.label("color"));
    node.visible = in.boolean("visible", true);
    node.cascadeOpacity = in.boolean("cascadeOpacity", true);
    node.cascadeColor = in.boolean("cascadeColor", true);

    // Read only for these types. For a sprite or progress bar node.size stays unset, and a strict
    // read reports "size" as an unknown field.
    if (node.type == T::Node || node.type == T::Label || node.type == T::Particle) {
        std::array<double, 2> size = in.vec2("size", {0, 0});
        if (size[0] < 0 || size[1] < 0) in.fail("\"size\" must not be negative");
        node.size = Size{static_cast<float>(size[0]), static_cast<float>(size[1])};
    }
    if (node.type == T::Sprite || node.type == T::ProgressBar) {
        node.picture = asset(in, in.require("picture"), "picture", AssetKind::Picture);
    }
    if (node.type == T::Sprite) {
        node.flipX = in.boolean("flipX", false);
        node.flipY = in.boolean("flipY", false);
    }
    if (node.type == T::ProgressBar) {
        node.percent = static_cast<float>(in.number("percent", 100, 0, 100));
        std::string direction = in.string("direction", "leftToRight");
        if (direction != "leftToRight" && direction != "rightToLeft") {
            in.fail("\"direction\" must be \"leftToRight\" or \"rightToLeft\", not \"" + direction + "\"");
        }
        node.rightToLeft = direction == "rightToLeft";
    }
    if (node.type == T::Label) {
        node.text = in.string("text", "");
        node.fontSize = static_cast<float>(in.number("fontSize", 24, 1, 1000));
        const json* font = in.get("font");
        // The default font goes through the same asset check as a named one, so a strict reader
        // also notices when the default is refused.
        node.font = asset(in, font ? *font : json(Doc::kDefaultFont), "font", AssetKind::Font);
    }
    if (node.type == T::Particle) node.file = asset(in, in.require("file"), "file", AssetKind::ParticleFile);

    if (const json* list = in.get("children")) {
        JsonFields::toArray(*list, in.label("children"));
        // Sized before the recursion, so the child references passed down stay valid; deeper calls
        // only resize their own children.
        node.children.resize(list->size());
        for (size_t i = 0; i < list->size(); ++i) {
            const json& child = (*list)[i];
            // The name is peeked at before the child has been checked, hence the type tests. A
            // child that is no object or has no string name appears in messages by position, such
            // as "bg/(child 2)".
            std::string name = child.is_object() && child.contains("name") && child["name"].is_string()
                                   ? child["name"].get<std::string>()
                                   : "(child " + std::to_string(i + 1) + ")";
            readNode(child, path.empty() ? name : path + "/" + name, depth + 1, node.children[i]);
        }
    }
    // Comes after the type-specific reads, so in a strict read a field that belongs to another
    // type, such as "picture" on a label, is an error.
    finish(in);
}

std::vector<int> Reader::resolve(JsonFields& track, const std::string& text) {
    std::vector<int> chain;
    // An empty path means the root itself, whose chain is empty.
    if (text.empty()) return chain;
    std::string error;
    std::optional<NodePath> path = NodePath::parse(text, &error);
    if (!path) track.fail(error);
    // Draws on the budget shared by all tracks of the file, so many cheap paths can exhaust it as
    // well as one costly path.
    if (!findPath(m_doc.root, *path, 0, chain, m_pathBudget))
        track.fail("no node \"" + text + "\" in the layout");
    return chain;
}

void Reader::readKeys(const json& keys, P property, const std::string& where, std::vector<Doc::Key>& out) {
    const bool stepped = isStepped(property);
    // The key range comes from timeline.frames, which must therefore have been read already.
    KeyFrames::read(
        keys, m_doc.timeline.frames, where, m_checks.rejectUnknownFields, [&](JsonFields& in, int frame) {
            Doc::Key key;
            key.frame = frame;
            const json& value = in.require("value");
            std::string label = in.label("value");
            // Sets just the member that belongs to the property; keyJson picks the same member
            // when writing.
            switch (property) {
                case P::Position: key.vec = toVec2(JsonFields::toVec2(value, label)); break;
                // Unlike a position, a scale key may be a single number for both axes.
                case P::Scale: key.vec = toVec2(JsonFields::toScale(value, label)); break;
                case P::Rotation: key.number = JsonFields::toNumber(value, label); break;
                case P::Opacity:
                    key.number = static_cast<double>(JsonFields::toInteger(value, label, 0, 255));
                    break;
                case P::Color: key.color = toColor(value, label); break;
                case P::Visible: key.flag = JsonFields::toBoolean(value, label); break;
                case P::Picture: key.picture = asset(in, value, "value", AssetKind::Picture); break;
            }
            // The default depends on the property, so a visible or picture key may leave out its
            // ease. The test for stepped tracks comes before the table lookup, so even a misspelt
            // ease there gets the more specific message.
            std::string ease = in.string("ease", stepped ? "step" : "linear");
            if (stepped && ease != "step") {
                in.fail(std::string("a ") + Doc::propertyName(property) +
                        " track only holds values: \"ease\" must be \"step\", not \"" + ease + "\"");
            }
            std::optional<E> e = lookUp(kEases, ease);
            if (!e) in.fail("\"ease\" must be one of " + listText(kEases) + ", not \"" + ease + "\"");
            key.ease = *e;
            out.push_back(std::move(key));
        });
}

void Reader::readTimeline(const json& source) {
    JsonFields in(source, "timeline");
    Doc::TimelineDef& timeline = m_doc.timeline;
    timeline.present = true;
    // Read ahead of the tracks, since every key's frame is checked against it.
    timeline.frames = in.requireInteger("frames", 0, Doc::kMaxFrames);
    timeline.loop = in.boolean("loop", false);
    // Maps a node chain and property to the number of the track that uses them. The chain is the
    // key rather than the path text, so two spellings that lead to one node still count as a
    // duplicate.
    std::map<std::pair<std::vector<int>, P>, size_t> seen;
    if (const json* list = in.get("tracks")) {
        JsonFields::toArray(*list, in.label("tracks"));
        for (size_t i = 0; i < list->size(); ++i) {
            std::string where = "timeline track " + std::to_string(i + 1);
            const json& source = (*list)[i];
            // Adds path and property to the message prefix when both are usable strings. Nothing
            // is validated yet; the reads below report what is wrong.
            if (source.is_object() && source.contains("path") && source.contains("property") &&
                source["path"].is_string() && source["property"].is_string()) {
                where += " (\"" + source["path"].get<std::string>() + "\" " +
                         source["property"].get<std::string>() + ")";
            }
            JsonFields t(source, where);
            Doc::Track track;
            // The chain wins when both forms are given: the path is then kept as text and never
            // searched for, which costs nothing from the path budget.
            if (const json* chain = t.get("node")) {
                // The compiled form: the chain of child indices, and the path for messages.
                JsonFields::toArray(*chain, t.label("node"));
                for (const json& index : *chain) {
                    track.chain.push_back(static_cast<int>(
                        JsonFields::toInteger(index, t.label("node"), 0, std::numeric_limits<int>::max())));
                }
                track.path = t.string("path", "");
            } else {
                track.path = t.requireString("path");
                track.chain = resolve(t, track.path);
            }
            // Needed for the compiled form, where an index can be past the end of a child list; a
            // chain from resolve() leads to a node.
            const Doc::NodeDef* node = m_doc.nodeAt(track.chain);
            if (!node) t.fail("\"node\" leads to no node of the layout");
            std::string property = t.requireString("property");
            std::optional<P> p = lookUp(kProperties, property);
            if (!p) {
                t.fail("\"property\" must be one of " + listText(kProperties) + ", not \"" + property + "\"");
            }
            track.property = *p;
            // These are the two types for which readNode reads a picture.
            if (track.property == P::Picture && node->type != T::Sprite && node->type != T::ProgressBar) {
                t.fail(std::string("a \"picture\" track needs a sprite or progressbar node, not a ") +
                       Doc::typeName(node->type));
            }
            auto key = std::make_pair(track.chain, track.property);
            if (auto it = seen.find(key); it != seen.end()) {
                t.fail("the same node and property as track " + std::to_string(it->second));
            }
            // Tracks are numbered from 1 here, as in the message prefix.
            seen[key] = i + 1;
            // Must precede finish(t), because the require() call is what marks "keys" as read.
            readKeys(t.require("keys"), track.property, where, track.keys);
            finish(t);
            timeline.tracks.push_back(std::move(track));
        }
    }
    finish(in);
}

// tidy() keeps floats as they were spelt, so a position of 0.1 is written as 0.1 again.
json vecJson(Vec2 v) { return json::array({JsonFields::tidy(v.x), JsonFields::tidy(v.y)}); }
json colorJson(Color3B c) { return json::array({c.r, c.g, c.b}); }

// Writes default values out too, so reading the result back does not depend on the defaults in
// readNode. A field added to one of the two functions has to be added to the other.
json nodeJson(const Doc::NodeDef& node) {
    json out = {{"type", Doc::typeName(node.type)},
                {"name", node.name},
                {"tag", node.tag},
                {"zOrder", node.zOrder},
                {"position", vecJson(node.position)},
                {"anchor", vecJson(node.anchor)},
                {"scale", vecJson(node.scale)},
                {"rotation", JsonFields::tidy(node.rotation)},
                {"opacity", node.opacity},
                {"color", colorJson(node.color)},
                {"visible", node.visible},
                {"cascadeOpacity", node.cascadeOpacity},
                {"cascadeColor", node.cascadeColor}};
    // Present only when it was set, which keeps the output for a sprite free of a field that a
    // strict read would refuse.
    if (node.size)
        out["size"] = json::array({JsonFields::tidy(node.size->width), JsonFields::tidy(node.size->height)});
    switch (node.type) {
        case T::Sprite:
            out["picture"] = node.picture;
            out["flipX"] = node.flipX;
            out["flipY"] = node.flipY;
            break;
        case T::ProgressBar:
            out["picture"] = node.picture;
            out["percent"] = JsonFields::tidy(node.percent);
            out["direction"] = node.rightToLeft ? "rightToLeft" : "leftToRight";
            break;
        case T::Label:
            out["text"] = node.text;
            out["fontSize"] = JsonFields::tidy(node.fontSize);
            out["font"] = node.font;
            break;
        case T::Particle: out["file"] = node.file; break;
        case T::Node: break;
    }
    json children = json::array();
    // Children keep their order, on which the index chains in the tracks depend.
    for (const Doc::NodeDef& child : node.children) children.push_back(nodeJson(child));
    out["children"] = std::move(children);
    return out;
}

json keyJson(const Doc::Key& key, P property) {
    json value;
    switch (property) {
        case P::Position:
        case P::Scale: value = vecJson(key.vec); break;
        // Already a double, never narrowed to float, so it needs no tidy().
        case P::Rotation: value = key.number; break;
        // Held as a double in the key but written as a whole number.
        case P::Opacity: value = static_cast<int>(key.number); break;
        case P::Color: value = colorJson(key.color); break;
        case P::Visible: value = key.flag; break;
        case P::Picture: value = key.picture; break;
    }
    return {{"frame", key.frame}, {"value", std::move(value)}, {"ease", Doc::easeName(key.ease)}};
}

}  // namespace

// Checks the header fields, then reads the nodes and the timeline into a new document. Any failure
// leaves by exception, so no half-filled document is returned.
LayoutDocument LayoutDocument::read(const json& document, const FormatChecks& checks) {
    LayoutDocument doc;
    Reader reader(doc, checks);
    JsonFields in(document, "layout");
    // The format name may be left out, but a wrong one is refused before anything else is read.
    if (const json* format = in.get("format")) {
        if (!format->is_string() || format->get<std::string>() != kFormatName) {
            in.fail(std::string("\"format\" must be \"") + kFormatName + "\", not " +
                    JsonFields::brief(*format));
        }
    }
    // The result is not needed: the call marks the field as read and refuses versions outside
    // 1..kFormatVersion. A missing version counts as the current one.
    in.integer("version", kFormatVersion, 1, kFormatVersion);
    // The root comes before the timeline because track paths and chains are looked up in it.
    reader.readNode(in.require("root"), "", 1, doc.root);
    if (const json* timeline = in.get("timeline")) reader.readTimeline(*timeline);
    if (checks.rejectUnknownFields) in.finish();
    return doc;
}

std::optional<LayoutDocument> LayoutDocument::parse(const uint8_t* data, size_t size, std::string* error) {
    std::string reason;
    if (!data || size == 0) {
        reason = "empty";
    } else if (scanCbor(data, size, kMaxCborDepth, reason)) {
        try {
            // The third argument demands that all bytes are used; the fourth makes a decoding
            // error come back as a discarded value instead of an exception.
            json source = json::from_cbor(data, data + size, true, false);
            if (source.is_discarded()) throw FormatError("not a layout file (undecodable)");
            return read(source);
        } catch (const FormatError& e) {
            // What is wrong with the layout itself already has a full message, so it is passed on
            // unchanged.
            reason = e.what();
        } catch (const json::exception& e) {
            reason = std::string("not a layout file (") + e.what() + ")";
        } catch (const std::bad_alloc&) {
            reason = "too large";
        }
    } else {
        reason = "not a layout file (" + reason + ")";
    }
    // Written on failure only; after a success *error keeps what it held.
    if (error) *error = reason;
    return std::nullopt;
}

json LayoutDocument::toJson() const {
    json tracks = json::array();
    for (const Track& track : timeline.tracks) {
        json keys = json::array();
        for (const Key& key : track.keys) keys.push_back(keyJson(key, track.property));
        // Stores the chain beside the path, so a later read takes the compiled form and needs no
        // search.
        tracks.push_back({{"path", track.path},
                          {"node", track.chain},
                          {"property", propertyName(track.property)},
                          {"keys", std::move(keys)}});
    }
    return {
        {"format", kFormatName},
        {"version", kFormatVersion},
        {"root", nodeJson(root)},
        {"timeline", {{"frames", timeline.frames}, {"loop", timeline.loop}, {"tracks", std::move(tracks)}}}};
}

// The bytes are plain CBOR of toJson(), the encoding that parse() decodes.
std::vector<uint8_t> LayoutDocument::toCsb() const { return json::to_cbor(toJson()); }

// Follows child indices down from the root: {1, 0} is the first child of the root's second child,
// and an empty chain is the root. The pointer refers into this document and must not outlive it.
const LayoutDocument::NodeDef* LayoutDocument::nodeAt(const std::vector<int>& chain) const {
    const NodeDef* node = &root;
    for (int index : chain) {
        if (index < 0 || static_cast<size_t>(index) >= node->children.size()) return nullptr;
        node = &node->children[static_cast<size_t>(index)];
    }
    return node;
}

// Gives the first match in document order. A found but empty chain means the root, unlike nullopt,
// which means no match.
std::optional<std::vector<int>> LayoutDocument::find(const NodePath& path) const {
    std::vector<int> chain;
    // A single lookup has no file-wide limit to respect, so the budget is set too high to run out.
    size_t unlimited = std::numeric_limits<size_t>::max();
    return findPath(root, path, 0, chain, unlimited) ? std::optional(chain) : std::nullopt;
}

const char* LayoutDocument::typeName(NodeType type) { return nameOf(kTypes, type); }
const char* LayoutDocument::propertyName(Property property) { return nameOf(kProperties, property); }
const char* LayoutDocument::easeName(Ease ease) { return nameOf(kEases, ease); }

}  // namespace engine
