// Canvas: an owned cairo ARGB32 image surface with its drawing context. Sprites, sheet pages and
// backgrounds are all drawn on one; it can hand out its pixels and write itself as a PNG.
// Depends on cairo; knows nothing about sheets or what is drawn.
#pragma once

#include <cairo.h>
#include <cstdint>
#include <string>

namespace bw::art {

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;

    int width() const { return m_width; }
    int height() const { return m_height; }
    cairo_t* cr() const { return m_cr; }
    cairo_surface_t* surface() const { return m_surface; }

    // Premultiplied ARGB32 pixel (native-endian uint32), after flushing pending drawing.
    std::uint32_t pixel(int x, int y) const;
    std::uint32_t* rows() const;
    int stride() const;

    // Straight-alpha RGBA PNG (PngWriter). False with `error` filled on failure.
    bool writePng(const std::string& path, std::string* error) const;

private:
    void release();

    int m_width = 0;
    int m_height = 0;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
};

} // namespace bw::art
