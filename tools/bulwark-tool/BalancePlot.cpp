/*
 * Draws two line charts side by side on one white image with cairo and saves it as a PNG. write()
 * picks the scale of each chart, has panel() draw it, adds the colour key along the bottom and
 * then stores the file. Both functions share one cairo context, so the font face chosen in write()
 * carries over into the panels.
 */
#include "BalancePlot.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kWidth = 420, kHeight = 184;
constexpr double kColours[3][3] = {{0.20, 0.60, 0.25}, {0.85, 0.60, 0.10}, {0.80, 0.15, 0.15}};

void panel(cairo_t* cr, double x0, double width, const char* title, const BalancePlot::Series& s, double top) {
    const double y0 = 22, height = kHeight - 62;
    // The longest series sets the horizontal scale, so a difficulty that ended early stops short
    // of the right edge.
    size_t rounds = 1;
    for (const auto& v : s) rounds = std::max(rounds, v.size());
    // The scale divides every value below, so zero or less is replaced by 1.
    if (top <= 0) top = 1;
    cairo_set_source_rgb(cr, 0.35, 0.35, 0.35);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, x0 + 0.5, y0 + 0.5, width, height);
    cairo_stroke(cr);
    cairo_set_font_size(cr, 11);
    cairo_move_to(cr, x0, 14);
    cairo_show_text(cr, title);
    char label[32];
    std::snprintf(label, sizeof label, "%.0f", top);
    cairo_move_to(cr, x0 + width - 40, 14);
    cairo_show_text(cr, label);
    std::snprintf(label, sizeof label, "round 1..%zu", rounds);
    cairo_move_to(cr, x0, kHeight - 24);
    cairo_show_text(cr, label);
    cairo_set_line_width(cr, 2);
    for (int d = 0; d < 3; ++d) {
        const auto& v = s[static_cast<size_t>(d)];
        if (v.empty()) continue;
        cairo_set_source_rgb(cr, kColours[d][0], kColours[d][1], kColours[d][2]);
        for (size_t i = 0; i < v.size(); ++i) {
            // With 5 rounds and a width of 190 the points lie 47.5 apart; a single round would
            // divide by zero, so it goes in the middle.
            const double x = x0 + (rounds > 1 ? width * static_cast<double>(i) / static_cast<double>(rounds - 1) : width / 2);
            // Image y grows downwards, hence the subtraction: half of top gives 22 + 122 - 61 =
            // 83. Clamping keeps larger values on the frame's upper edge.
            const double y = y0 + height - height * std::clamp(v[i] / top, 0.0, 1.0);
            if (i == 0) cairo_move_to(cr, x, y);
            else cairo_line_to(cr, x, y);
        }
        cairo_stroke(cr);
    }
}

} // namespace

bool BalancePlot::write(const std::string& path, int level, const Series& escapes, int escapesAllowed, const Series& gold) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    // Starting at 1 keeps the gold scale above zero when no gold was recorded.
    double mostGold = 1;
    for (const auto& v : gold)
        for (double g : v) mostGold = std::max(mostGold, g);
    char title[64];
    std::snprintf(title, sizeof title, "L%d escapes (of %d)", level, escapesAllowed);
    panel(cr, 8, 190, title, escapes, escapesAllowed);
    panel(cr, 222, 190, "gold", gold, mostGold);
    // The key: casual, tough, heroic.
    const char* names[3] = {"casual", "tough", "heroic"};
    cairo_set_font_size(cr, 10);
    for (int d = 0; d < 3; ++d) {
        cairo_set_source_rgb(cr, kColours[d][0], kColours[d][1], kColours[d][2]);
        cairo_move_to(cr, 8 + 55 * d, kHeight - 6);
        cairo_show_text(cr, names[d]);
    }
    // The surface holds its own reference, so it outlives the context and can still be written.
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}
