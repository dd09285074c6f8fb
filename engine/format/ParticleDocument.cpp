/*
 * Turns an XML property list into a ParticleConfig, driven by a table that gives each key its
 * kind, its range and the setter that stores it. read() walks the children of the single <dict> as
 * key and value pairs, finds the table row for each name, checks the value by kind and range, then
 * stores it. The set of names seen serves both the duplicate check and the later search for
 * missing required keys. Defaults that depend on other keys are filled in last, because keys may
 * come in any order. A failed check throws FormatError, so a caller gets no half-read config.
 */
#include "engine/format/ParticleDocument.h"

#include <cmath>
#include <cstdlib>
#include <set>

#include <pugixml.hpp>

#include "engine/format/FormatError.h"
#include "engine/format/JsonFields.h"

namespace engine {

namespace {

using C = ParticleConfig;

// Decides which elements read() accepts for a key. Number and Integer both take <real> or
// <integer>; Integer also needs a whole value, so <real>50.0</real> is fine for maxParticles.
enum class Kind { Number, Integer, Flag, Text };

// One row of the key table. Numbers and flags share a setter type taking a double, so read() can
// store them without knowing the field.
struct KeySpec {
    const char* name;
    Kind kind;
    // Both bounds are inclusive and are compared only for Number and Integer; flags and text pass
    // read() without a range check.
    double lo;
    double hi;
    bool required;
    // Null for Text, whose value does not fit a double; read() stores that text itself and must
    // not call this.
    void (*set)(C& c, double value);
};

// The bound for keys with no tighter limit. It is still compared like the others, so a finite
// number beyond it is refused.
constexpr double kAny = JsonFields::kHuge;

// Every key of the format with its range. A particle lives at least a millisecond and a system has
// room for at least one, since the default rate is maxParticles / life.
const KeySpec kKeys[] = {
    {"duration", Kind::Number, -1, kAny, false, [](C& c, double v) { c.duration = static_cast<float>(v); }},
    {"maxParticles", Kind::Integer, 1, ParticleDocument::kMaxParticles, true,
     [](C& c, double v) { c.maxParticles = static_cast<int>(v); }},
    {"emissionRate", Kind::Number, 0, kAny, false,
     [](C& c, double v) { c.emissionRate = static_cast<float>(v); }},
    {"life", Kind::Number, 0.001, 3600, true, [](C& c, double v) { c.life = static_cast<float>(v); }},
    {"lifeVariance", Kind::Number, 0, 3600, false,
     [](C& c, double v) { c.lifeVariance = static_cast<float>(v); }},
    {"speed", Kind::Number, -kAny, kAny, false, [](C& c, double v) { c.speed = static_cast<float>(v); }},
    {"speedVariance", Kind::Number, 0, kAny, false,
     [](C& c, double v) { c.speedVariance = static_cast<float>(v); }},
    {"angle", Kind::Number, -kAny, kAny, false, [](C& c, double v) { c.angle = static_cast<float>(v); }},
    {"angleVariance", Kind::Number, 0, 360, false,
     [](C& c, double v) { c.angleVariance = static_cast<float>(v); }},
    {"gravityX", Kind::Number, -kAny, kAny, false,
     [](C& c, double v) { c.gravity.x = static_cast<float>(v); }},
    {"gravityY", Kind::Number, -kAny, kAny, false,
     [](C& c, double v) { c.gravity.y = static_cast<float>(v); }},
    {"startSize", Kind::Number, 0, kAny, false, [](C& c, double v) { c.startSize = static_cast<float>(v); }},
    {"startSizeVariance", Kind::Number, 0, kAny, false,
     [](C& c, double v) { c.startSizeVariance = static_cast<float>(v); }},
    {"endSize", Kind::Number, -1, kAny, false, [](C& c, double v) { c.endSize = static_cast<float>(v); }},
    {"endSizeVariance", Kind::Number, 0, kAny, false,
     [](C& c, double v) { c.endSizeVariance = static_cast<float>(v); }},
    {"startColorRed", Kind::Number, 0, 1, false,
     [](C& c, double v) { c.startColor.r = static_cast<float>(v); }},
    {"startColorGreen", Kind::Number, 0, 1, false,
     [](C& c, double v) { c.startColor.g = static_cast<float>(v); }},
    {"startColorBlue", Kind::Number, 0, 1, false,
     [](C& c, double v) { c.startColor.b = static_cast<float>(v); }},
    {"startColorAlpha", Kind::Number, 0, 1, false,
     [](C& c, double v) { c.startColor.a = static_cast<float>(v); }},
    {"startColorRedVariance", Kind::Number, 0, 1, false,
     [](C& c, double v) { c.startColorVariance.r = static_cast<float>(v); }},
    {"startColorGreenVariance", Kind::Number, 0, 1, false,
     [](C& c, double v) { c.startColorVariance.g = static_cast<float>(v); }},
    {"startColorBlueVariance", Kind::Number, 0, 1, false,
     [](C& c, double v) { c.startColorVariance.b = static_cast<float>(v); }},
    {"startColorAlphaVariance", Kind::Number, 0, 1, false,
     [](C& c, double v) { c.startColorVariance.a = static_cast<float>(v); }},
    {"endColorRed", Kind::Number, 0, 1, false, [](C& c, double v) { c.endColor.r = static_cast<float>(v); }},
    {"endColorGreen", Kind::Number, 0, 1, false,
     [](C& c, double v) { c.endColor.g = static_cast<float>(v); }},
    {"endColorBlue", Kind::Number, 0, 1, false, [](C& c, double v) { c.endColor.b = static_cast<float>(v); }},
    {"endColorAlpha", Kind::Number, 0, 1, false,
     [](C& c, double v) { c.endColor.a = static_cast<float>(v); }},
    {"endColorRedVariance", Kind::Number, 0, 1, false,
     [](C& c, double v) { c.endColorVariance.r = static_cast<float>(v); }},
    {"endColorGreenVariance", Kind::Number, 0, 1, false,
     [](C& c, double v) { c.endColorVariance.g = static_cast<float>(v); }},
    {"endColorBlueVariance", Kind::Number, 0, 1, false,
     [](C& c, double v) { c.endColorVariance.b = static_cast<float>(v); }},
    {"endColorAlphaVariance", Kind::Number, 0, 1, false,
     [](C& c, double v) { c.endColorVariance.a = static_cast<float>(v); }},
    {"sourcePositionVarianceX", Kind::Number, 0, kAny, false,
     [](C& c, double v) { c.sourcePositionVariance.x = static_cast<float>(v); }},
    {"sourcePositionVarianceY", Kind::Number, 0, kAny, false,
     [](C& c, double v) { c.sourcePositionVariance.y = static_cast<float>(v); }},
    {"rotationStart", Kind::Number, -kAny, kAny, false,
     [](C& c, double v) { c.rotationStart = static_cast<float>(v); }},
    {"rotationStartVariance", Kind::Number, 0, kAny, false,
     [](C& c, double v) { c.rotationStartVariance = static_cast<float>(v); }},
    {"rotationEnd", Kind::Number, -kAny, kAny, false,
     [](C& c, double v) { c.rotationEnd = static_cast<float>(v); }},
    {"rotationEndVariance", Kind::Number, 0, kAny, false,
     [](C& c, double v) { c.rotationEndVariance = static_cast<float>(v); }},
    {"blendAdditive", Kind::Flag, 0, 1, false, [](C& c, double v) { c.blendAdditive = v != 0; }},
    {"textureFileName", Kind::Text, 0, 0, true, nullptr},
};

// Compares names exactly, including case, row by row. The result points into the static table, so
// it stays valid; an unknown name gives null.
const KeySpec* findSpec(std::string_view name) {
    for (const KeySpec& spec : kKeys) {
        if (name == spec.name) return &spec;
    }
    return nullptr;
}

// Accepts text only if all of it is one finite number, with whitespace allowed around it: " 12 "
// gives 12, while "12px" fails because the scan stops at the 'p'.
bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // Nothing was converted. Without this test, text of spaces alone would reach the end of the
    // string below and count as 0.
    if (end == text.c_str()) return false;
    while (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r') ++end;
    // strtod also accepts "inf" and "nan", and turns "1e999" into infinity; none of these may
    // reach the range checks.
    return *end == '\0' && std::isfinite(out);
}

// Returns `n` itself if it is already an element, so callers pass next_sibling() to advance. Text
// and comments in between are skipped, and the end of the list gives a null node.
pugi::xml_node nextElement(pugi::xml_node n) {
    while (n && n.type() != pugi::node_element) n = n.next_sibling();
    return n;
}

}  // namespace

ParticleConfig ParticleDocument::read(std::string_view xml, const FormatChecks& checks) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed) {
        int line = 1;
        int column = 1;
        for (ptrdiff_t i = 0; i < parsed.offset && i < static_cast<ptrdiff_t>(xml.size()); ++i) {
            column = xml[static_cast<size_t>(i)] == '\n' ? 1 : column + 1;
            line += xml[static_cast<size_t>(i)] == '\n';
        }
        throw FormatError("invalid XML at line " + std::to_string(line) + ", column " +
                          std::to_string(column) + ": " + parsed.description());
    }
    pugi::xml_node plist = doc.document_element();
    if (std::string_view(plist.name()) != "plist") throw FormatError("the root element must be <plist>");
    pugi::xml_node dict = nextElement(plist.first_child());
    if (!dict || std::string_view(dict.name()) != "dict") throw FormatError("<plist> must hold a <dict>");
    if (nextElement(dict.next_sibling())) throw FormatError("<plist> must hold only one <dict>");

    ParticleConfig c;
    // Red, green, blue, alpha, in the same order as `channels` below. It records which end colours
    // the file gave, since a stored value cannot show whether it is a default.
    bool endColorSet[4] = {false, false, false, false};
    bool hasRate = false;
    std::set<std::string> seen;
    for (pugi::xml_node node = nextElement(dict.first_child()); node;
         node = nextElement(node.next_sibling())) {
        if (std::string_view(node.name()) != "key") {
            throw FormatError(std::string("expected <key> in <dict>, found <") + node.name() + ">");
        }
        std::string name = node.child_value();
        pugi::xml_node value = nextElement(node.next_sibling());
        // A second <key> straight after the first means the value was left out; taking it as the
        // value would shift every later pair.
        if (!value || std::string_view(value.name()) == "key")
            throw FormatError("key \"" + name + "\" has no value");
        // Moves the loop onto the value, so its step reaches the next key. This comes before the
        // unknown-key `continue`, which must skip the value too.
        node = value;
        // Names go in before the table lookup, so a repeated key is an error even when it is
        // unknown and would be ignored.
        if (!seen.insert(name).second) throw FormatError("key \"" + name + "\" appears twice");
        const KeySpec* spec = findSpec(name);
        if (!spec) {
            if (checks.rejectUnknownFields) throw FormatError("unknown key \"" + name + "\"");
            continue;
        }
        std::string type = value.name();
        std::string text = value.child_value();
        std::string label = "key \"" + name + "\"";
        switch (spec->kind) {
            case Kind::Flag:
                if (type != "true" && type != "false") {
                    throw FormatError(label + " must be <true/> or <false/>, not <" + type + ">");
                }
                spec->set(c, type == "true" ? 1 : 0);
                break;
            case Kind::Text:
                if (type != "string") throw FormatError(label + " must be a <string>, not <" + type + ">");
                c.textureFileName = text;
                checks.checkAsset(AssetKind::ParticleTexture, text, label);
                break;
            case Kind::Number:
            case Kind::Integer: {
                double v = 0;
                if ((type != "real" && type != "integer") || !parseNumber(text, v)) {
                    throw FormatError(label + " must be a number in <real> or <integer>, not <" + type + ">" +
                                      (text.empty() ? "" : " \"" + text + "\""));
                }
                // The setter's cast to int would drop a fraction silently, so 10.5 is refused here
                // while 10.0 passes.
                if (spec->kind == Kind::Integer && std::floor(v) != v) {
                    throw FormatError(label + " must be a whole number, not " + JsonFields::formatNumber(v));
                }
                if (v < spec->lo || v > spec->hi) {
                    throw FormatError(label + " " + JsonFields::formatNumber(v) + " must be " +
                                      JsonFields::rangeText(spec->lo, spec->hi));
                }
                // The table's range for these two starts at -1, which would let -0.5 through;
                // below zero only the special value -1 has a meaning.
                if ((name == "duration" || name == "endSize") && v < 0 && v != -1) {
                    throw FormatError(label + " " + JsonFields::formatNumber(v) +
                                      " must be -1 or at least 0");
                }
                spec->set(c, v);
                // Remembers that a rate was given, so an explicit 0 is kept and not replaced by
                // the computed default.
                hasRate |= name == "emissionRate";
                const std::string_view channels[4] = {"endColorRed", "endColorGreen", "endColorBlue",
                                                      "endColorAlpha"};
                for (int i = 0; i < 4; ++i) endColorSet[i] |= name == channels[i];
                break;
            }
        }
    }
    // Can only run after the whole <dict> has been read. It also guarantees that life and
    // maxParticles are set before the division below.
    for (const KeySpec& spec : kKeys) {
        if (spec.required && !seen.count(spec.name))
            throw FormatError(std::string("missing key \"") + spec.name + "\"");
    }
    // Waits until the loop is over, as a start colour may be listed after the end colours. Each
    // channel falls back alone: with startColorRed 0.2 and only endColorGreen given, the end red
    // becomes 0.2.
    if (!endColorSet[0]) c.endColor.r = c.startColor.r;
    if (!endColorSet[1]) c.endColor.g = c.startColor.g;
    if (!endColorSet[2]) c.endColor.b = c.startColor.b;
    if (!endColorSet[3]) c.endColor.a = c.startColor.a;
    // With maxParticles 200 and life 2 the rate is 100 a second. The lower bound on life in the
    // table keeps the divisor above zero.
    if (!hasRate) c.emissionRate = static_cast<float>(c.maxParticles) / c.life;
    return c;
}

}  // namespace engine
