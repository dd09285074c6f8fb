#pragma once

#include <string>

#include <nlohmann/json.hpp>

typedef struct _cairo cairo_t;  // NOLINT(bugprone-reserved-identifier): cairo's name

namespace engine {
class JsonFields;
}  // namespace engine

namespace assetc {

class FontFaces;
// Draws the "shapes" of a picture recipe onto a cairo context: rectangles, rounded rectangles,
// circles and ellipses, polygons, lines, free paths, centred text and groups, each with its own
// transform, fill (solid or gradient), stroke and opacity. Coordinates are pixels from the top-left,
// y downwards; angles are degrees clockwise. assets/README.md documents the fields.
class ShapePainter {
public:
    ShapePainter(cairo_t* cr, FontFaces& fonts);

    // Throws CompileError naming the shape (`where` + "shape N").
    void paintList(const nlohmann::json& shapes, const std::string& where);
    // Sets the context's source from a colour or a gradient object.
    void setSource(const nlohmann::json& paint, const std::string& label);

private:
    void paintShape(const nlohmann::json& shape, const std::string& where);
    void buildPath(engine::JsonFields& in, const std::string& type);
    void buildCommands(const nlohmann::json& commands, const std::string& label);
    void drawText(engine::JsonFields& in);
    void fillAndStroke(engine::JsonFields& in, bool allowFill);

    cairo_t* m_cr;
    FontFaces& m_fonts;
};

}  // namespace assetc
