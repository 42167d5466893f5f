// Canvas: owned cairo surface (see Canvas.h).
#include "artkit/Canvas.h"

#include "artkit/PngWriter.h"

#include <utility>

namespace bw::art {

// Owns a cairo surface and its context as a pair, hands both over on a move, and flushes drawing
// before giving out pixels.
Canvas::Canvas(int width, int height) : m_width(width), m_height(height) {
    m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    m_cr = cairo_create(m_surface);
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_GOOD);
}

Canvas::~Canvas() { release(); }

Canvas::Canvas(Canvas&& other) noexcept
    : m_width(other.m_width), m_height(other.m_height), m_surface(other.m_surface), m_cr(other.m_cr) {
    // Emptied so that the other canvas's destructor does not destroy the handles taken over here.
    other.m_surface = nullptr;
    other.m_cr = nullptr;
}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
    if (this != &other) {
        release();
        m_width = other.m_width;
        m_height = other.m_height;
        m_surface = std::exchange(other.m_surface, nullptr);
        m_cr = std::exchange(other.m_cr, nullptr);
    }
    return *this;
}

// Skips null handles, so it also works on a moved-from canvas.
void Canvas::release() {
    if (m_cr) cairo_destroy(m_cr);
    if (m_surface) cairo_surface_destroy(m_surface);
    m_cr = nullptr;
    m_surface = nullptr;
}

// The pointer stays owned by the surface and ends with it.
std::uint32_t* Canvas::rows() const {
    cairo_surface_flush(m_surface);
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(m_surface));
}

// Counted in pixels, not bytes, to match the uint32 pointer from rows().
int Canvas::stride() const { return cairo_image_surface_get_stride(m_surface) / 4; }

// Outside the canvas this reads as 0, fully transparent. Loops over many pixels should take rows()
// once instead.
std::uint32_t Canvas::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    return rows()[y * stride() + x];
}

bool Canvas::writePng(const std::string& path, std::string* error) const {
    return PngWriter::write(m_surface, path, error);
}

} // namespace bw::art
