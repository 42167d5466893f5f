// FontFile: a TTF opened with FreeType and wrapped as a cairo font face, for drawing text from
// that exact file (no system font lookup, so output does not depend on the machine's fonts).
// cairo closes the FreeType face when it drops the font face; each FontFile has its own library,
// so two FontFiles may be used on two threads.
#pragma once

#include <cairo.h>
#include <filesystem>

namespace bw::art {

class FontFile {
public:
    FontFile() = default;
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    bool open(const std::filesystem::path& ttf);
    cairo_font_face_t* face() const { return m_face; }
    // Selects the face at `size` with unhinted metrics and grey anti-aliasing (stable output).
    void select(cairo_t* cr, double size) const;

private:
    cairo_font_face_t* m_face = nullptr;
};

} // namespace bw::art
