// Shapes: path builders (see Shapes.h).
#include "artkit/Shapes.h"

#include <cmath>

namespace bw::art {

namespace {
// Builds outlines as closures that keep their numbers by value and touch a cairo context only when
// called, so one shape can be replayed for several drawing passes. Round shapes begin with a new
// sub-path; otherwise cairo would join the arc to the current point with a line.
constexpr double kPi = 3.14159265358979323846;
}

PathFn Shapes::circle(double cx, double cy, double r) {
    return [=](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
        cairo_close_path(cr);
    };
}

PathFn Shapes::ellipse(double cx, double cy, double rx, double ry) {
    return [=](cairo_t* cr) {
        // A zero scale would put the cairo context into an error state, so a flat ellipse adds
        // nothing.
        if (rx <= 0 || ry <= 0) return;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_close_path(cr);
        // The path is already stored transformed, so it keeps its form, while a later stroke gets
        // an even pen width instead of a stretched one.
        cairo_restore(cr);
    };
}

PathFn Shapes::rect(double x, double y, double w, double h) {
    return [=](cairo_t* cr) { cairo_rectangle(cr, x, y, w, h); };
}

PathFn Shapes::roundedRect(double x, double y, double w, double h, double radius) {
    return [=](cairo_t* cr) {
        // Limits the radius to half the shorter side so corners cannot overlap: a 10 x 4 box with
        // radius 5 gets 2.
        const double r = std::min(radius, std::min(w, h) / 2);
        cairo_new_sub_path(cr);
        // Cairo draws the straight sides itself by joining each arc to the end of the previous
        // one.
        cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
        cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
        cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
        cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
        cairo_close_path(cr);
    };
}

PathFn Shapes::polygon(std::vector<Point> points) {
    return [points = std::move(points)](cairo_t* cr) {
        if (points.empty()) return;
        cairo_new_sub_path(cr);
        cairo_move_to(cr, points[0].first, points[0].second);
        for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].first, points[i].second);
        cairo_close_path(cr);
    };
}

PathFn Shapes::regular(double cx, double cy, double r, int corners, double rotationDeg) {
    std::vector<Point> pts;
    for (int i = 0; i < corners; ++i) {
        const double a = (rotationDeg + 360.0 * i / corners) * kPi / 180.0;
        // The sine is subtracted because y points down. Corners therefore run counter-clockwise on
        // screen, against the direction of the circles, which matters when both are combined under
        // the non-zero rule.
        pts.emplace_back(cx + r * std::cos(a), cy - r * std::sin(a));
    }
    return polygon(std::move(pts));
}

PathFn Shapes::star(double cx, double cy, double outer, double inner, int points) {
    std::vector<Point> pts;
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate at half steps: 5 points give 10 corners, 36 degrees apart.
        const double a = kPi / 2 + kPi * i / points;
        const double r = (i % 2 == 0) ? outer : inner;
        pts.emplace_back(cx + r * std::cos(a), cy - r * std::sin(a));
    }
    return polygon(std::move(pts));
}

PathFn Shapes::capsule(double x0, double y0, double x1, double y1, double r) {
    return [=](cairo_t* cr) {
        const double a = std::atan2(y1 - y0, x1 - x0);
        cairo_new_sub_path(cr);
        // Half a turn around the end point, then half around the start; cairo's joining lines form
        // the long sides.
        cairo_arc(cr, x1, y1, r, a - kPi / 2, a + kPi / 2);
        cairo_arc(cr, x0, y0, r, a + kPi / 2, a + 3 * kPi / 2);
        cairo_close_path(cr);
    };
}

PathFn Shapes::ring(double cx, double cy, double outer, double inner) {
    return [=](cairo_t* cr) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, outer, 0, 2 * kPi);
        cairo_close_path(cr);
        cairo_new_sub_path(cr);
        // Runs backwards so that the hole stays open under the non-zero rule too.
        cairo_arc_negative(cr, cx, cy, inner, 2 * kPi, 0);
        cairo_close_path(cr);
    };
}

PathFn Shapes::combine(std::vector<PathFn> parts) {
    return [parts = std::move(parts)](cairo_t* cr) {
        for (const auto& p : parts) p(cr);
    };
}

} // namespace bw::art
