#include "tools/assetc/FontFaces.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "tools/assetc/CompileError.h"
#include "tools/assetc/FileIo.h"

namespace assetc {

namespace {

// One FreeType library for the whole process. It is never released: cairo may drop its last
// reference to a face (and so call FT_Done_Face) after every FontFaces object is gone.
FT_Library freeType() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) throw CompileError("cannot start FreeType");
        return lib;
    }();
    return library;
}

cairo_user_data_key_t kFaceKey;

void doneFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

}  // namespace

FontFaces::FontFaces(std::filesystem::path dir) : m_dir(std::move(dir)) {}

FontFaces::~FontFaces() {
    for (auto& [name, face] : m_faces) cairo_font_face_destroy(face);
}

cairo_font_face_t* FontFaces::face(const std::string& fileName, const std::string& label) {
    if (auto it = m_faces.find(fileName); it != m_faces.end()) return it->second;
    if (!FileIo::isCleanRelative(fileName))
        throw CompileError(label + ": bad font file name \"" + fileName + "\"");
    std::filesystem::path path = m_dir / fileName;
    FT_Face ftFace = nullptr;
    if (FT_New_Face(freeType(), path.c_str(), 0, &ftFace) != 0) {
        throw CompileError(label + ": cannot load font " + path.string());
    }
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    if (cairo_font_face_set_user_data(face, &kFaceKey, ftFace, doneFace) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face);
        FT_Done_Face(ftFace);
        throw CompileError(label + ": cannot use font " + path.string());
    }
    m_faces[fileName] = face;
    return face;
}

}  // namespace assetc
