// TurretArt: drawings of the twelve turret kinds (see TurretArt.h). Each kind has a base of its
// own shape (round, octagon, hexagon, square, diamond) seen with a slight tilt, and a head with a
// distinct silhouette; levels grow the base, add barrels or a bigger emitter and move the trim
// from bronze to silver to gold.
#include "TurretArt.h"

#include <cmath>
#include <cstdio>

#include "ArtOutput.h"
#include "artkit/Painter.h"
#include "artkit/Palette.h"

namespace bw::art {

namespace {

// Draws turret sprites, their projectiles and attack effects, and registers them under the names
// the sheets use. describe walks through kinds, levels and aim angles and hands out drawing
// functions. Those call draw, which picks either a fixed body or drawTurning, where a base is
// painted and a head is laid over it in a rotated frame. Bodies and bases use a square of 100
// units centred on (50, 50), while heads use the base centre as their origin. The cairo transform
// is the state they share, so a helper that moves or clips it has to put it back before the next
// piece is drawn.
constexpr double kPi = 3.14159265358979323846;
using P = Palette;

enum class BaseShape { Round, Octagon, Hexagon, Square, Diamond, Tripod };

// The three level helpers treat a level above 3 as 3 and a level below 2 as 1. Other drawing code
// uses the level directly in counts and lengths, so these limits do not protect it.
Color trimColor(int level) { return level >= 3 ? P::gold : level == 2 ? P::silver : P::bronze; }
double baseRadius(int level) { return level >= 3 ? 33.0 : level == 2 ? 30.0 : 27.0; }
// Scales housings and bodies. Barrel lengths mostly use their own formula based on the level, so a
// change here does not lengthen them.
double growth(int level) { return level >= 3 ? 1.2 : level == 2 ? 1.1 : 1.0; }

// Gives the outline of a base for a radius, so the side wall, the plate and the trim band can all
// come from the same shape. The diamond and the tripod get a slightly larger radius, since a
// polygon with few corners covers less area than a circle of equal radius.
PathFn baseShapePath(BaseShape s, double cx, double cy, double r) {
    switch (s) {
    case BaseShape::Round: return Shapes::ellipse(cx, cy, r, r * 0.92);
    case BaseShape::Octagon: return Shapes::regular(cx, cy, r, 8, 22.5);
    case BaseShape::Hexagon: return Shapes::regular(cx, cy, r, 6, 0);
    case BaseShape::Square: return Shapes::roundedRect(cx - r * 0.88, cy - r * 0.84, r * 1.76, r * 1.68, r * 0.25);
    case BaseShape::Diamond: return Shapes::regular(cx, cy, r * 1.08, 4, 90);
    case BaseShape::Tripod: return Shapes::regular(cx, cy, r * 1.05, 3, 90);
    }
    // Reached only with a value that is none of the enumerators; it gives the function a result on
    // that path too.
    return Shapes::circle(cx, cy, r);
}

// The base: soft shadow, a darker side wall (the tilt), the top plate, a trim band and bolts.
void drawBase(const Painter& p, BaseShape shape, int level, Color plate = P::metal) {
    const double r = baseRadius(level);
    const double cx = 50, cy = 50;
    const PathFn top = baseShapePath(shape, cx, cy, r);
    // The same outline moved 5 units down. The top plate is painted over it later, so just the
    // lower strip stays visible and reads as the wall.
    const PathFn side = baseShapePath(shape, cx, cy + 5, r);
    p.shadow(side, 3.0, 2.5, 0.4);
    p.solid(side, P::metalDark.darker(0.3), 1.0);
    p.solid(top, plate, 1.8);
    const Color trim = trimColor(level);
    // The dark band is 2.2 wide and the bright one over it 1.2, which leaves a 0.5 dark edge on
    // both sides of the trim. The order of the two strokes matters.
    p.stroke(baseShapePath(shape, cx, cy, r - 4.5), trim.darker(0.35), 2.2);
    p.stroke(baseShapePath(shape, cx, cy, r - 4.5), trim, 1.2);
    // Gives 4, 6 and 8 bolts for levels 1, 2 and 3.
    const int bolts = 4 + 2 * (level - 1);
    for (int i = 0; i < bolts; ++i) {
        const double a = kPi / 4 + 2 * kPi * i / bolts;
        // The factor 0.92 is the same flattening as in the Round outline, so on that shape the
        // bolts follow the trim. At level 1 they lie 27 - 4.5 = 22.5 units out.
        p.solid(Shapes::circle(cx + (r - 4.5) * std::cos(a), cy + (r - 4.5) * 0.92 * std::sin(a), 1.9), trim, 0.6, 1.0);
    }
}

// A ring of sandbags round the mortar pit.
void sandbags(const Painter& p, int level) {
    const double r = baseRadius(level) - 2;
    // Gives 11, 13 and 15 bags. The count grows with the ring so that 13 unit bags stay nearly
    // touching: at level 1, 11 * 13 = 143 units of bag lie on a ring about 157 long.
    const int bags = 9 + 2 * level;
    for (int i = 0; i < bags; ++i) {
        const double a = 2 * kPi * i / bags;
        cairo_t* cr = p.cr();
        cairo_save(cr);
        cairo_translate(cr, 50 + r * std::cos(a), 50 + r * 0.92 * std::sin(a));
        // The extra quarter turn lays the long side of the bag along the ring instead of pointing
        // it at the centre.
        cairo_rotate(cr, a + kPi / 2);
        p.solid(Shapes::roundedRect(-6.5, -3.6, 13, 7.2, 3.2), (i % 2 ? P::soil : P::sandDark), 1.0, 1.4);
        cairo_restore(cr);
    }
}

// Paints a glow, a spiky star, a smaller copy of it and a white core, centred on (x, y) in the
// caller's frame. The long tongue points along +x, so the frame must already be turned to the aim.
// For size 5.5 that tongue reaches 6.9 units, the other long points 5.5 and the notches about 2.5.
void muzzleFlash(const Painter& p, double x, double y, double size) {
    cairo_t* cr = p.cr();
    p.glow(x, y, size * 1.35, P::fire2.withAlpha(0.75));
    cairo_save(cr);
    cairo_translate(cr, x, y);
    std::vector<Point> pts;
    for (int i = 0; i < 16; ++i) {
        const double a = 2 * kPi * i / 16;
        double r = (i % 2 == 0) ? size : size * 0.45;
        if (i == 0) r = size * 1.25; // longest tongue forward
        pts.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    p.flat(Shapes::polygon(pts), P::fire3.withAlpha(0.9));
    std::vector<Point> inner;
    // Scaling about the origin works because the frame was moved to the flash centre first.
    for (auto& [px, py] : pts) inner.emplace_back(px * 0.6, py * 0.6);
    p.flat(Shapes::polygon(inner), P::fire1);
    p.flat(Shapes::circle(0, 0, size * 0.3), P::white);
    cairo_restore(cr);
}

// Heads are drawn in a frame turned to the aim: origin at the base centre, +x forward.

void head007(const Painter& p, int level, bool shot) {
    const double g = growth(level);
    const double len = 27 + 3 * level;
    // One list holds the barrel positions for both the barrels and the flashes, so a shot lights
    // up at each barrel: two below level 3, four from level 3.
    std::vector<double> rows = level >= 3 ? std::vector<double>{-10, -4, 4, 10} : std::vector<double>{-5.5, 5.5};
    for (double y : rows) {
        p.solid(Shapes::capsule(4, y, len, y, 2.4), P::metalDark.darker(0.25), 0.8, 1.6);
        p.solid(Shapes::rect(len - 4, y - 3, 4, 6), P::metalDark.darker(0.45), 0.5, 1.2);
    }
    // ammunition belt from a side box into the breech
    p.solid(Shapes::roundedRect(-14 * g, -22 * g, 14 * g, 9 * g, 2), P::uniform.lighter(0.2), 1.0, 1.6);
    // The four rounds start 1 unit inside the box at level 1 (y from -14 to -10) and end where the
    // housing begins, so they bridge the gap between the two.
    for (int i = 0; i < 4; ++i) p.flat(Shapes::rect(-12 * g + i * 3.2 * g, -14 * g, 2.0, 4.0), trimColor(level));
    p.solid(Shapes::roundedRect(-13 * g, -10 * g, 20 * g, 20 * g, 5 * g), P::uniform.lighter(0.35), 1.8);
    // a wide curved gun shield in front: the kind's silhouette
    const double r0 = 9 * g, r1 = 17 * g, a = 1.3;
    // Traces the outer arc forward and the inner arc back, giving a curved band about 74 degrees
    // to either side of the aim. The new sub path keeps cairo from joining the arc to an earlier
    // current point. Copying the radii lets the path function be used without depending on these
    // locals.
    auto shield = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, 0, 0, r1, -a, a);
        cairo_arc_negative(c, 0, 0, r0, a, -a);
        cairo_close_path(c);
    };
    p.solid(shield, P::uniform.lighter(0.6), 1.4, 2.0);
    p.flat(Shapes::circle(-3 * g, 0, 3 * g), P::uniform.darker(0.2));
    if (shot)
        for (double y : rows) muzzleFlash(p, len + 1, y, 5.5);
}

void head008(const Painter& p, int level, bool shot) {
    const double g = growth(level);
    const double len = 28 + 3 * level;
    const double half = 7.5 + level;
    // rotary barrel cluster: a long sleeve of barrels ending in a wide muzzle ring
    p.solid(Shapes::roundedRect(4, -half, len - 4, half * 2, 3), P::metalDark.darker(0.25), 1.0, 1.8);
    const int barrels = 2 + level;
    for (int i = 0; i < barrels; ++i) {
        // Spreads the barrels evenly across the sleeve, 2.5 units in from its edges. At level 1,
        // half is 8.5 and there are 3 barrels, so y is -6, 0 and 6. The division needs at least
        // two barrels, which holds for level 1 and up.
        const double y = -half + 2.5 + (2 * half - 5) * i / (barrels - 1);
        p.flat(Shapes::rect(10, y - 1.0, len - 10, 2.0), P::metalLight.darker(0.2));
    }
    for (double x : {len * 0.45, len * 0.75}) p.solid(Shapes::rect(x, -half - 2, 4, half * 2 + 4), P::fire2.darker(0.1), 0.8, 1.4);
    p.solid(Shapes::ellipse(len, 0, 4.5, half + 3), P::metalDark, 0.8, 1.8);
    // box housing with a big ammunition drum hung on its side
    p.solid(Shapes::roundedRect(-18 * g, -12 * g, 24 * g, 24 * g, 3), P::metalLight.darker(0.05), 2.0);
    p.flat(Shapes::rect(-18 * g, -3 * g, 24 * g, 6 * g), trimColor(level));
    p.solid(Shapes::circle(-8 * g, 19 * g, 9 * g), P::fire2.darker(0.25), 1.6);
    p.solid(Shapes::ring(-8 * g, 19 * g, 5 * g, 2.5 * g), P::metalDark, 0.6, 1.2);
    // A single flash serves the whole cluster, unlike the heads that flash once per row.
    if (shot) muzzleFlash(p, len + 2, 0, 6.5);
}

void head009(const Painter& p, int level, bool shot) {
    const double g = growth(level);
    // flared nozzle
    const double len = 24 + 3 * level;
    // The half width grows from 5 at the root to 6 and then flares to 10 at the mouth.
    p.solid(Shapes::polygon({{4, -5}, {len - 6, -6}, {len, -10}, {len, 10}, {len - 6, 6}, {4, 5}}), P::metalDark, 1.0, 1.8);
    p.flat(Shapes::rect(len - 2, -7, 2, 14), P::fire4.darker(0.3));
    p.glow(len + 2, 0, 5, P::fire2.withAlpha(0.9)); // pilot flame
    // fuel tanks
    const int tanks = level >= 3 ? 3 : 2;
    for (int i = 0; i < tanks; ++i) {
        // Two tanks sit at -8 and 8, three at -9.5, 0 and 9.5, all times g. With a tank radius of
        // 4.6 the three stay 0.3 apart.
        const double y = tanks == 2 ? (i == 0 ? -8 : 8) * g : (i - 1) * 9.5 * g;
        p.solid(Shapes::capsule(-22 * g, y, -6 * g, y, 4.6 * g), P::fire4, 1.4);
        p.flat(Shapes::rect(-16 * g, y - 4.6 * g, 2.5, 9.2 * g), trimColor(level));
    }
    p.solid(Shapes::roundedRect(-8 * g, -9 * g, 18 * g, 18 * g, 5), P::metal, 1.6);
    p.solid(Shapes::circle(1 * g, 0, 4 * g), P::fire2, 1.0, 1.4);
    if (shot) {
        p.glow(len + 6, 0, 11, P::fire3.withAlpha(0.85));
        // Only a short tongue is painted, ending 14 units past the nozzle, with a paler one inside
        // it.
        p.flat(Shapes::polygon({{len, -8}, {len + 9, -10}, {len + 14, 0}, {len + 9, 10}, {len, 8}}), P::fire2.withAlpha(0.9));
        p.flat(Shapes::polygon({{len, -4}, {len + 7, -5}, {len + 10, 0}, {len + 7, 5}, {len, 4}}), P::fire1);
    }
}

void head010(const Painter& p, int level, bool shot) {
    const double g = growth(level);
    const double len = 26 + 3 * level;
    p.solid(Shapes::capsule(2, 0, len, 0, 4.2), P::metalLight, 1.0, 1.8);
    const int rings = 1 + level;
    for (int i = 0; i < rings; ++i) {
        // Centres the rings in equal sections of the barrel. At level 1 the barrel is 29 long with
        // two rings, at x = 15.25 and 21.75.
        const double x = 12 + (len - 16) * (i + 0.5) / rings;
        p.solid(Shapes::roundedRect(x - 2.2, -6.8, 4.4, 13.6, 2), P::frostDeep, 0.8, 1.4);
    }
    p.solid(Shapes::regular(0, 0, 14 * g, 6, 30), P::metal, 1.8);
    // frost crystal core at the back
    p.solid(Shapes::polygon({{-4 * g, 0}, {-11 * g, -7 * g}, {-20 * g, 0}, {-11 * g, 7 * g}}), P::frost, 1.2);
    p.glow(-11 * g, 0, 9 * g, P::frostPale.withAlpha(0.6));
    p.solid(Shapes::circle(3, 0, 3.5), trimColor(level), 0.8, 1.4);
    if (shot) {
        p.glow(len + 3, 0, 8, P::frost.withAlpha(0.9));
        p.flat(Shapes::star(len + 3, 0, 6.5, 2.5, 6), P::frostPale);
    }
}

void head011(const Painter& p, int level, bool shot) {
    const double g = growth(level);
    const double len = 26 + 3 * level;
    std::vector<double> rows = level >= 3 ? std::vector<double>{-7, 7} : std::vector<double>{0};
    // The single barrel thickens from 6.0 to 6.8 at level 2. The pair at level 3 is thinner, 5.0
    // each at y = -7 and 7, which leaves 4 units between the barrels at their roots.
    const double bore = level >= 3 ? 5.0 : 6.0 + (level - 1) * 0.8;
    // long hull of a tank turret, a red band across it
    p.solid(Shapes::roundedRect(-22 * g, -15 * g, 32 * g, 30 * g, 9 * g), P::metalLight.darker(0.15), 2.4);
    p.flat(Shapes::rect(-14 * g, -15 * g + 1.5, 5 * g, 30 * g - 3), P::bad);
    for (double y : rows) {
        // tapered barrel with a muzzle brake
        p.solid(Shapes::polygon({{4, y - bore}, {len - 6, y - bore * 0.75}, {len - 6, y + bore * 0.75}, {4, y + bore}}),
                P::metalDark.darker(0.1), 1.2, 1.8);
        // Reaches 2.5 units beyond the bore on both sides, which makes the tip wider than the
        // tapered barrel. At level 3 the two brakes meet at the centre line.
        p.solid(Shapes::roundedRect(len - 7, y - bore - 2.5, 9, 2 * bore + 5, 2), P::metalDark.darker(0.3), 0.8, 1.6);
        p.flat(Shapes::rect(len - 4, y - bore - 2.5, 1.6, 2 * bore + 5), P::black.withAlpha(0.5));
    }
    p.solid(Shapes::circle(-6 * g, 0, 7 * g), trimColor(level), 1.2);
    p.flat(Shapes::circle(-6 * g, 0, 3 * g), P::metalDark);
    if (shot)
        for (double y : rows) muzzleFlash(p, len + 2, y, 6.0);
}

void head014(const Painter& p, int level, bool shot) {
    const double g = growth(level);
    const double len = 30 + 3 * level;
    // Two trim coloured side rails appear only from level 3; they stop 6 units short of the tip so
    // the glowing ball there stays clear.
    if (level >= 3) {
        for (double y : {-6.0, 6.0}) p.solid(Shapes::capsule(8, y, len - 6, y, 2.2), trimColor(level), 0.6, 1.4);
    }
    p.solid(Shapes::capsule(0, 0, len, 0, 2.8), P::metalLight, 0.8, 1.6);
    for (int i = 0; i < level + 1; ++i) {
        // Rings start at 12 and step by 6. At level 3 the last of four is at 30, still short of
        // the 39 unit tip.
        const double x = 12 + i * 6;
        p.solid(Shapes::ellipse(x, 0, 2.2, 5.2), P::energy.darker(0.25), 0.5, 1.2);
    }
    p.solid(Shapes::polygon({{-20 * g, 0}, {-6 * g, -9 * g}, {10 * g, -5 * g}, {10 * g, 5 * g}, {-6 * g, 9 * g}}), P::metal, 1.6);
    p.solid(Shapes::circle(len, 0, 4.2), P::energy, 0.8, 1.4);
    p.glow(len, 0, 7, P::white.withAlpha(0.7));
    p.glow(-4 * g, 0, 5, P::energy.withAlpha(0.8));
    if (shot) {
        p.glow(len + 1, 0, 7.5, P::energy.withAlpha(0.9));
        p.flat(Shapes::star(len + 1, 0, 6.5, 2.2, 4), P::white);
    }
}

void head015(const Painter& p, int level, bool shot) {
    const double g = growth(level);
    std::vector<double> rows = level >= 3 ? std::vector<double>{-9, 9} : std::vector<double>{0};
    // One tube has radius 10.5 or 11.7. The pair at level 3 uses 8.5 at y = -9 and 9, so the tubes
    // leave a gap of 1 unit.
    const double r = level >= 3 ? 8.5 : 10.5 + (level - 1) * 1.2;
    // a squat tube standing almost upright: seen from above a wide dark mouth, no long barrel
    p.solid(Shapes::roundedRect(-15 * g, -16 * g, 17 * g, 32 * g, 5), P::metal, 1.6);
    for (double y : rows) {
        p.solid(Shapes::capsule(-4, y, 7, y, r), P::metalDark, 1.6, 2.0);
        p.solid(Shapes::circle(9, y, r * 1.02), P::metalDark.lighter(0.1), 0.8, 1.8);
        p.solid(Shapes::ring(9, y, r * 1.02, r * 0.78), P::frostDeep, 0.6, 1.2);
        p.flat(Shapes::circle(9.5, y, r * 0.62), P::black.withAlpha(0.88));
        p.flat(Shapes::rect(-1, y - r - 0.5, 3.5, 2 * r + 1), trimColor(level));
    }
    // The flash is a round glow over the mouth and not muzzleFlash, whose long tongue would
    // suggest a flat shot forward.
    if (shot)
        for (double y : rows) {
            p.glow(10, y, 14, P::fire2.withAlpha(0.8));
            p.flat(Shapes::circle(10, y, 5), P::fire1);
        }
}

void head016(const Painter& p, int level, bool shot) {
    const double g = growth(level);
    const double len = 28 + 3 * level;
    // fins
    for (double s : {-1.0, 1.0})
        p.solid(Shapes::polygon({{14, s * 4}, {24, s * (9 + level)}, {28, s * (9 + level)}, {24, s * 4}}), P::metalDark, 0.8, 1.4);
    p.solid(Shapes::capsule(2, 0, len - 4, 0, 5), P::metal, 1.0, 1.8);
    for (int i = 0; i < level + 1; ++i) {
        const double x = 10 + i * 5.5;
        p.flat(Shapes::rect(x, -5, 2.2, 10), P::energyViolet);
    }
    // Painted after the barrel and the fins, so the disc hides their roots and the barrel seems to
    // come out of it.
    p.solid(Shapes::circle(-3, 0, 15 * g), P::carapaceLight.mix(P::metal, 0.65), 2.2);
    p.solid(Shapes::ring(-3, 0, 9 * g, 4.5 * g), trimColor(level), 0.8, 1.4);
    p.glow(-3, 0, 7 * g, P::energyViolet.withAlpha(0.9));
    p.solid(Shapes::circle(len, 0, 5 + level * 0.6), P::energyViolet, 1.0, 1.4);
    p.glow(len, 0, 6 + level, P::white.withAlpha(0.55));
    if (shot) {
        p.glow(len + 2, 0, 11, P::energyViolet.withAlpha(0.95));
        p.flat(Shapes::star(len + 2, 0, 8.5, 3, 6), P::white.withAlpha(0.9));
    }
}

// Kinds that do not turn: bodies drawn in canvas coordinates.

void crystal(const Painter& p, double cx, double cy, double h, double w, Color c) {
    // The point (cx, cy) is the middle of the foot; the tip is h above it and the widest part lies
    // at 45 percent of the height. Canvas y grows downward, so up means subtracting.
    p.solid(Shapes::polygon({{cx, cy - h}, {cx + w, cy - h * 0.45}, {cx + w * 0.7, cy}, {cx - w * 0.7, cy},
                             {cx - w, cy - h * 0.45}}),
            c, 1.2);
    p.flat(Shapes::polygon({{cx, cy - h + 2}, {cx - w * 0.55, cy - h * 0.45}, {cx - w * 0.15, cy - 2}}), P::frostPale.withAlpha(0.7));
}

// Draws the device in two layers. Part 1 gives the base alone, part 2 the crystals alone, and
// another value gives both in one picture. The split lets the crystals be a separate frame that
// can be shown above passing enemies.
void body012(const Painter& p, int level, int part) {
    const double g = growth(level);
    if (part != 2) {
        drawBase(p, BaseShape::Round, level);
        // frost conduits to the emitter
        for (int i = 0; i < 3 + level; ++i) {
            // Spreads 4, 5 or 6 conduits evenly, starting with the one that points straight up.
            const double a = -kPi / 2 + 2 * kPi * i / (3 + level);
            const double x = 50 + 19 * g * std::cos(a), y = 50 + 17 * g * std::sin(a);
            // The inner ends meet under the metal plates painted next, so they need no neat joint.
            p.solid(Shapes::capsule(50, 47, x, y, 2.2), P::frostDeep, 0.6, 1.2);
        }
        p.solid(Shapes::ellipse(50, 50, 14 * g, 12 * g), P::metalDark, 1.2);
        p.solid(Shapes::ellipse(50, 46, 12 * g, 10 * g), P::metalLight, 1.4);
    }
    if (part != 1) {
        // the emitter crystal cluster on top (drawn above enemies walking past)
        p.glow(50, 28, 24 * g, P::frost.withAlpha(0.55));
        p.shadow(Shapes::ellipse(52, 46, 13 * g, 6 * g), 3, 2.5, 0.35);
        // Side crystals come first so that the tall middle one overlaps them. Level 2 adds the
        // left one and level 3 the right one.
        if (level >= 2) crystal(p, 50 - 11 * g, 47, 22 * g, 6.5 * g, P::frostDeep);
        if (level >= 3) crystal(p, 50 + 12 * g, 48, 20 * g, 6.5 * g, P::frostDeep);
        crystal(p, 50, 48, 36 * g, 10 * g, P::frost);
    }
}

void body013(const Painter& p, int level) {
    const double g = growth(level);
    drawBase(p, BaseShape::Square, level);
    // hazard plate the hammer strikes
    const double f = 19 * g;
    cairo_t* cr = p.cr();
    p.solid(Shapes::roundedRect(50 - f, 52 - f, 2 * f, 2 * f, 4), P::fire1.mix(P::uiGold, 0.5), 1.2);
    cairo_save(cr);
    // Runs the plate outline directly as a path and clips to it, so the slanted stripes can
    // overshoot the plate. The matching restore must come before the gantry is drawn, or the posts
    // and hammer would be clipped as well.
    Shapes::roundedRect(50 - f, 52 - f, 2 * f, 2 * f, 4)(cr);
    cairo_clip(cr);
    // A stripe shifts right by 2 * f on its way down, a 45 degree slant, so the row has to begin
    // far left of the plate. At level 1, i = -7 starts at x = -6 and reaches the bottom at 32,
    // just inside the left edge at 31.
    for (int i = -8; i < 8; ++i) {
        const double x = 50 + i * 8.0;
        p.flat(Shapes::polygon({{x, 52 - f}, {x + 4, 52 - f}, {x + 4 + 2 * f, 52 + f}, {x + 2 * f, 52 + f}}),
               P::panel.withAlpha(0.9));
    }
    cairo_restore(cr);
    // a gantry: two posts and a cross beam holding the raised hammer
    const double px = 24 * g;
    for (double s : {-1.0, 1.0}) {
        p.shadow(Shapes::rect(50 + s * px - 5, 30, 10, 28), 4, 2.5, 0.4);
        p.solid(Shapes::roundedRect(50 + s * px - 5, 34, 10, 26, 2), P::metalDark, 1.0, 1.8);
    }
    p.solid(Shapes::roundedRect(50 - px - 6, 28, 2 * px + 12, 9, 3), P::metal, 1.0, 1.8);
    // the hammer head: a heavy block across the plate, high above it (long shadow)
    const double hw = (17 + 3 * level) * g * 0.9, hh = 11 * g;
    const PathFn headBlock = Shapes::roundedRect(50 - hw, 44 - hh, 2 * hw, 2 * hh, 4);
    p.shadow(headBlock, 8, 3, 0.45);
    p.solid(Shapes::rect(46, 34, 8, 12), P::metalDark.darker(0.2), 0.6, 1.4);
    // Comes after the posts and the beam, so the head covers them where they meet. At level 1 it
    // is 18 units to either side and fits between the posts; at level 3 it is about 28 and passes
    // in front of them.
    p.solid(headBlock, P::metalDark.darker(0.05), 2.4);
    p.solid(Shapes::roundedRect(50 - hw + 3, 44 - hh + 3, 2 * hw - 6, 5, 2), trimColor(level), 0.8, 1.2);
    for (int i = 0; i < level + 1; ++i) {
        // Spaces level + 1 grooves from 7 units inside the left end to 7 inside the right. At
        // level 1, hw is 18 and the grooves are at 39 and 61. The lower limit of 1 avoids dividing
        // by zero.
        const double x = 50 - hw + 7 + (2 * hw - 14) * i / std::max(1, level);
        p.flat(Shapes::rect(x - 1, 44, 2, hh - 3), P::metalDark.darker(0.45));
    }
}

void body017(const Painter& p, int level, bool shot) {
    const double g = growth(level);
    drawBase(p, BaseShape::Tripod, level);
    // mast (tall things extend up the screen in the tilted view)
    const double top = 50 - (19 + 5 * level);
    p.shadow(Shapes::capsule(50, 50, 50, top, 4.5), 4.0, 2.5, 0.35);
    p.solid(Shapes::capsule(50, 52, 50, top + 4, 4.5), P::metalDark, 1.0, 1.8);
    for (int i = 0; i < level + 1; ++i) {
        // Climbs the mast in steps of 7.5. At level 3 the four rings lie at 46, 38.5, 31 and 23.5,
        // below the lamp at 16.
        const double y = 46 - i * 7.5;
        p.solid(Shapes::ellipse(50, y, 7 + i * 0.3, 2.4), trimColor(level), 0.6, 1.2);
    }
    // dish
    p.solid(Shapes::ellipse(42, 49, 9 * g, 6 * g), P::metal, 1.4);
    p.solid(Shapes::ellipse(42, 48, 5.5 * g, 3.5 * g), P::metalLight, 0.8, 1.2);
    // beacon light
    const Color light = shot ? P::uiGold.lighter(0.4) : P::good;
    // The two states differ only in the lamp and its glow, so swapping the frames makes the light
    // flash while the rest of the picture stays still.
    if (shot) {
        p.glow(50, top, 15, P::uiGold.withAlpha(0.85));
        p.stroke(Shapes::circle(50, top, 11), P::uiGold.withAlpha(0.7), 1.5);
    } else {
        p.glow(50, top, 9, P::good.withAlpha(0.6));
    }
    p.solid(Shapes::circle(50, top, 5.2 + 0.5 * level), light, 1.0, 1.6);
}

void body018(const Painter& p, int level) {
    const double g = growth(level);
    drawBase(p, BaseShape::Round, level, P::metalDark.lighter(0.15));
    const int rings = 4 + level;
    // The ball on top sits at y = 25, 20 and 15 for levels 1 to 3.
    const double top = 50 - (20 + 5 * level);
    p.shadow(Shapes::roundedRect(44, top, 12, 50 - top, 4), 4.0, 3, 0.35);
    p.solid(Shapes::roundedRect(45, top + 2, 10, 50 - top - 2, 3), P::metalDark, 1.0, 1.6);
    for (int i = 0; i < rings; ++i) {
        // Spaces the coil rings from the foot to 8 units below the ball's centre. At level 1 five
        // rings run from y = 48 to 33, and each is a little narrower than the one below it. The
        // division is sound because there are more than one ring at level 1 and up.
        const double y = 48 - (50 - top - 10) * i / (rings - 1);
        const double w = (10 - i * 0.5) * g;
        p.solid(Shapes::ellipse(50, y, w, 3.0), P::bronze.mix(P::fire3, 0.2), 0.6, 1.2);
    }
    p.solid(Shapes::ring(50, 50, 20 * g, 16.5 * g), trimColor(level), 0.8, 1.4);
    p.glow(50, top, 15 + 2 * level, P::energy.withAlpha(0.65));
    p.solid(Shapes::circle(50, top, 6 + level), P::energy, 1.4, 1.6);
    p.flat(Shapes::circle(48, top - 2, 2.2), P::white);
}

// Draws the fixed base first, then sets up the turned frame for the head, so a turret's base looks
// the same at each aim. The kind indexes a table of 19 entries without a check and must lie
// between 0 and 18. A kind without a case in the switch gets a base and no head.
void drawTurning(const Painter& p, int kind, int level, double angle, bool shot) {
    static const BaseShape shapes[19] = {
        BaseShape::Round, BaseShape::Round, BaseShape::Round, BaseShape::Round, BaseShape::Round,
        BaseShape::Round, BaseShape::Round,
        BaseShape::Round,   // 7
        BaseShape::Square,  // 8
        BaseShape::Hexagon, // 9
        BaseShape::Round,   // 10
        BaseShape::Octagon, // 11
        BaseShape::Round, BaseShape::Round,
        BaseShape::Diamond, // 14
        BaseShape::Round,   // 15
        BaseShape::Hexagon, // 16
        BaseShape::Round, BaseShape::Round};
    drawBase(p, shapes[kind], level, kind == 15 ? P::stoneMid : P::metalDark.lighter(0.12));
    if (kind == 15) sandbags(p, level);
    cairo_t* cr = p.cr();
    cairo_save(cr);
    cairo_translate(cr, 50, 50);
    // Angles count anticlockwise from the right in degrees, but a positive cairo turn is clockwise
    // on a canvas whose y grows downward, hence the minus sign. An angle of 90 turns +x to point
    // up the screen.
    cairo_rotate(cr, -angle * kPi / 180.0);
    cairo_scale(cr, 1.1, 1.1); // heads dominate the silhouette, bases stay modest
    switch (kind) {
    case 7: head007(p, level, shot); break;
    case 8: head008(p, level, shot); break;
    case 9: head009(p, level, shot); break;
    case 10: head010(p, level, shot); break;
    case 11: head011(p, level, shot); break;
    case 14: head014(p, level, shot); break;
    case 15: head015(p, level, shot); break;
    case 16: head016(p, level, shot); break;
    default: break;
    }
    cairo_restore(cr);
}

// Formats up to three integers into a name. Unused trailing arguments are ignored by snprintf, so
// patterns with fewer conversions are fine; a pattern with more than three, or one of another
// type, must not be passed. Text beyond 95 characters is cut off.
std::string fmt(const char* pattern, int a, int b = 0, int c = 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, pattern, a, b, c);
    return buf;
}

// Projectiles and attack pictures, all pointing to the right (the game rotates them).

void drawTracer(cairo_t* cr, int w, int h) {
    Painter p(cr, 1);
    // The bright end sits at the right, the leading side in flight, and the streak trails off to
    // the left.
    p.glow(w - 4, h / 2.0, h / 2.0 + 1, P::fire1.withAlpha(0.9));
    p.flat(Shapes::capsule(2, h / 2.0, w - 3, h / 2.0, 1.6), P::fire1);
    p.flat(Shapes::circle(w - 3.5, h / 2.0, 1.6), P::white);
}

void drawShell(cairo_t* cr, int w, int h) {
    Painter p(cr, 1);
    p.solid(Shapes::polygon({{2, h / 2.0 - 4}, {w - 8, h / 2.0 - 4}, {w - 2, h / 2.0}, {w - 8, h / 2.0 + 4}, {2, h / 2.0 + 4}}),
            P::metalDark, 1.0, 1.4);
    p.flat(Shapes::rect(4, h / 2.0 - 4, 3, 8), P::bronze);
}

void drawFrostOrb(cairo_t* cr, int w, int h) {
    Painter p(cr, 1);
    const double cy = h / 2.0;
    // The pointed tail narrows to the left. On the 26 x 18 picture the glow is centred at x = 17
    // with radius 9, so it just reaches the right, top and bottom edges.
    p.flat(Shapes::polygon({{2, cy}, {w - 10, cy - 5}, {w - 10, cy + 5}}), P::frost.withAlpha(0.55));
    p.glow(w - 9, cy, 9, P::frost.withAlpha(0.9));
    p.solid(Shapes::circle(w - 9, cy, 5), P::frostPale, 1.0, 1.4);
}

void drawMortarShell(cairo_t* cr, int w, int h) {
    Painter p(cr, 2);
    p.shadow(Shapes::circle(w / 2.0, h / 2.0, w * 0.3), 2, 1.5, 0.35);
    // Built from concentric circles, so this one looks the same whichever way it is turned.
    p.solid(Shapes::circle(w / 2.0, h / 2.0, w * 0.32), P::metalDark, 1.5);
    p.flat(Shapes::ring(w / 2.0, h / 2.0, w * 0.2, w * 0.14), P::frostDeep);
}

void drawPlasmaBolt(cairo_t* cr, int w, int h) {
    Painter p(cr, 2);
    const double cy = h / 2.0;
    p.flat(Shapes::polygon({{2, cy}, {w - 14, cy - 8}, {w - 14, cy + 8}}), P::energyViolet.withAlpha(0.5));
    // On 48 x 30 the glow is centred at (34, 15) with radius 13 and ends 1 px from the right edge
    // and 2 px from the top and bottom.
    p.glow(w - 14, cy, 13, P::energyViolet.withAlpha(0.95));
    p.flat(Shapes::circle(w - 14, cy, 6.5), P::white);
}

void drawFrostPulse(cairo_t* cr, int w) {
    Painter p(cr, 1);
    const double c = w / 2.0, r = w / 2.0 - 1;
    // The pulse is almost clear inside, brightest at 96 percent of the radius and clear again at
    // the rim, so the circle has no hard edge. On 128 px the radius is 63 and the bright line lies
    // about 60 px out.
    cairo_pattern_t* pat = cairo_pattern_create_radial(c, c, 0, c, c, r);
    P::frostPale.withAlpha(0.0).addStop(pat, 0.0);
    P::frost.withAlpha(0.18).addStop(pat, 0.6);
    P::frost.withAlpha(0.75).addStop(pat, 0.9);
    P::frostPale.withAlpha(0.95).addStop(pat, 0.96);
    P::frost.withAlpha(0.0).addStop(pat, 1.0);
    cairo_set_source(cr, pat);
    cairo_arc(cr, c, c, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
    for (int i = 0; i < 12; ++i) {
        const double a = 2 * kPi * i / 12;
        p.flat(Shapes::star(c + r * 0.86 * std::cos(a), c + r * 0.86 * std::sin(a), 5, 1.8, 4), P::frostPale);
    }
}

void drawShockWave(cairo_t* cr, int w, int frame, int frames) {
    Painter p(cr, 1);
    const double c = w / 2.0;
    const double t = static_cast<double>(frame) / frames; // 1/19 .. 1
    // The radius grows evenly with the frame: on 128 px from about 12 in frame 1 of 19 to 62 in
    // the last.
    const double r = (w / 2.0 - 2) * (0.15 + 0.85 * t);
    // The cube keeps the wave strong for most of its life and lets it drop late: about 0.89 at
    // half way and 0.15 at the end, so the last frame is still faintly visible.
    const double fade = 1.0 - std::pow(t, 3.0) * 0.85;
    // The gradient starts at 55 percent of the radius, not at the centre, so a stop at 0.9 lies at
    // about 0.955 of r. The area inside stays clear.
    cairo_pattern_t* pat = cairo_pattern_create_radial(c, c, r * 0.55, c, c, r);
    P::fire1.withAlpha(0.0).addStop(pat, 0.0);
    P::fire1.withAlpha(0.25 * fade).addStop(pat, 0.6);
    P::white.withAlpha(0.9 * fade).addStop(pat, 0.9);
    P::fire2.withAlpha(0.0).addStop(pat, 1.0);
    cairo_set_source(cr, pat);
    cairo_arc(cr, c, c, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
    // dust kicked up along the front
    for (int i = 0; i < 16; ++i) {
        // Odd frames turn the dust by half a step, 11.25 degrees, so the specks seem to stir as
        // the ring grows.
        const double a = 2 * kPi * (i + 0.5 * (frame % 2)) / 16;
        p.flat(Shapes::circle(c + r * 0.93 * std::cos(a), c + r * 0.93 * std::sin(a), 2.0 + 2.0 * t),
               P::sand.withAlpha(0.6 * fade));
    }
}

void drawBeam(cairo_t* cr, int w, int h) {
    // The colour changes only from top to bottom, so a strip 1 px wide is enough and can be
    // stretched to any length without a visible change.
    cairo_pattern_t* pat = cairo_pattern_create_linear(0, 0, 0, h);
    P::energy.withAlpha(0.0).addStop(pat, 0.0);
    P::energy.withAlpha(0.85).addStop(pat, 0.3);
    P::white.addStop(pat, 0.5);
    P::energy.withAlpha(0.85).addStop(pat, 0.7);
    P::energy.withAlpha(0.0).addStop(pat, 1.0);
    cairo_set_source(cr, pat);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
}

void drawArc(cairo_t* cr, int w, int h, int variant) {
    // A jagged bolt from the left edge to the right edge, three shapes for a flicker.
    unsigned seed = 1234u + 77u * static_cast<unsigned>(variant);
    auto rnd = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // Takes 15 of the upper bits and scales them to the range from 0 to 1, both ends included.
        return ((seed >> 16) & 0x7FFF) / 32767.0;
    };
    std::vector<Point> pts;
    const int steps = 12;
    for (int i = 0; i <= steps; ++i) {
        const double x = static_cast<double>(w) * i / steps;
        // Both ends stay at mid height, so the bolt meets its source and target at the same level
        // in each variant. Between them it swings up to 0.35 * h, which is 9.8 px for a height of
        // 28.
        const double swing = (i == 0 || i == steps) ? 0 : (rnd() - 0.5) * h * 0.7;
        pts.emplace_back(x, h / 2.0 + swing);
    }
    auto path = [&](cairo_t* c) {
        cairo_move_to(c, pts[0].first, pts[0].second);
        for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(c, pts[i].first, pts[i].second);
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const Color layers[3] = {P::energyViolet.withAlpha(0.35), P::energy.withAlpha(0.8), P::white};
    const double widths[3] = {9, 4.5, 1.8};
    // Goes from a wide faint glow to a thin white core, so the order matters. The path is built
    // anew each time because cairo_stroke clears it.
    for (int l = 0; l < 3; ++l) {
        path(cr);
        layers[l].setSource(cr);
        cairo_set_line_width(cr, widths[l]);
        cairo_stroke(cr);
    }
    // a side branch
    const size_t from = 3 + static_cast<size_t>(variant) * 2;
    cairo_move_to(cr, pts[from].first, pts[from].second);
    // Odd variants branch upward and even ones downward; the next segment bends back by 3 px.
    cairo_rel_line_to(cr, 9, (variant % 2 ? -1 : 1) * h * 0.35);
    cairo_rel_line_to(cr, 7, (variant % 2 ? -1 : 1) * -3.0);
    P::energy.withAlpha(0.8).setSource(cr);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

} // namespace

// Decides which frame names describe writes, so it must agree with the switch in draw. A kind
// listed here as fixed needs its own body there, or it would be drawn by drawTurning at a single
// angle.
bool TurretArt::turns(int kind) { return kind != 12 && kind != 13 && kind != 17 && kind != 18; }

// Pads the kind to three digits, so 7 gives "images/icon_turret_t007.png". describe registers the
// icon through this same function, which keeps the name in one place.
std::string TurretArt::iconName(int kind) { return fmt("images/icon_turret_t%03d.png", kind); }

// Draws one turret on a 100 unit square. The angle matters just for turning kinds, `shot` for
// those and kind 17, and `part` for kind 12. The transform of cr is changed and not put back, so a
// caller who draws more afterwards must save and restore it.
void TurretArt::draw(cairo_t* cr, int kind, int level, double angle, bool shot, double unit, int part) {
    const Painter p(cr, unit);
    // a small margin all round, so flashes and glows of the biggest level stay inside the square
    cairo_translate(cr, 50, 50);
    // Shrinks about (50, 50) so the base centre stays put. The level 3 flash of kind 8 shows the
    // need: its tongue reaches 47.1 units in the head frame, 51.8 after the head's 1.1 scale and
    // 48.7 after this one, inside the half width of 50.
    cairo_scale(cr, 0.94, 0.94);
    cairo_translate(cr, -50, -50);
    switch (kind) {
    case 12: body012(p, level, part); break;
    case 13: body013(p, level); break;
    case 17: body017(p, level, shot); break;
    case 18: body018(p, level); break;
    default: drawTurning(p, kind, level, angle, shot); break;
    }
}

// For each kind, registers the level frames, then its projectile or attack pictures, then one
// standalone picture and one icon. The drawing functions capture loop values by copy, so they stay
// correct if run after the loop has moved on.
void TurretArt::describe(ArtOutput& out) {
    const int S = kFrameSize;
    for (int kind = kFirstKind; kind <= kLastKind; ++kind) {
        SpriteSheetBuilder& sheet = out.sheet(fmt("images/turret/t%03d", kind));
        for (int level = 1; level <= 3; ++level) {
            if (turns(kind)) {
                // Gives 18 directions, 20 degrees apart, from 10 to 350. With two shot states and
                // three levels that makes 108 frames for a turning kind.
                for (int a = 10; a <= 350; a += 20) {
                    for (int shot = 0; shot < 2; ++shot) {
                        const std::string name = shot ? fmt("t%03d_level%d_%d_shot.png", kind, level, a)
                                                      : fmt("t%03d_level%d_%d.png", kind, level, a);
                        // Untrimmed: every frame keeps the base centre in the middle of the same square.
                        sheet.add(name, S, S, [=](cairo_t* cr) { draw(cr, kind, level, a, shot != 0, 2.0); }, false);
                    }
                }
            } else if (kind == 12) {
                // The two frames share one canvas size and are not trimmed, so laying the top
                // frame on the base at the same position lines them up.
                sheet.add(fmt("t012_level%d.png", level), S, S, [=](cairo_t* cr) { draw(cr, 12, level, 0, false, 2.0, 1); }, false);
                sheet.add(fmt("t012_level%d_top.png", level), S, S, [=](cairo_t* cr) { draw(cr, 12, level, 0, false, 2.0, 2); }, false);
            } else {
                sheet.add(fmt("t%03d_level%d.png", kind, level), S, S, [=](cairo_t* cr) { draw(cr, kind, level, 0, false, 2.0); }, false);
                // Among the fixed kinds just this one has a shot look, so only it gets a second
                // frame per level.
                if (kind == 17)
                    sheet.add(fmt("t017_level%d_shot.png", level), S, S, [=](cairo_t* cr) { draw(cr, 17, level, 0, true, 2.0); }, false);
            }
        }
        // Kinds 9 and 17 have no projectile or attack picture and fall to the default.
        switch (kind) {
        case 7: case 8: sheet.add(fmt("t%03d_zidan.png", kind), 16, 6, [](cairo_t* cr) { drawTracer(cr, 16, 6); }, false); break;
        case 10: sheet.add("t010_zidan.png", 26, 18, [](cairo_t* cr) { drawFrostOrb(cr, 26, 18); }, false); break;
        case 11: sheet.add("t011_zidan.png", 18, 12, [](cairo_t* cr) { drawShell(cr, 18, 12); }, false); break;
        case 15: sheet.add("t015_zidan.png", 36, 36, [](cairo_t* cr) { drawMortarShell(cr, 36, 36); }, false); break;
        case 16: sheet.add("t016_zidan.png", 48, 30, [](cairo_t* cr) { drawPlasmaBolt(cr, 48, 30); }, false); break;
        case 12: sheet.add("t012_attack.png", 128, 128, [](cairo_t* cr) { drawFrostPulse(cr, 128); }, false); break;
        case 13:
            // Counts from 1, since drawShockWave divides by 19 and needs the last frame to reach
            // exactly 1.
            for (int i = 1; i <= 19; ++i)
                sheet.add(fmt("t013_attack_%d.png", i), 128, 128, [i](cairo_t* cr) { drawShockWave(cr, 128, i, 19); }, false);
            break;
        case 14: sheet.add("t014_jiguangshu.png", 1, 14, [](cairo_t* cr) { drawBeam(cr, 1, 14); }, false); break;
        case 18:
            for (int i = 1; i <= 3; ++i)
                sheet.add(fmt("t018_attack_%d.png", i), 128, 28, [i](cairo_t* cr) { drawArc(cr, 128, 28, i); }, false);
            break;
        default: break;
        }

        // Standalone picture (image table t0NN_png): level 3, aimed down-right, at twice game size.
        out.image(fmt("images/turret_t%03d.png", kind), 160, 160, [kind](cairo_t* cr) {
            // Stretches the 100 unit square to the 160 px picture.
            cairo_scale(cr, 1.6, 1.6);
            draw(cr, kind, 3, 330, false, 1.25);
        });
        // Icon for the turret bar and the choice screens: level 2, aimed up-right, 80 x 80.
        out.sheet("images/pictures7").add(iconName(kind), 80, 80, [kind](cairo_t* cr) {
            // Read from the last call up: the turret's centre goes to the origin, is scaled, then
            // lands in the middle of the icon. At 0.88 the square is 88 px wide, so its outer 4 px
            // on each side fall outside the 80 px icon and the turret fills more of it.
            cairo_translate(cr, 40, 40);
            cairo_scale(cr, 0.88, 0.88);
            cairo_translate(cr, -50, -50);
            draw(cr, kind, 2, 45, false, 1.15);
        }, false);
    }
}

} // namespace bw::art
