// Painter: the shared drawing style (see Painter.h).
#include "artkit/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace bw::art {

namespace {

// Two passes of a box blur on an A8 surface approximate a gaussian; cheap at sprite sizes.
void blurAlpha(cairo_surface_t* surface, int radius) {
    // A radius that rounds to 0 leaves the mask sharp.
    if (radius <= 0) return;
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    // Holds an untouched copy of the current row or column, because the results are written over
    // the pixels still needed as input.
    std::vector<int> line(std::max(w, h));
    const int window = radius * 2 + 1;
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < h; ++y) {
            unsigned char* row = data + y * stride;
            for (int x = 0; x < w; ++x) line[x] = row[x];
            int sum = 0;
            // Positions beyond the edge repeat the edge pixel, so the divisor stays the same
            // everywhere.
            for (int x = -radius; x <= radius; ++x) sum += line[std::clamp(x, 0, w - 1)];
            for (int x = 0; x < w; ++x) {
                row[x] = static_cast<unsigned char>(sum / window);
                // Slides the window instead of summing it again, so the cost does not grow with
                // the radius. With radius 2, going from x = 0 to 1 adds pixel 3 and drops pixel 0,
                // the clamped -2.
                sum += line[std::min(x + radius + 1, w - 1)] - line[std::max(x - radius, 0)];
            }
        }
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) line[y] = data[y * stride + x];
            int sum = 0;
            for (int y = -radius; y <= radius; ++y) sum += line[std::clamp(y, 0, h - 1)];
            for (int y = 0; y < h; ++y) {
                data[y * stride + x] = static_cast<unsigned char>(sum / window);
                sum += line[std::min(y + radius + 1, h - 1)] - line[std::max(y - radius, 0)];
            }
        }
    }
    // Tells cairo that the pixels were changed behind its back.
    cairo_surface_mark_dirty(surface);
}

// Device length of a user-space length (the context may be scaled for icons).
double deviceLength(cairo_t* cr, double userLength) {
    double x = userLength, y = 0;
    // Converts a distance, so the translation is ignored. Under a scale of 2, a length of 5
    // becomes 10.
    cairo_user_to_device_distance(cr, &x, &y);
    return std::hypot(x, y);
}

// User-space vector of `deviceLen` along the device diagonal (+1: lower right, -1: upper left).
void deviceDiagonal(cairo_t* cr, double deviceLen, double sign, double* ux, double* uy) {
    *ux = sign * deviceLen;
    *uy = sign * deviceLen;
    // Going through device space keeps the light at the upper left of the picture even when the
    // context is rotated.
    cairo_device_to_user_distance(cr, ux, uy);
}

} // namespace

// Replaces the context's path and source, so callers wrap it in save and restore.
void Painter::lightGradient(const PathFn& path, Color base, double spread) const {
    cairo_t* cr = m_cr;
    cairo_new_path(cr);
    path(cr);
    double x1, y1, x2, y2;
    cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    // Half the diagonal of the bounding box: 25 for a 30 x 40 shape. Without a transform, the
    // gradient then runs from 17.7 up and left of the centre to 17.7 down and right of it.
    const double half = std::hypot(x2 - x1, y2 - y1) / 2;
    double dx = -half / std::sqrt(2.0), dy = -half / std::sqrt(2.0);
    cairo_device_to_user_distance(cr, &dx, &dy);
    cairo_pattern_t* pat = cairo_pattern_create_linear(cx + dx, cy + dy, cx - dx, cy - dy);
    base.lighter(spread).addStop(pat, 0.0);
    base.addStop(pat, 0.5);
    base.darker(spread).addStop(pat, 1.0);
    cairo_set_source(cr, pat);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
}

// Paints three layers, each covering less than the one before. For a 100-pixel square and b = 5,
// shade fills it all, the highlight covers 0 to 95 and the base 4 to 95. That leaves a light rim
// of 4 at the top and left and a dark one of 5 at the bottom and right.
void Painter::shaded(const PathFn& path, Color base, double bevel) const {
    cairo_t* cr = m_cr;
    const double b = deviceLength(cr, bevel * m_unit);
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    cairo_clip(cr);
    base.darker(0.28).setSource(cr);
    cairo_paint(cr);
    // Highlight where the shape shifted towards the light still covers it...
    double sx, sy;
    deviceDiagonal(cr, b, -1, &sx, &sy);
    cairo_save(cr);
    cairo_translate(cr, sx, sy);
    cairo_new_path(cr);
    path(cr);
    // Undoes the shift but not the path, which cairo does not save with the state, so the fill
    // below uses the shifted shape.
    cairo_restore(cr);
    base.lighter(0.32).setSource(cr);
    cairo_fill_preserve(cr);
    // Intersects with the first clip, which keeps the base colour off the dark rim. The path was
    // preserved for this.
    cairo_clip(cr);
    // ...and the base colour where it is also covered by the shape shifted away from the light.
    double hx, hy;
    deviceDiagonal(cr, b * 0.8, +1, &hx, &hy);
    // Measured from the original position, since the earlier shift has been restored.
    cairo_translate(cr, hx, hy);
    lightGradient(path, base, 0.08);
    cairo_restore(cr);
}

// The outline comes second because its stroke is centred on the edge and would otherwise be half
// covered by the shading.
void Painter::solid(const PathFn& path, Color base, double bevel, double outlineWidth) const {
    shaded(path, base, bevel);
    outline(path, base, outlineWidth);
}

// Leaves `fill` set as the context's source.
void Painter::flat(const PathFn& path, Color fill) const {
    cairo_new_path(m_cr);
    path(m_cr);
    fill.setSource(m_cr);
    cairo_fill(m_cr);
}

void Painter::gradient(const PathFn& path, Color base, double spread) const {
    cairo_save(m_cr);
    lightGradient(path, base, spread);
    cairo_restore(m_cr);
}

void Painter::outline(const PathFn& path, Color base, double width) const {
    stroke(path, outlineColor(base), width);
}

void Painter::stroke(const PathFn& path, Color color, double width) const {
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    path(m_cr);
    color.setSource(m_cr);
    // Width is in drawing units, scaled by m_unit like the bevel and shadow sizes.
    cairo_set_line_width(m_cr, width * m_unit);
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(m_cr);
    cairo_restore(m_cr);
}

// Call before drawing the shape itself, because the shadow is painted over what is already there.
// The mask has the size of the whole target, whatever the size of the shape.
void Painter::shadow(const PathFn& path, double distance, double blur, double alpha) const {
    cairo_surface_t* target = cairo_get_target(m_cr);
    const int w = cairo_image_surface_get_width(target);
    const int h = cairo_image_surface_get_height(target);
    if (w <= 0 || h <= 0) return;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* mcr = cairo_create(mask);
    cairo_matrix_t m;
    cairo_get_matrix(m_cr, &m);
    const double d = deviceLength(m_cr, distance * m_unit);
    // Added after the transform, in device pixels, so the shadow falls to the lower right even for
    // rotated shapes. With a unit of 1 and a scale of 2, distance 3 moves it 6 pixels each way.
    m.x0 += d;
    m.y0 += d;
    cairo_set_matrix(mcr, &m);
    path(mcr);
    cairo_set_source_rgba(mcr, 0, 0, 0, 1);
    cairo_fill(mcr);
    cairo_destroy(mcr);
    blurAlpha(mask, static_cast<int>(std::lround(deviceLength(m_cr, blur * m_unit))));
    cairo_save(m_cr);
    // The mask is already in device pixels; the context's transform would apply a second time.
    cairo_identity_matrix(m_cr);
    cairo_set_source_rgba(m_cr, 0.05, 0.04, 0.08, alpha);
    cairo_mask_surface(m_cr, mask, 0, 0);
    cairo_restore(m_cr);
    cairo_surface_destroy(mask);
}

void Painter::glow(double cx, double cy, double radius, Color color) const {
    if (radius <= 0) return;
    cairo_pattern_t* pat = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    color.addStop(pat, 0.0);
    // Falls quickly and then fades slowly: alpha 0.8 drops to 0.36 at 45% of the radius and to 0
    // at the rim, so no edge shows.
    color.withAlpha(color.a * 0.45).addStop(pat, 0.45);
    color.withAlpha(0).addStop(pat, 1.0);
    cairo_save(m_cr);
    cairo_set_source(m_cr, pat);
    cairo_new_path(m_cr);
    cairo_arc(m_cr, cx, cy, radius, 0, 6.283185307179586);
    cairo_fill(m_cr);
    cairo_restore(m_cr);
    cairo_pattern_destroy(pat);
}

} // namespace bw::art
