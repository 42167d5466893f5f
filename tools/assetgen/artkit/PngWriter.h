// PngWriter: writes an ARGB32 (premultiplied) cairo surface as an 8-bit RGBA PNG with straight
// alpha, always with an alpha channel (cairo's own writer drops it for opaque pictures), through
// libpng with adaptive filtering and zlib level 6. No time or text chunks: same pixels, same bytes.
#pragma once

#include <cairo.h>
#include <string>

namespace bw::art {

class PngWriter {
public:
    static bool write(cairo_surface_t* surface, const std::string& path, std::string* error);
};

} // namespace bw::art
