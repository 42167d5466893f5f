// Shapes: path builders for the generator's drawings. Each returns a PathFn that adds one closed
// path to a cairo context in user space, so the same outline can be filled, stroked, shadowed and
// shifted for highlight and shade by Painter. No colours here.
#pragma once

#include <cairo.h>
#include <functional>
#include <utility>
#include <vector>

namespace bw::art {

using PathFn = std::function<void(cairo_t*)>;
using Point = std::pair<double, double>;

struct Shapes {
    static PathFn circle(double cx, double cy, double r);
    static PathFn ellipse(double cx, double cy, double rx, double ry);
    static PathFn rect(double x, double y, double w, double h);
    static PathFn roundedRect(double x, double y, double w, double h, double radius);
    static PathFn polygon(std::vector<Point> points);
    // Regular n-gon with its first corner at `rotationDeg` (0 = +x, counter-clockwise on screen).
    static PathFn regular(double cx, double cy, double r, int corners, double rotationDeg);
    // Star with `points` tips, outer and inner radius; first tip straight up.
    static PathFn star(double cx, double cy, double outer, double inner, int points);
    // Stadium shape from (x0,y0) to (x1,y1) with half-width r (barrels, tubes, limbs).
    static PathFn capsule(double x0, double y0, double x1, double y1, double r);
    // Ring between two radii (even-odd).
    static PathFn ring(double cx, double cy, double outer, double inner);
    // Several paths as one (fills with the non-zero rule unless a part winds the other way).
    static PathFn combine(std::vector<PathFn> parts);
};

} // namespace bw::art
