#include "tools/assetc/ParticleValidator.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <string_view>

#include <pugixml.hpp>

#include "tools/assetc/CompileError.h"
#include "tools/assetc/JsonReader.h"

namespace assetc {

namespace {

enum class Kind { Number, Integer, Flag, Text };

struct KeySpec {
    const char* name;
    Kind kind;
    double lo;
    double hi;
    bool required;
};

constexpr double kAny = std::numeric_limits<double>::infinity();

const KeySpec kKeys[] = {
    {"duration", Kind::Number, -1, kAny, false},
    {"maxParticles", Kind::Integer, 1, 10000, true},
    {"emissionRate", Kind::Number, 0, kAny, false},
    {"life", Kind::Number, 0.001, 3600, true},
    {"lifeVariance", Kind::Number, 0, 3600, false},
    {"speed", Kind::Number, -kAny, kAny, false},
    {"speedVariance", Kind::Number, 0, kAny, false},
    {"angle", Kind::Number, -kAny, kAny, false},
    {"angleVariance", Kind::Number, 0, 360, false},
    {"gravityX", Kind::Number, -kAny, kAny, false},
    {"gravityY", Kind::Number, -kAny, kAny, false},
    {"startSize", Kind::Number, 0, kAny, false},
    {"startSizeVariance", Kind::Number, 0, kAny, false},
    {"endSize", Kind::Number, -1, kAny, false},
    {"endSizeVariance", Kind::Number, 0, kAny, false},
    {"startColorRed", Kind::Number, 0, 1, false},
    {"startColorGreen", Kind::Number, 0, 1, false},
    {"startColorBlue", Kind::Number, 0, 1, false},
    {"startColorAlpha", Kind::Number, 0, 1, false},
    {"startColorRedVariance", Kind::Number, 0, 1, false},
    {"startColorGreenVariance", Kind::Number, 0, 1, false},
    {"startColorBlueVariance", Kind::Number, 0, 1, false},
    {"startColorAlphaVariance", Kind::Number, 0, 1, false},
    {"endColorRed", Kind::Number, 0, 1, false},
    {"endColorGreen", Kind::Number, 0, 1, false},
    {"endColorBlue", Kind::Number, 0, 1, false},
    {"endColorAlpha", Kind::Number, 0, 1, false},
    {"endColorRedVariance", Kind::Number, 0, 1, false},
    {"endColorGreenVariance", Kind::Number, 0, 1, false},
    {"endColorBlueVariance", Kind::Number, 0, 1, false},
    {"endColorAlphaVariance", Kind::Number, 0, 1, false},
    {"sourcePositionVarianceX", Kind::Number, 0, kAny, false},
    {"sourcePositionVarianceY", Kind::Number, 0, kAny, false},
    {"rotationStart", Kind::Number, -kAny, kAny, false},
    {"rotationStartVariance", Kind::Number, 0, kAny, false},
    {"rotationEnd", Kind::Number, -kAny, kAny, false},
    {"rotationEndVariance", Kind::Number, 0, kAny, false},
    {"blendAdditive", Kind::Flag, 0, 1, false},
    {"textureFileName", Kind::Text, 0, 0, true},
};

const KeySpec* findSpec(std::string_view name) {
    for (const KeySpec& spec : kKeys) {
        if (name == spec.name) return &spec;
    }
    return nullptr;
}

bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    while (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r') ++end;
    return *end == '\0' && std::isfinite(out);
}

std::string rangeText(const KeySpec& spec) {
    if (std::isinf(spec.hi)) return "at least " + JsonReader::formatNumber(spec.lo);
    return JsonReader::formatNumber(spec.lo) + ".." + JsonReader::formatNumber(spec.hi);
}

}  // namespace

ParticleValidator::Particle ParticleValidator::validate(const Bytes& xml) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        int line = 1;
        int column = 1;
        for (ptrdiff_t i = 0; i < parsed.offset && i < static_cast<ptrdiff_t>(xml.size()); ++i) {
            column = xml[static_cast<size_t>(i)] == '\n' ? 1 : column + 1;
            line += xml[static_cast<size_t>(i)] == '\n';
        }
        throw CompileError("invalid XML at line " + std::to_string(line) + ", column " +
                           std::to_string(column) + ": " + parsed.description());
    }
    pugi::xml_node plist = doc.document_element();
    if (std::string_view(plist.name()) != "plist") throw CompileError("the root element must be <plist>");
    pugi::xml_node dict = plist.first_child();
    while (dict && dict.type() != pugi::node_element) dict = dict.next_sibling();
    if (!dict || std::string_view(dict.name()) != "dict") throw CompileError("<plist> must hold a <dict>");
    for (pugi::xml_node extra = dict.next_sibling(); extra; extra = extra.next_sibling()) {
        if (extra.type() == pugi::node_element) throw CompileError("<plist> must hold only one <dict>");
    }

    Particle particle;
    std::set<std::string> seen;
    pugi::xml_node node = dict.first_child();
    auto nextElement = [](pugi::xml_node n) {
        while (n && n.type() != pugi::node_element) n = n.next_sibling();
        return n;
    };
    for (node = nextElement(node); node; node = nextElement(node.next_sibling())) {
        if (std::string_view(node.name()) != "key") {
            throw CompileError(std::string("expected <key> in <dict>, found <") + node.name() + ">");
        }
        std::string name = node.child_value();
        pugi::xml_node value = nextElement(node.next_sibling());
        if (!value || std::string_view(value.name()) == "key") {
            throw CompileError("key \"" + name + "\" has no value");
        }
        node = value;
        const KeySpec* spec = findSpec(name);
        if (!spec) throw CompileError("unknown key \"" + name + "\"");
        if (!seen.insert(name).second) throw CompileError("key \"" + name + "\" appears twice");
        std::string type = value.name();
        std::string text = value.child_value();
        std::string label = "key \"" + name + "\"";
        switch (spec->kind) {
            case Kind::Flag:
                if (type != "true" && type != "false") {
                    throw CompileError(label + " must be <true/> or <false/>, not <" + type + ">");
                }
                particle.values[name] = type == "true" ? 1 : 0;
                break;
            case Kind::Text:
                if (type != "string") throw CompileError(label + " must be a <string>, not <" + type + ">");
                particle.texture = text;
                if (!FileIo::isCleanRelative(text) || text.size() < 5 ||
                    text.compare(text.size() - 4, 4, ".png") != 0) {
                    throw CompileError(label + " must be a relative path to a .png file, not \"" + text +
                                       "\"");
                }
                break;
            case Kind::Number:
            case Kind::Integer: {
                double v = 0;
                if ((type != "real" && type != "integer") || !parseNumber(text, v)) {
                    throw CompileError(label + " must be a number in <real> or <integer>, not <" + type +
                                       ">" + (text.empty() ? "" : " \"" + text + "\""));
                }
                if (spec->kind == Kind::Integer && std::floor(v) != v) {
                    throw CompileError(label + " must be a whole number, not " + JsonReader::formatNumber(v));
                }
                if (v < spec->lo || v > spec->hi) {
                    throw CompileError(label + " " + JsonReader::formatNumber(v) + " must be " +
                                       rangeText(*spec));
                }
                if ((name == "duration" || name == "endSize") && v < 0 && v != -1) {
                    throw CompileError(label + " " + JsonReader::formatNumber(v) +
                                       " must be -1 or at least 0");
                }
                particle.values[name] = v;
                break;
            }
        }
    }
    for (const KeySpec& spec : kKeys) {
        if (spec.required && !seen.count(spec.name))
            throw CompileError(std::string("missing key \"") + spec.name + "\"");
    }
    return particle;
}

}  // namespace assetc
