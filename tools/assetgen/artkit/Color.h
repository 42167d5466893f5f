// Color: one straight-alpha sRGB colour for the generator's drawings, with the few adjustments the
// art direction uses (one highlight, one shade, a darker outline, desaturated disabled looks).
// Depends on cairo only for setting a source; knows nothing about palettes or sprites.
#pragma once

#include <cairo.h>
#include <cstdint>

namespace bw::art {

struct Color {
    double r = 0.0, g = 0.0, b = 0.0, a = 1.0;

    static constexpr Color hex(std::uint32_t rgb, double alpha = 1.0) {
        return Color{((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
    }

    // Towards black by `amount` (0..1), keeping alpha.
    Color darker(double amount) const;
    // Towards white by `amount` (0..1), keeping alpha.
    Color lighter(double amount) const;
    Color withAlpha(double alpha) const { return Color{r, g, b, alpha}; }
    // Linear mix: t = 0 gives this colour, t = 1 gives `other`.
    Color mix(const Color& other, double t) const;
    // Grey of the same luminance, lightened a little: the disabled look of buttons.
    Color desaturated(double amount = 0.85) const;

    void setSource(cairo_t* cr) const { cairo_set_source_rgba(cr, r, g, b, a); }
    void addStop(cairo_pattern_t* pattern, double offset) const {
        cairo_pattern_add_color_stop_rgba(pattern, offset, r, g, b, a);
    }
};

} // namespace bw::art
