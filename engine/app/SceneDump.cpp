/*
 * Writes a node and its subtree either as JSON or as an indented text outline. Both forms recurse
 * through getSortedChildren, parent before children, and pass coordinates through rounded, so they
 * agree on order and values. toJson and toText share build and differ in the JSON type they give
 * it.
 */
#include "engine/app/SceneDump.h"

#include <cmath>
#include <sstream>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {
namespace {

// 12.3456 becomes 1234.56, then 1235, then 12.35. A value such as -0.001 rounds to negative zero,
// which compares equal to 0.0 and is replaced by it.
double rounded(float value) {
    double r = std::round(static_cast<double>(value) * 100.0) / 100.0;
    return r == 0.0 ? 0.0 : r;  // no "-0"
}

// Numbers as the JSON output prints them: integral values without a fraction.
std::string number(double value) {
    // The stream's default format drops trailing zeros, so 100.0 comes out as 100.
    std::ostringstream out;
    out << value;
    return out.str();
}

void outline(Node& node, int depth, std::string& out) {
    std::ostringstream line;
    // The root has depth 0 and no indent; a grandchild has depth 2 and four spaces.
    line << std::string(static_cast<size_t>(depth) * 2, ' ') << node.getTypeName() << " \"" << node.getName()
         << "\"";
    if (node.getTag() != Node::kInvalidTag) line << " [" << node.getTag() << "]";
    Rect box = node.getWorldBox();
    line << " box=(" << number(rounded(box.origin.x)) << ", " << number(rounded(box.origin.y)) << ", "
         << number(rounded(box.size.width)) << ", " << number(rounded(box.size.height)) << ")";
    std::string picture = node.getPictureName();
    if (!picture.empty()) line << " picture=" << picture;
    if (!node.isVisible()) line << " hidden";
    // The cast makes a byte-sized value print as a number rather than as a character; the colour
    // parts below need it too.
    if (node.getOpacity() != 255) line << " opacity=" << static_cast<int>(node.getOpacity());
    const Color3B& c = node.getColor();
    if (c != Color3B::WHITE) {
        line << " color=(" << static_cast<int>(c.r) << ", " << static_cast<int>(c.g) << ", "
             << static_cast<int>(c.b) << ")";
    }
    // The test uses the raw values but the output is rounded, so a scale of 1.001 still shows up,
    // as 1.
    if (node.getScaleX() != 1.0f || node.getScaleY() != 1.0f) {
        line << " scale=(" << number(rounded(node.getScaleX())) << ", " << number(rounded(node.getScaleY()))
             << ")";
    }
    if (node.getRotation() != 0.0f) line << " rotation=" << number(rounded(node.getRotation()));
    if (node.getLocalZOrder() != 0) line << " z=" << node.getLocalZOrder();
    out += line.str();
    out += '\n';
    for (Node* child : node.getSortedChildren()) outline(*child, depth + 1, out);
}

// Built for both JSON flavours: toJson's keys are sorted, toText keeps them in the documented order.
template <class Json>
Json build(Node& node, bool withChildren) {
    // Reordering these assignments changes the text from toText, but not the result of toJson.
    Json j = Json::object();
    j["name"] = node.getName();
    j["tag"] = node.getTag();
    j["type"] = node.getTypeName();
    j["visible"] = node.isVisible();
    j["opacity"] = node.getOpacity();
    const Color3B& c = node.getColor();
    j["color"] = {c.r, c.g, c.b};
    j["position"] = {rounded(node.getPositionX()), rounded(node.getPositionY())};
    Rect box = node.getWorldBox();
    j["box"] = {rounded(box.origin.x), rounded(box.origin.y), rounded(box.size.width),
                rounded(box.size.height)};
    j["scale"] = {rounded(node.getScaleX()), rounded(node.getScaleY())};
    j["rotation"] = rounded(node.getRotation());
    j["picture"] = node.getPictureName();
    j["z"] = node.getLocalZOrder();
    // Without children the key is absent altogether, while a leaf dumped with children gets an
    // empty array.
    if (withChildren) {
        Json children = Json::array();
        for (Node* child : node.getSortedChildren()) children.push_back(build<Json>(*child, true));
        j["children"] = std::move(children);
    }
    return j;
}

}  // namespace

nlohmann::json SceneDump::toJson(Node& node, bool withChildren) {
    return build<nlohmann::json>(node, withChildren);
}

std::string SceneDump::toText(Node& node, int indent) {
    // Any negative indent becomes -1, the library's compact form; 0 still breaks lines, only
    // without indentation.
    return build<nlohmann::ordered_json>(node, true).dump(indent < 0 ? -1 : indent);
}

std::string SceneDump::toOutline(Node& node) {
    std::string out;
    outline(node, 0, out);
    return out;
}

}  // namespace engine
