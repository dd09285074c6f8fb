/*
 * Draws PNG pictures from JSON recipes with cairo. compile() makes one picture, or expands a
 * "series" by filling placeholders into a copy of the recipe for each number. Each resulting
 * recipe goes to draw(), which paints it on an image surface and returns the encoded bytes. The
 * font faces in m_fonts are shared by all pictures of one compiler.
 */
#include "tools/assetc/PictureCompiler.h"

#include <set>

#include <cairo.h>

#include "tools/assetc/CompileError.h"
#include "engine/format/JsonFields.h"
#include "tools/assetc/ShapePainter.h"

namespace assetc {

using engine::JsonFields;
using nlohmann::json;

namespace {

// At this limit on both sides the four-byte pixels take 8192 x 8192 x 4 bytes, or 256 MiB.
constexpr int kMaxSide = 8192;
constexpr int kMaxSeries = 1000;

// The placeholder values for one picture of a series. The colour stays JSON because it may be an
// array; colour and label are empty when the series has no such list.
struct SeriesValues {
    std::string n;
    std::optional<json> color;
    std::optional<std::string> label;
};

// The search resumes after the inserted value, so a value that contains the token is not expanded
// again and the loop ends.
void replaceAll(std::string& text, const std::string& token, const std::string& value) {
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size())) {
        text.replace(at, token.size(), value);
    }
}

// A missing list is an error only where its placeholder is used. The order shows in the result:
// "{color}" inside a label is still replaced, but "{n}" inside a label stays as text.
std::string substituteText(std::string text, const SeriesValues& values) {
    replaceAll(text, "{n}", values.n);
    if (text.find("{label}") != std::string::npos) {
        if (!values.label) throw CompileError("series: \"{label}\" is used but the series has no \"labels\"");
        replaceAll(text, "{label}", *values.label);
    }
    if (text.find("{color}") != std::string::npos) {
        if (!values.color) throw CompileError("series: \"{color}\" is used but the series has no \"colors\"");
        if (!values.color->is_string()) {
            throw CompileError("series: \"{color}\" inside a longer string needs colours written as strings");
        }
        replaceAll(text, "{color}", values.color->get<std::string>());
    }
    return text;
}

// A string that is exactly "{color}" takes the colour value itself (so [r, g, b] colours work too);
// elsewhere the placeholders are replaced inside strings.
json substitute(const json& value, const SeriesValues& values) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text == "{color}") {
            if (!values.color)
                throw CompileError("series: \"{color}\" is used but the series has no \"colors\"");
            return *values.color;
        }
        return substituteText(text, values);
    }
    if (value.is_array()) {
        json out = json::array();
        for (const json& item : value) out.push_back(substitute(item, values));
        return out;
    }
    if (value.is_object()) {
        json out = json::object();
        // Placeholders are filled in values only; the keys are kept as written.
        for (auto it = value.begin(); it != value.end(); ++it) out[it.key()] = substitute(it.value(), values);
        return out;
    }
    return value;
}

// Cairo calls this repeatedly with pieces of the PNG; closure is the Bytes that collects them.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<Bytes*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

void checkOutputName(const std::string& name, const std::string& label) {
    if (!FileIo::isCleanRelative(name) || name.size() < 5 || name.compare(name.size() - 4, 4, ".png") != 0) {
        throw CompileError(label + " must be an asset path ending in .png, not \"" + name + "\"");
    }
}

}  // namespace

PictureCompiler::PictureCompiler(std::filesystem::path fontsDir) : m_fonts(std::move(fontsDir)) {}

std::vector<PictureOutput> PictureCompiler::compile(const json& recipe, const std::string& defaultName) {
    if (!recipe.is_object()) throw CompileError("a picture recipe must be an object");
    std::vector<PictureOutput> outputs;
    auto seriesIt = recipe.find("series");
    if (seriesIt == recipe.end()) {
        // This reader only supplies the name. Unknown fields are left to the reader in draw(),
        // which sees the same recipe.
        JsonFields top(recipe, "");
        std::string name = top.string("name", defaultName);
        checkOutputName(name, "\"name\"");
        outputs.push_back({name, draw(recipe, "")});
        return outputs;
    }

    JsonFields series(*seriesIt, "series");
    // With these bounds to - from + 1 is at most 2000001, so the count cannot overflow an int.
    int from = series.integer("from", 0, -1000000, 1000000);
    int to = series.requireInteger("to", -1000000, 1000000);
    if (to < from)
        series.fail("\"to\" " + std::to_string(to) + " is before \"from\" " + std::to_string(from));
    int count = to - from + 1;
    if (count > kMaxSeries) series.fail("more than " + std::to_string(kMaxSeries) + " pictures");
    std::string nameTemplate = series.requireString("name");
    if (nameTemplate.find("{n}") == std::string::npos) series.fail("\"name\" must contain {n}");
    int pad = series.integer("pad", 0, 0, 9);
    std::vector<json> colors;
    if (const json* list = series.get("colors")) {
        JsonFields::toArray(*list, series.label("colors"));
        // With an empty list refused, an empty vector below can only mean that the series has no
        // colours.
        if (list->empty()) series.fail("\"colors\" must not be empty");
        colors.assign(list->begin(), list->end());
    }
    std::vector<std::string> labels;
    if (const json* list = series.get("labels")) {
        JsonFields::toArray(*list, series.label("labels"));
        // Labels must match the pictures one to one, unlike colours, which repeat.
        if (static_cast<int>(list->size()) != count) {
            series.fail("\"labels\" has " + std::to_string(list->size()) + " entries for " +
                        std::to_string(count) + " pictures");
        }
        for (const json& label : *list) labels.push_back(JsonFields::toString(label, series.label("labels")));
    }
    series.finish();
    if (recipe.contains("name")) throw CompileError("\"name\": a series names its pictures in \"series\"");

    json base = recipe;
    // Otherwise the series' own templates would be substituted too, and draw() would meet a field
    // it does not read.
    base.erase("series");
    std::set<std::string> names;
    for (int n = from; n <= to; ++n) {
        size_t index = static_cast<size_t>(n - from);
        SeriesValues values;
        // The sign is set aside so that padding counts digits only: -3 with a pad of 2 becomes
        // "3", "03", then "-03".
        values.n = std::to_string(n < 0 ? -n : n);
        if (static_cast<int>(values.n.size()) < pad)
            values.n.insert(0, static_cast<size_t>(pad) - values.n.size(), '0');
        if (n < 0) values.n.insert(0, "-");
        // Colours cycle: with three of them, the fifth picture (index 4) takes colour 1.
        if (!colors.empty()) values.color = colors[index % colors.size()];
        if (!labels.empty()) values.label = labels[index];
        std::string name = substituteText(nameTemplate, values);
        checkOutputName(name, "series: \"name\"");
        // Names can collide although each contains its number: with "{n}{label}.png", 1 with label
        // "10" and 11 with label "0" both give "110.png".
        if (!names.insert(name).second) throw CompileError("series: \"" + name + "\" is made twice");
        outputs.push_back({name, draw(substitute(base, values), "picture \"" + name + "\"")});
    }
    return outputs;
}

Bytes PictureCompiler::draw(const json& recipe, const std::string& context) {
    JsonFields in(recipe, context);
    // Marks the name as read so that finish() accepts it; compile() has already used its value.
    in.get("name");
    const json& size = in.require("size");
    if (!size.is_array() || size.size() != 2) in.fail("\"size\" must be [width, height]");
    int width = static_cast<int>(JsonFields::toInteger(size[0], in.label("size") + " width", 1, kMaxSide));
    int height = static_cast<int>(JsonFields::toInteger(size[1], in.label("size") + " height", 1, kMaxSide));
    bool antialias = in.boolean("antialias", true);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    Bytes png;
    // The cairo handles have no destructors, so the handler releases them on a throw. The painter
    // lives inside the block and is gone before its context is destroyed.
    try {
        ShapePainter painter(cr, m_fonts);
        // Painted first so that the shapes lie on top. Without a background the surface keeps its
        // initial full transparency.
        if (const json* background = in.get("background")) {
            painter.setSource(*background, in.label("background"));
            cairo_paint(cr);
        }
        if (const json* shapes = in.get("shapes"))
            painter.paintList(*shapes, context.empty() ? "" : context + ": ");
        // Comes after the last optional field, or valid fields would count as unknown.
        in.finish();
        cairo_surface_flush(surface);
        // A cairo context keeps its first error and ignores later drawing, so one check here
        // covers all the painting.
        if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
            in.fail(std::string("drawing failed: ") + cairo_status_to_string(cairo_status(cr)));
        }
        if (cairo_surface_write_to_png_stream(surface, appendBytes, &png) != CAIRO_STATUS_SUCCESS) {
            throw CompileError("cannot encode the PNG");
        }
    } catch (...) {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        throw;
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return png;
}

// Reads the size from the header without decoding the picture. The signature takes 8 bytes and the
// first chunk's length 4, so its type is at 12, the width at 16 and the height at 20, which is why
// 24 bytes are needed.
std::optional<std::pair<int, int>> PictureCompiler::pngSize(const Bytes& bytes) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24 || !std::equal(kSignature, kSignature + 8, bytes.begin())) return std::nullopt;
    if (!std::equal(bytes.begin() + 12, bytes.begin() + 16, "IHDR")) return std::nullopt;
    // PNG stores numbers with the high byte first: 0, 0, 1, 0 is 256.
    auto be32 = [&](size_t at) {
        return static_cast<int>((uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) |
                                (uint32_t(bytes[at + 2]) << 8) | uint32_t(bytes[at + 3]));
    };
    return std::make_pair(be32(16), be32(20));
}

}  // namespace assetc
