// FontFile: FreeType-backed cairo font face (see FontFile.h).
#include "artkit/FontFile.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace bw::art {

namespace {

// Loads a TTF through a FreeType library of its own and ties both to a cairo font face, which runs
// closeFace when its last reference goes; cairo uses only the address of this key.
const cairo_user_data_key_t kFaceKey{};

void closeFace(void* data) {
    FT_Face face = static_cast<FT_Face>(data);
    // Must be read before FT_Done_Face, which frees the glyph slot. The library goes last because
    // the face belongs to it.
    FT_Library library = face->glyph ? face->glyph->library : nullptr;
    FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
}

} // namespace

FontFile::~FontFile() {
    if (m_face) cairo_font_face_destroy(m_face);
}

bool FontFile::open(const std::filesystem::path& ttf) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    if (FT_New_Face(library, ttf.string().c_str(), 0, &face) != 0) {
        FT_Done_FreeType(library);
        return false;
    }
    m_face = cairo_ft_font_face_create_for_ft_face(face, 0);
    cairo_font_face_set_user_data(m_face, &kFaceKey, face, closeFace);
    return true;
}

// Call after open() has succeeded. The context takes its own reference, so the face outlives this
// object while still selected.
void FontFile::select(cairo_t* cr, double size) const {
    cairo_set_font_face(cr, m_face);
    cairo_set_font_size(cr, size);
    cairo_font_options_t* opt = cairo_font_options_create();
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, opt);
    cairo_font_options_destroy(opt);
}

} // namespace bw::art
