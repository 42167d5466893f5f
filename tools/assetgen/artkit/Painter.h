// Painter: the game's one drawing style on a cairo context. A solid is a flat colour shape with a
// gentle gradient, one highlight crescent towards the light (upper left), one shade crescent away
// from it and a darker 2-unit outline; standing things cast a soft shadow to the lower right.
// `unit` is user-space units per game pixel (2 for turrets and enemies drawn at double size, 1 for the
// interface). Light and shadow are fixed in device space, so rotated parts stay lit from one side.
#pragma once

#include <cairo.h>

#include "artkit/Color.h"
#include "artkit/Shapes.h"

namespace bw::art {

class Painter {
public:
    Painter(cairo_t* cr, double unit) : m_cr(cr), m_unit(unit) {}

    cairo_t* cr() const { return m_cr; }
    double unit() const { return m_unit; }

    // Shaded shape with outline. `bevel` is the crescent width in game pixels.
    void solid(const PathFn& path, Color base, double bevel = 1.5, double outlineWidth = 2.0) const;
    // Shaded shape without outline (inner details).
    void shaded(const PathFn& path, Color base, double bevel = 1.5) const;
    // Flat fill, no outline.
    void flat(const PathFn& path, Color fill) const;
    // Flat fill with a gentle light-to-dark gradient, no crescents.
    void gradient(const PathFn& path, Color base, double spread = 0.12) const;
    void outline(const PathFn& path, Color base, double width = 2.0) const;
    void stroke(const PathFn& path, Color color, double width) const;
    // Soft shadow cast to the lower right by `distance` game pixels, blurred by `blur`.
    void shadow(const PathFn& path, double distance = 3.0, double blur = 2.5, double alpha = 0.35) const;
    // Radial glow fading to transparent (light sources, energy, swarm glow).
    void glow(double cx, double cy, double radius, Color color) const;

    static Color outlineColor(Color base) { return base.darker(0.55); }

private:
    void lightGradient(const PathFn& path, Color base, double spread) const;

    cairo_t* m_cr;
    double m_unit;
};

} // namespace bw::art
