#include "tools/assetc/LayoutCompiler.h"

#include <algorithm>
#include <array>
#include <map>

#include "tools/assetc/ColorValue.h"
#include "tools/assetc/CompileError.h"
#include "tools/assetc/JsonReader.h"
#include "tools/assetc/KeyFrames.h"
#include "tools/assetc/NodePath.h"

namespace assetc {

using nlohmann::json;

namespace {

const std::array<const char*, 5> kTypes{"node", "sprite", "label", "progressbar", "particle"};
const std::array<const char*, 7> kProperties{"position", "scale",   "rotation", "opacity",
                                             "color",    "visible", "picture"};
const std::array<const char*, 10> kEases{"linear",  "in",        "out",    "inout",   "sineIn",
                                         "sineOut", "sineInOut", "backIn", "backOut", "step"};

template <size_t N>
bool oneOf(const std::array<const char*, N>& list, const std::string& value) {
    return std::any_of(list.begin(), list.end(), [&](const char* item) { return value == item; });
}

template <size_t N>
std::string listText(const std::array<const char*, N>& list) {
    std::string out;
    for (size_t i = 0; i < N; ++i) out += (i ? ", " : "") + std::string("\"") + list[i] + "\"";
    return out;
}

json colorJson(const json& value, const std::string& label) {
    std::array<int, 4> rgba = ColorValue::parse(value, label, false);
    return json::array({rgba[0], rgba[1], rgba[2]});
}

json vec2Json(std::array<double, 2> v) { return json::array({v[0], v[1]}); }

json scaleJson(const json& value, const std::string& label) {
    if (value.is_number()) {
        double s = value.get<double>();
        return json::array({s, s});
    }
    if (value.is_array() && value.size() == 2) return vec2Json(JsonReader::toVec2(value, label));
    throw CompileError(label + " must be a number or a pair of numbers [sx, sy], not " +
                       JsonReader::brief(value));
}

std::string nodeWhere(const std::string& path) {
    return path.empty() ? "root node" : "node \"" + path + "\"";
}

}  // namespace

LayoutCompiler::LayoutCompiler(std::string layoutName) : m_layoutName(std::move(layoutName)) {}

CompiledLayout LayoutCompiler::compile(const json& source) {
    m_references.clear();
    JsonReader doc(source, "layout");
    json root = compileNode(doc.require("root"), "");
    const json* timeline = doc.get("timeline");
    json compiledTimeline = timeline ? compileTimeline(*timeline, root)
                                     : json{{"frames", 0}, {"loop", false}, {"tracks", json::array()}};
    doc.finish();
    CompiledLayout out;
    out.document = {{"format", kFormatName},
                    {"version", kFormatVersion},
                    {"root", std::move(root)},
                    {"timeline", std::move(compiledTimeline)}};
    out.references = m_references;
    return out;
}

std::string LayoutCompiler::readAsset(const json& value, const std::string& label, const std::string& what,
                                      const std::vector<std::string>& extensions) {
    std::string path = JsonReader::toString(value, label);
    bool extensionOk = std::any_of(extensions.begin(), extensions.end(), [&](const std::string& ext) {
        return path.size() > ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0;
    });
    if (!FileIo::isCleanRelative(path) || !extensionOk) {
        std::string exts;
        for (size_t i = 0; i < extensions.size(); ++i) exts += (i ? " or " : "") + extensions[i];
        throw CompileError(label + " must be an asset path ending in " + exts + ", not " +
                           JsonReader::brief(value));
    }
    Reference ref;
    ref.what = what;
    ref.path = path;
    ref.context = "layout " + m_layoutName;
    if (std::find(m_references.begin(), m_references.end(), ref) == m_references.end())
        m_references.push_back(ref);
    return path;
}

json LayoutCompiler::compileNode(const json& source, const std::string& path) {
    JsonReader in(source, nodeWhere(path));
    std::string type = in.string("type", "node");
    if (!oneOf(kTypes, type))
        in.fail("\"type\" must be one of " + listText(kTypes) + ", not \"" + type + "\"");
    bool centred = type != "node";

    json node;
    node["type"] = type;
    node["name"] = in.string("name", "");
    node["tag"] = in.integer("tag", 0, INT32_MIN, INT32_MAX);
    node["zOrder"] = in.integer("zOrder", 0, INT32_MIN, INT32_MAX);
    node["position"] = vec2Json(in.vec2("position", {0, 0}));
    node["anchor"] =
        vec2Json(in.vec2("anchor", centred ? std::array<double, 2>{0.5, 0.5} : std::array<double, 2>{0, 0}));

    const json* scale = in.get("scale");
    const json* scaleX = in.get("scaleX");
    const json* scaleY = in.get("scaleY");
    if (scale && (scaleX || scaleY)) in.fail("give either \"scale\" or \"scaleX\"/\"scaleY\", not both");
    if (scale) {
        node["scale"] = scaleJson(*scale, in.label("scale"));
    } else {
        node["scale"] = json::array({scaleX ? JsonReader::toNumber(*scaleX, in.label("scaleX")) : 1.0,
                                     scaleY ? JsonReader::toNumber(*scaleY, in.label("scaleY")) : 1.0});
    }
    node["rotation"] = in.number("rotation", 0);
    node["opacity"] = in.integer("opacity", 255, 0, 255);
    const json* color = in.get("color");
    node["color"] = color ? colorJson(*color, in.label("color")) : json::array({255, 255, 255});
    node["visible"] = in.boolean("visible", true);
    node["cascadeOpacity"] = in.boolean("cascadeOpacity", true);
    node["cascadeColor"] = in.boolean("cascadeColor", true);

    if (type == "node" || type == "label" || type == "particle") {
        std::array<double, 2> size = in.vec2("size", {0, 0});
        if (size[0] < 0 || size[1] < 0) in.fail("\"size\" must not be negative");
        node["size"] = vec2Json(size);
    }
    if (type == "sprite" || type == "progressbar") {
        node["picture"] = readAsset(in.require("picture"), in.label("picture"), "picture", {".png", ".jpg"});
    }
    if (type == "sprite") {
        node["flipX"] = in.boolean("flipX", false);
        node["flipY"] = in.boolean("flipY", false);
    }
    if (type == "progressbar") {
        node["percent"] = in.number("percent", 100, 0, 100);
        std::string direction = in.string("direction", "leftToRight");
        if (direction != "leftToRight" && direction != "rightToLeft") {
            in.fail("\"direction\" must be \"leftToRight\" or \"rightToLeft\", not \"" + direction + "\"");
        }
        node["direction"] = direction;
    }
    if (type == "label") {
        node["text"] = in.string("text", "");
        node["fontSize"] = in.number("fontSize", 24, 1, 1000);
        const json* font = in.get("font");
        node["font"] = readAsset(font ? *font : json(kDefaultFont), in.label("font"), "font", {".ttf"});
    }
    if (type == "particle") {
        node["file"] = readAsset(in.require("file"), in.label("file"), "particle file", {".plist"});
    }

    json children = json::array();
    if (const json* list = in.get("children")) {
        JsonReader::toArray(*list, in.label("children"));
        for (size_t i = 0; i < list->size(); ++i) {
            const json& child = (*list)[i];
            std::string name = child.is_object() && child.contains("name") && child["name"].is_string()
                                   ? child["name"].get<std::string>()
                                   : "(child " + std::to_string(i + 1) + ")";
            children.push_back(compileNode(child, path.empty() ? name : path + "/" + name));
        }
    }
    node["children"] = std::move(children);
    in.finish();
    return node;
}

json LayoutCompiler::compileTimeline(const json& source, const json& root) {
    JsonReader in(source, "timeline");
    int frames = in.requireInteger("frames", 0, 1000000);
    bool loop = in.boolean("loop", false);
    json tracks = json::array();
    std::map<std::pair<std::vector<int>, std::string>, size_t> seen;
    if (const json* list = in.get("tracks")) {
        JsonReader::toArray(*list, in.label("tracks"));
        for (size_t i = 0; i < list->size(); ++i) {
            std::string where = "timeline track " + std::to_string(i + 1);
            const json& trackSource = (*list)[i];
            if (trackSource.is_object() && trackSource.contains("path") && trackSource.contains("property") &&
                trackSource["path"].is_string() && trackSource["property"].is_string()) {
                where += " (\"" + trackSource["path"].get<std::string>() + "\" " +
                         trackSource["property"].get<std::string>() + ")";
            }
            JsonReader track(trackSource, where);
            std::string pathText = track.requireString("path");
            NodePath path;
            try {
                path = NodePath::parse(pathText);
            } catch (const CompileError& e) {
                track.fail(e.what());
            }
            std::optional<std::vector<int>> chain = path.find(root);
            if (!chain) track.fail("no node \"" + pathText + "\" in the layout");
            std::string property = track.requireString("property");
            if (!oneOf(kProperties, property)) {
                track.fail("\"property\" must be one of " + listText(kProperties) + ", not \"" + property +
                           "\"");
            }
            if (property == "picture") {
                const json* node = &root;
                for (int index : *chain) node = &(*node)["children"][static_cast<size_t>(index)];
                if ((*node)["type"] != "sprite" && (*node)["type"] != "progressbar") {
                    track.fail("a \"picture\" track needs a sprite or progressbar node, not a " +
                               (*node)["type"].get<std::string>());
                }
            }
            auto key = std::make_pair(*chain, property);
            if (auto it = seen.find(key); it != seen.end()) {
                track.fail("the same node and property as track " + std::to_string(it->second));
            }
            seen[key] = i + 1;
            json keys = compileKeys(track.require("keys"), property, frames, where);
            track.finish();
            tracks.push_back(
                {{"path", path.text()}, {"node", *chain}, {"property", property}, {"keys", std::move(keys)}});
        }
    }
    in.finish();
    return {{"frames", frames}, {"loop", loop}, {"tracks", std::move(tracks)}};
}

json LayoutCompiler::compileKeys(const json& keys, const std::string& property, int frames,
                                 const std::string& where) {
    const bool stepOnly = property == "visible" || property == "picture";
    return KeyFrames::read(keys, frames, where, [&](JsonReader& key, int frame) {
        const json& value = key.require("value");
        std::string label = key.label("value");
        json normalised;
        if (property == "position") {
            normalised = vec2Json(JsonReader::toVec2(value, label));
        } else if (property == "scale") {
            normalised = scaleJson(value, label);
        } else if (property == "rotation") {
            normalised = JsonReader::toNumber(value, label);
        } else if (property == "opacity") {
            normalised = JsonReader::toInteger(value, label, 0, 255);
        } else if (property == "color") {
            normalised = colorJson(value, label);
        } else if (property == "visible") {
            if (!value.is_boolean())
                key.fail("\"value\" must be true or false, not " + JsonReader::brief(value));
            normalised = value;
        } else {
            normalised = readAsset(value, label, "picture", {".png", ".jpg"});
        }
        std::string ease = key.string("ease", stepOnly ? "step" : "linear");
        if (stepOnly && ease != "step") {
            key.fail("a " + property + " track only holds values: \"ease\" must be \"step\", not \"" + ease +
                     "\"");
        }
        if (!oneOf(kEases, ease))
            key.fail("\"ease\" must be one of " + listText(kEases) + ", not \"" + ease + "\"");
        return json{{"frame", frame}, {"value", std::move(normalised)}, {"ease", ease}};
    });
}

Bytes LayoutCompiler::toCsb(const json& document) { return json::to_cbor(document); }

json LayoutCompiler::fromCsb(const Bytes& bytes) { return json::from_cbor(bytes); }

}  // namespace assetc
