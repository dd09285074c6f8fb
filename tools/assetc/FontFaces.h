#pragma once

#include <filesystem>
#include <map>
#include <string>

typedef struct _cairo_font_face cairo_font_face_t;  // NOLINT(bugprone-reserved-identifier): cairo's name

namespace assetc {

// Font faces loaded from the font files of one folder, for drawing text into pictures. The faces
// belong to this object; cairo may keep its own references a little longer.
class FontFaces {
public:
    explicit FontFaces(std::filesystem::path dir);
    ~FontFaces();
    FontFaces(const FontFaces&) = delete;
    FontFaces& operator=(const FontFaces&) = delete;

    const std::filesystem::path& dir() const { return m_dir; }
    // The face of `fileName` inside the folder; throws CompileError (prefixed with `label`) when the
    // file is missing or not a font.
    cairo_font_face_t* face(const std::string& fileName, const std::string& label);

private:
    std::filesystem::path m_dir;
    std::map<std::string, cairo_font_face_t*> m_faces;
};

}  // namespace assetc
