/*
 * Turns a JSON list of shapes into cairo drawing calls. paintList() labels each entry and hands it
 * to paintShape(), which sets the shape's transform and opacity and then recurses for a group,
 * draws text, or lets buildPath() leave a path on the context for fillAndStroke() to paint. The
 * context carries the state between these steps (current path, source, transform), so their order
 * matters. Fields are checked as they are read, so a bad shape throws when earlier ones are
 * already drawn.
 */
#include "tools/assetc/ShapePainter.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>

#include "engine/format/ColorValue.h"
#include "tools/assetc/CompileError.h"
#include "tools/assetc/FontFaces.h"
#include "engine/format/JsonFields.h"

namespace assetc {

using engine::ColorValue;
using engine::JsonFields;
using nlohmann::json;

namespace {

constexpr double kPi = 3.14159265358979323846;

double radians(double degrees) { return degrees * kPi / 180.0; }

std::array<double, 2> point(const json& value, const std::string& label) {
    return JsonFields::toVec2(value, label);
}

// Demands exactly `count` entries, so callers can index the result without further checks. `form`
// is only the wording of the expected layout in the message.
std::vector<double> numbers(const json& value, size_t count, const std::string& label,
                            const std::string& form) {
    if (!value.is_array() || value.size() != count) {
        throw CompileError(label + " must be " + form + ", not " + JsonFields::brief(value));
    }
    std::vector<double> out;
    for (size_t i = 0; i < count; ++i) out.push_back(JsonFields::toNumber(value[i], label));
    return out;
}

// Offsets run from 0 to 1 in rising order. Two equal offsets are accepted and give a hard edge:
// red at 0 and 0.5, then blue at 0.5 and 1, paints two flat halves.
void addStops(cairo_pattern_t* pattern, const json& stops, const std::string& label) {
    JsonFields::toArray(stops, label);
    if (stops.size() < 2) throw CompileError(label + " needs at least two stops");
    double previous = 0;
    for (size_t i = 0; i < stops.size(); ++i) {
        std::string stopLabel = label + " stop " + std::to_string(i + 1);
        const json& stop = stops[i];
        if (!stop.is_array() || stop.size() != 2) {
            throw CompileError(stopLabel + " must be [offset, colour], not " + JsonFields::brief(stop));
        }
        double offset = JsonFields::toNumber(stop[0], stopLabel + " offset", 0, 1);
        if (offset < previous) throw CompileError(stopLabel + " offset must not go backwards");
        previous = offset;
        std::array<int, 4> c = ColorValue::parse(stop[1], stopLabel + " colour", true);
        cairo_pattern_add_color_stop_rgba(pattern, offset, c[0] / 255.0, c[1] / 255.0, c[2] / 255.0,
                                          c[3] / 255.0);
    }
}

}  // namespace

// Neither argument is owned: the context and the fonts must outlive the painter.
ShapePainter::ShapePainter(cairo_t* cr, FontFaces& fonts) : m_cr(cr), m_fonts(fonts) {}

// Names grow with nesting because a group passes its own name plus " > " as `where`, giving for
// example "shape 2 (group) > shape 1 (rect)".
void ShapePainter::paintList(const json& shapes, const std::string& where) {
    JsonFields::toArray(shapes, where.empty() ? "\"shapes\"" : where + "\"shapes\"");
    for (size_t i = 0; i < shapes.size(); ++i) {
        std::string name = where + "shape " + std::to_string(i + 1);
        // The type is only peeked at here to improve the label. An entry without a usable one
        // still goes to paintShape(), which does the real check.
        if (shapes[i].is_object() && shapes[i].contains("type") && shapes[i]["type"].is_string()) {
            name += " (" + shapes[i]["type"].get<std::string>() + ")";
        }
        paintShape(shapes[i], name);
    }
}

// A gradient's coordinates are taken in the transform that is current when this is called, so a
// gradient moves, turns and scales with its shape. If both "linear" and "radial" are given,
// "linear" is used.
void ShapePainter::setSource(const json& paint, const std::string& label) {
    if (!paint.is_object()) {
        std::array<int, 4> c = ColorValue::parse(paint, label, true);
        cairo_set_source_rgba(m_cr, c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, c[3] / 255.0);
        return;
    }
    JsonFields in(paint, label);
    cairo_pattern_t* pattern = nullptr;
    if (const json* linear = in.get("linear")) {
        std::vector<double> v = numbers(*linear, 4, in.label("linear"), "[x0, y0, x1, y1]");
        pattern = cairo_pattern_create_linear(v[0], v[1], v[2], v[3]);
    } else if (const json* radial = in.get("radial")) {
        std::vector<double> v = numbers(*radial, 6, in.label("radial"), "[cx0, cy0, r0, cx1, cy1, r1]");
        if (v[2] < 0 || v[5] < 0) in.fail("\"radial\" radii must not be negative");
        pattern = cairo_pattern_create_radial(v[0], v[1], v[2], v[3], v[4], v[5]);
    } else {
        in.fail("a gradient needs \"linear\" or \"radial\"");
    }
    // The pattern is a plain C reference that no destructor releases, so an error in the stops has
    // to free it before passing on.
    try {
        addStops(pattern, in.require("stops"), in.label("stops"));
        in.finish();
    } catch (...) {
        cairo_pattern_destroy(pattern);
        throw;
    }
    cairo_set_source(m_cr, pattern);
    // cairo_set_source() took its own reference, so this drops only ours and the pattern stays
    // alive as the source.
    cairo_pattern_destroy(pattern);
}

void ShapePainter::paintShape(const json& shape, const std::string& where) {
    JsonFields in(shape, where);
    std::string type = in.requireString("type");
    static const std::vector<std::string> kTypes{"rect", "roundrect", "circle", "ellipse", "polygon",
                                                 "line", "path",      "text",   "group"};
    if (std::find(kTypes.begin(), kTypes.end(), type) == kTypes.end()) {
        in.fail("unknown shape type \"" + type +
                "\" (rect, roundrect, circle, ellipse, polygon, line, path, text, group)");
    }
    // Keeps the transform, source, line style and fill rule of this shape from leaking into the
    // next one. The current path is not part of what cairo saves, which is why the drawing methods
    // clear it themselves.
    cairo_save(m_cr);
    try {
        std::array<double, 2> translate = in.vec2("translate", {0, 0});
        double rotate = in.number("rotate", 0);
        std::array<double, 2> scale{1, 1};
        if (const json* s = in.get("scale")) {
            // A single number scales both axes alike. Negative values are allowed and mirror the
            // shape.
            if (s->is_number()) {
                scale = {s->get<double>(), s->get<double>()};
            } else {
                scale = JsonFields::toVec2(*s, in.label("scale"));
            }
            // A zero factor would make the matrix impossible to invert, which puts the cairo
            // context into an error state.
            if (scale[0] == 0 || scale[1] == 0) in.fail("\"scale\" must not be 0");
        }
        // Points are scaled first, then rotated, then moved, the reverse of the call order. With
        // scale 2, rotate 90 and translate [100, 50], the point (10, 0) becomes (20, 0), then (0,
        // 20), then (100, 70).
        cairo_translate(m_cr, translate[0], translate[1]);
        cairo_rotate(m_cr, radians(rotate));
        cairo_scale(m_cr, scale[0], scale[1]);
        double opacity = in.number("opacity", 1, 0, 1);
        // A translucent shape is drawn at full strength into a temporary group and blended once at
        // the end. Otherwise the fill would show through the stroke, and overlapping children of a
        // group through each other. Nested opacities multiply: 0.5 inside 0.5 gives 0.25.
        if (opacity < 1) cairo_push_group(m_cr);

        if (type == "group") {
            // The children are drawn under this shape's transform, so their coordinates are
            // relative to the group.
            paintList(in.requireArray("shapes"), where + " > ");
        } else if (type == "text") {
            drawText(in);
        } else {
            buildPath(in, type);
            fillAndStroke(in, type != "line");
        }
        // Has to follow the drawing, because the drawing methods are what read the remaining
        // fields.
        in.finish();
        if (opacity < 1) {
            cairo_pop_group_to_source(m_cr);
            cairo_paint_with_alpha(m_cr, opacity);
        }
    } catch (...) {
        cairo_restore(m_cr);
        throw;
    }
    cairo_restore(m_cr);
}

// Leaves the outline as the context's current path and paints nothing. It starts from an empty
// path, so nothing drawn before can join the shape.
void ShapePainter::buildPath(JsonFields& in, const std::string& type) {
    cairo_new_path(m_cr);
    if (type == "rect" || type == "roundrect") {
        std::vector<double> r = numbers(in.require("rect"), 4, in.label("rect"), "[x, y, width, height]");
        if (r[2] < 0 || r[3] < 0) in.fail("\"rect\" width and height must not be negative");
        if (type == "rect") {
            cairo_rectangle(m_cr, r[0], r[1], r[2], r[3]);
            return;
        }
        // Limits the radius to half the shorter side so that opposite corners cannot overlap: a
        // 100 by 40 rectangle with radius 30 gets 20, which makes its ends half circles.
        double radius = std::min(in.requireNumber("radius", 0), std::min(r[2], r[3]) / 2);
        double x = r[0], y = r[1], w = r[2], h = r[3];
        cairo_new_sub_path(m_cr);
        // Four quarter circles, clockwise from the top right corner. cairo_arc() joins the current
        // point to the start of the arc with a straight line, which supplies three of the sides;
        // closing the path adds the top one.
        cairo_arc(m_cr, x + w - radius, y + radius, radius, radians(-90), 0);
        cairo_arc(m_cr, x + w - radius, y + h - radius, radius, 0, radians(90));
        cairo_arc(m_cr, x + radius, y + h - radius, radius, radians(90), radians(180));
        cairo_arc(m_cr, x + radius, y + radius, radius, radians(180), radians(270));
        cairo_close_path(m_cr);
    } else if (type == "circle" || type == "ellipse") {
        std::array<double, 2> c = JsonFields::toVec2(in.require("center"), in.label("center"));
        std::array<double, 2> r{0, 0};
        const json& radius = in.require("radius");
        // A circle takes one number only; an ellipse takes either one number or a pair.
        if (radius.is_number() || type == "circle") {
            double v = JsonFields::toNumber(radius, in.label("radius"), 0);
            r = {v, v};
        } else {
            r = JsonFields::toVec2(radius, in.label("radius"));
            if (r[0] < 0 || r[1] < 0) in.fail("\"radius\" must not be negative");
        }
        // Scaling by 0 below would break the context. Leaving the path empty makes the later fill
        // and stroke paint nothing, while their fields are still read.
        if (r[0] == 0 || r[1] == 0) return;
        // Draws a unit circle through a stretched transform: center [50, 40] with radius [30, 20]
        // reaches x = 80 and y = 60. The path survives the restore, and restoring before the
        // stroke keeps the line width even all round.
        cairo_save(m_cr);
        cairo_translate(m_cr, c[0], c[1]);
        cairo_scale(m_cr, r[0], r[1]);
        cairo_new_sub_path(m_cr);
        cairo_arc(m_cr, 0, 0, 1, 0, 2 * kPi);
        cairo_close_path(m_cr);
        cairo_restore(m_cr);
    } else if (type == "polygon" || type == "line") {
        const json& points = in.requireArray("points");
        size_t minimum = type == "polygon" ? 3 : 2;
        if (points.size() < minimum) {
            in.fail("\"points\" needs at least " + std::to_string(minimum) + " points");
        }
        for (size_t i = 0; i < points.size(); ++i) {
            std::array<double, 2> p =
                point(points[i], in.label("points") + " point " + std::to_string(i + 1));
            if (i == 0) {
                cairo_move_to(m_cr, p[0], p[1]);
            } else {
                cairo_line_to(m_cr, p[0], p[1]);
            }
        }
        // The closing edge is added here, so the recipe need not repeat the first point. A line
        // stays open and gets caps at its ends.
        if (type == "polygon") cairo_close_path(m_cr);
    } else {
        buildCommands(in.requireArray("commands"), in.label("commands"));
    }
}

// Appends the commands to the current path in order. An empty list is accepted and leaves nothing
// to paint.
void ShapePainter::buildCommands(const json& commands, const std::string& label) {
    for (size_t i = 0; i < commands.size(); ++i) {
        std::string where = label + " command " + std::to_string(i + 1);
        const json& command = commands[i];
        if (!command.is_array() || command.empty() || !command[0].is_string()) {
            throw CompileError(where + " must be [\"name\", numbers...], not " + JsonFields::brief(command));
        }
        std::string name = command[0].get<std::string>();
        std::vector<double> v;
        for (size_t k = 1; k < command.size(); ++k) v.push_back(JsonFields::toNumber(command[k], where));
        // Must run before a branch reads `v`, as it is the only check that the indices exist:
        // ["lineTo", 5] stops here.
        auto need = [&](size_t count, const char* form) {
            if (v.size() != count) throw CompileError(where + ": " + name + " takes " + form);
        };
        // Without a current point, cairo would quietly treat lineTo as a moveTo and lose the
        // segment, so that is made an error. An arc also sets a point, so a lineTo may follow it
        // without a moveTo.
        bool hasPoint = cairo_has_current_point(m_cr);
        if (name == "moveTo") {
            need(2, "x, y");
            cairo_move_to(m_cr, v[0], v[1]);
        } else if (name == "lineTo") {
            need(2, "x, y");
            if (!hasPoint) throw CompileError(where + ": lineTo needs a moveTo first");
            cairo_line_to(m_cr, v[0], v[1]);
        } else if (name == "curveTo") {
            need(6, "x1, y1, x2, y2, x, y");
            if (!hasPoint) throw CompileError(where + ": curveTo needs a moveTo first");
            cairo_curve_to(m_cr, v[0], v[1], v[2], v[3], v[4], v[5]);
        } else if (name == "quadTo") {
            need(4, "x1, y1, x, y");
            if (!hasPoint) throw CompileError(where + ": quadTo needs a moveTo first");
            double x0 = 0, y0 = 0;
            cairo_get_current_point(m_cr, &x0, &y0);
            // Cairo has only cubic curves, so each cubic control point is placed two thirds of the
            // way from an end to the quadratic one. From (0, 0) through (30, 60) to (60, 0), they
            // are (20, 40) and (40, 40).
            cairo_curve_to(m_cr, x0 + 2.0 / 3.0 * (v[0] - x0), y0 + 2.0 / 3.0 * (v[1] - y0),
                           v[2] + 2.0 / 3.0 * (v[0] - v[2]), v[3] + 2.0 / 3.0 * (v[1] - v[3]), v[2], v[3]);
        } else if (name == "arc" || name == "arcNegative") {
            need(5, "cx, cy, radius, startDegrees, endDegrees");
            if (v[2] < 0) throw CompileError(where + ": the radius must not be negative");
            // The two differ in direction: from 0 to 90 degrees, "arc" sweeps 90 degrees clockwise
            // and "arcNegative" sweeps 270 the other way. Either one first draws a line from the
            // current point, if there is one.
            if (name == "arc") {
                cairo_arc(m_cr, v[0], v[1], v[2], radians(v[3]), radians(v[4]));
            } else {
                cairo_arc_negative(m_cr, v[0], v[1], v[2], radians(v[3]), radians(v[4]));
            }
        } else if (name == "close") {
            need(0, "no numbers");
            cairo_close_path(m_cr);
        } else {
            throw CompileError(where + ": unknown command \"" + name +
                               "\" (moveTo, lineTo, curveTo, quadTo, arc, arcNegative, close)");
        }
    }
}

// Paints the path left by buildPath(). The fill goes first and the stroke over it, so the inner
// half of the line covers the edge of the fill: a width of 4 hides 2 units.
void ShapePainter::fillAndStroke(JsonFields& in, bool allowFill) {
    const json* fill = in.get("fill");
    const json* stroke = in.get("stroke");
    if (fill && !allowFill) in.fail("a line has no \"fill\"; give it a \"stroke\"");
    if (!fill && !stroke) in.fail(allowFill ? "needs a \"fill\" or a \"stroke\"" : "needs a \"stroke\"");
    std::string rule = in.string("fillRule", "winding");
    if (rule != "winding" && rule != "evenOdd") in.fail("\"fillRule\" must be \"winding\" or \"evenOdd\"");
    // Matters where outlines overlap: a circle inside another one in the same direction is filled
    // by "winding" but left as a hole by "evenOdd".
    cairo_set_fill_rule(m_cr, rule == "winding" ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    if (fill) {
        setSource(*fill, in.label("fill"));
        cairo_fill_preserve(m_cr);
    }
    if (stroke) {
        JsonFields s(*stroke, in.label("stroke"));
        setSource(s.require("color"), s.label("color"));
        cairo_set_line_width(m_cr, s.number("width", 1, 0));
        std::string join = s.string("join", "round");
        if (join == "round") {
            cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
        } else if (join == "miter") {
            cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_MITER);
        } else if (join == "bevel") {
            cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_BEVEL);
        } else {
            s.fail("\"join\" must be \"round\", \"miter\" or \"bevel\"");
        }
        std::string cap = s.string("cap", "round");
        if (cap == "round") {
            cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
        } else if (cap == "butt") {
            cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_BUTT);
        } else if (cap == "square") {
            cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_SQUARE);
        } else {
            s.fail("\"cap\" must be \"round\", \"butt\" or \"square\"");
        }
        if (const json* dash = s.get("dash")) {
            JsonFields::toArray(*dash, s.label("dash"));
            std::vector<double> lengths;
            for (const json& d : *dash) lengths.push_back(JsonFields::toNumber(d, s.label("dash"), 0));
            if (lengths.empty()) s.fail("\"dash\" needs at least one length");
            // The lengths alternate between drawn and skipped: [6, 3] draws 6 and skips 3, and a
            // single [5] uses 5 for both.
            cairo_set_dash(m_cr, lengths.data(), static_cast<int>(lengths.size()), 0);
        }
        s.finish();
        cairo_stroke_preserve(m_cr);
    }
    // The preserving calls kept the path, and the caller's cairo_restore() would not remove it.
    cairo_new_path(m_cr);
}

// Text becomes a path so that it can be outlined as well as filled. Face, size and font options
// must be set before the text is measured, or the measurements would not match the letters drawn.
void ShapePainter::drawText(JsonFields& in) {
    std::string text = in.requireString("text");
    std::array<double, 2> at = in.vec2("at", {0, 0});
    double size = in.number("size", 24, 1, 2000);
    bool bold = in.boolean("bold", false);
    // "bold" only chooses the default file; it has no effect when "font" is given.
    std::string font = in.string("font", bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf");
    cairo_set_font_face(m_cr, m_fonts.face(font, in.label("font")));
    cairo_set_font_size(m_cr, size);
    // Fixed options so the output does not depend on the machine's font configuration.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(m_cr, options);
    cairo_font_options_destroy(options);

    cairo_text_extents_t extents{};
    cairo_text_extents(m_cr, text.c_str(), &extents);
    cairo_new_path(m_cr);
    // Puts the centre of the inked box, not of the baseline, at `at`. With x_bearing 2, width 40,
    // y_bearing -18 and height 18, centring on (100, 50) starts the text at (78, 59), so the ink
    // covers 80 to 120 and 41 to 59. Words with and without descenders therefore get different
    // baselines for the same `at`.
    cairo_move_to(m_cr, at[0] - (extents.x_bearing + extents.width / 2),
                  at[1] - (extents.y_bearing + extents.height / 2));
    cairo_text_path(m_cr, text.c_str());

    const json* fill = in.get("fill");
    const json* stroke = in.get("stroke");
    // The outline goes under the letters so that it does not eat into them.
    if (stroke) {
        JsonFields s(*stroke, in.label("stroke"));
        setSource(s.require("color"), s.label("color"));
        cairo_set_line_width(m_cr, s.number("width", 1, 0));
        cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
        s.finish();
        cairo_stroke_preserve(m_cr);
    }
    if (fill) {
        setSource(*fill, in.label("fill"));
    } else {
        // Set explicitly because the source may still be the stroke's colour; outlined text
        // without a "fill" is black inside.
        cairo_set_source_rgb(m_cr, 0, 0, 0);
    }
    cairo_fill(m_cr);
}

}  // namespace assetc
