// TerrainPainter: quadrant-based autotiles. Each terrain region is drawn per quadrant of a tile from
// the tile's two side neighbours and its diagonal, with insets for outline bands; two tiles that
// share an edge compute the same boundary there, so regions tile without seams.
#include "TerrainPainter.h"

#include <cmath>
#include <functional>
#include <vector>

namespace bw::levelgen {
namespace {

using World = LevelDesign::World;
// Draws one map tile at a time with cairo, either ground or a piece of bridge deck, and gives each
// tile description a key naming what its picture depends on. For ground, the nine codes around a
// tile become terrains, then a mask of neighbours that belong together with radii for rounded
// inner corners, and from these come the outlines that coloured bands fill from the edge inwards.
// Details, cliff shadows, decorations and markers follow in a fixed order. Scattered details take
// their numbers from a generator seeded with the key, so equal keys give equal pictures.
// Coordinates run from 0 to 50, with y growing downwards.
constexpr double kT = 50.0;   // tile size
constexpr double kH = 25.0;   // half tile
constexpr double kPi = 3.14159265358979323846;

// Components run from 0 to 1, as cairo expects them.
struct Rgb {
    double r, g, b;
};
// Splits a 0xRRGGBB number into its three bytes: 0xD9C38B gives 217, 195 and 139, which become
// about 0.85, 0.76 and 0.55.
constexpr Rgb hex(uint32_t v) {
    return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
}
// Replaces the context's current source, so it governs fills and strokes alike until another
// source is set.
void setColor(cairo_t* cr, Rgb c, double a = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

enum class Terrain { Base, Plot, Road, Field, Water, Ice, Stone, Hive, Pad, Sand, Soil, Snow, Grass };

// Codes without a case, such as '.' and the decorations, count as plain ground. A tree beside bare
// ground is therefore the same terrain and no border is drawn between them.
Terrain terrainOf(char c) {
    switch (c) {
        case 'o': return Terrain::Plot;
        case '=': return Terrain::Road;
        case ':': return Terrain::Field;
        case 'w': return Terrain::Water;
        case 'i': return Terrain::Ice;
        case '#': return Terrain::Stone;
        case 'h': return Terrain::Hive;
        case 'S': return Terrain::Pad;
        case 's': return Terrain::Sand;
        case 'd': return Terrain::Soil;
        case 'n': return Terrain::Snow;
        case 'g': return Terrain::Grass;
        default: return Terrain::Base;
    }
}

// paletteOf fills this by position, so the order of the members is part of the colour tables
// there; moving a member swaps colours without any compile error.
struct Palette {
    Rgb base, baseDark, baseLight;
    Rgb plotEdge, plotFill;
    Rgb fieldEdge, fieldFill, fieldDot;  // outline, gaps between slabs, slabs
};

Palette paletteOf(World w) {
    switch (w) {
        case World::Canyon:
            return {hex(0xD9C38B), hex(0xC4A96A), hex(0xE6D4A4), hex(0xA88A55), hex(0xE6D4A2),
                    hex(0x9C7A4F), hex(0xB39660), hex(0xCDB27C)};
        case World::Frozen:
            return {hex(0xEAF3F8), hex(0xC9DCE8), hex(0xF7FBFD), hex(0x8FB3CC), hex(0xD8E7F1),
                    hex(0x8FB3CC), hex(0xB9CFDF), hex(0xDCE8F1)};
        case World::Hive:
            return {hex(0xC9DCE8), hex(0xA9C2D6), hex(0xDCE8F0), hex(0x7F9DB6), hex(0xBBD0DF),
                    hex(0x6E5C80), hex(0x9A8FB0), hex(0xBDB3CC)};
        case World::Frontier:
        // Shares its colours with the default, so a world without a case of its own still gets a
        // full palette.
        default:
            return {hex(0x6FA84B), hex(0x5B8F3C), hex(0x8CC05F), hex(0x4F7F34), hex(0x7DB556),
                    hex(0x6E5232), hex(0x86663F), hex(0xA2825A)};
    }
}

// Membership of the 8 neighbours in the tile's own region; index as GroundTile::around.
struct Neighbours {
    // Entry 4 is the tile itself.
    std::array<bool, 9> same{};
    std::array<double, 4> fillet{};  // per corner (top-left, top-right, bottom-left, bottom-right): radius
                                     // of the rounded inner corner there; 0 keeps it square
    double filletAt(int sx, int sy) const { return fillet[static_cast<size_t>((sy > 0) * 2 + (sx > 0))]; }
    // Decides whether fillRegion can fill directly or has to work on a separate layer.
    bool anyFillet() const { return fillet[0] > 0 || fillet[1] > 0 || fillet[2] > 0 || fillet[3] > 0; }
    // Takes offsets from -1 to 1. The tile above and to the right is at(1, -1), which is entry 0 *
    // 3 + 2 = 2.
    bool at(int dx, int dy) const { return same[static_cast<size_t>((dy + 1) * 3 + (dx + 1))]; }
};

// How far a region draws back from each edge where it ends. An edge shared with a tile of the same
// region ignores its inset, so the region runs on unbroken.
struct Insets {
    double top = 0, bottom = 0, left = 0, right = 0;
    static Insets all(double e) { return {e, e, e, e}; }
};

void arcBetween(cairo_t* cr, double cx, double cy, double rx, double ry, double from, double to) {
    // Quarter arcs only: choose the direction whose sweep is a quarter turn.
    double d = std::fmod(to - from + 4 * kPi, 2 * kPi);
    // Scaling a unit circle gives an ellipse. The points are fixed as they are added, so restoring
    // the scale leaves the path alone and keeps later line widths undistorted. Neither radius may
    // be 0, because cairo cannot invert such a scale; the callers see to that.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // The difference was brought into the range 0 to 2 pi. From pi/2 to 0 it is three quarters of
    // a turn forwards, so the arc is drawn backwards, which is the quarter wanted.
    if (std::fabs(d - kPi / 2) < 1e-6) cairo_arc(cr, 0, 0, 1, from, to);
    else cairo_arc_negative(cr, 0, 0, 1, from, to);
    cairo_restore(cr);
}

// Appends the tile's part of the region, eroded by `e`, with convex corners of radius `r`.
void regionPath(cairo_t* cr, const Neighbours& nb, Insets e, double r) {
    // Each quadrant adds its own closed piece reaching to the tile's centre, and the four pieces
    // together make the region. Nothing is filled here; the caller decides whether to fill the
    // path or clip with it.
    for (int sy : {-1, 1})
        for (int sx : {-1, 1}) {
            // The side, vertical and diagonal neighbours of this corner, in that order. The two
            // side neighbours pick one of four shapes, and the diagonal one matters only when at
            // least one of them belongs to the region.
            const bool a = nb.at(sx, 0), c = nb.at(0, sy), d = nb.at(sx, sy);
            const double vx = sx < 0 ? 0 : kT, vy = sy < 0 ? 0 : kT;  // outer vertex
            const double ix = -sx, iy = -sy;                           // inward
            // The first inset is measured from the left or right edge, the second from the top or
            // bottom edge.
            const double eh = sx < 0 ? e.left : e.right, ev = sy < 0 ? e.top : e.bottom;
            const double f = nb.filletAt(sx, sy);
            if (a && c) {
                // Takes the whole quadrant. A zero inset must end up here too, as the curve in the
                // other branch would have a zero radius.
                if (d || eh <= 0 || ev <= 0 || f > 0) {  // a fillet disc is cut out later
                    cairo_rectangle(cr, std::min(vx, kH), std::min(vy, kH), kH, kH);
                } else {  // inner corner: the diagonal tile bites a quarter ellipse out of the vertex
                    // For the top left corner with inset 3 the outline runs (3,0), (25,0),
                    // (25,25), (0,25), (0,3) and then back along a quarter circle round (0,0).
                    cairo_move_to(cr, vx + ix * eh, vy);
                    cairo_line_to(cr, kH, vy);
                    cairo_line_to(cr, kH, kH);
                    cairo_line_to(cr, vx, kH);
                    cairo_line_to(cr, vx, vy + iy * ev);
                    arcBetween(cr, vx, vy, eh, ev, std::atan2(iy, 0.0), std::atan2(0.0, ix));
                    cairo_close_path(cr);
                }
            } else if (a) {
                // The region goes on sideways but ends above or below, so its edge is a straight
                // line at the inset. With inset 3 at the top, the piece covers y from 3 to 25.
                const double y0 = vy + iy * ev;
                cairo_rectangle(cr, std::min(vx, kH), std::min(y0, kH), kH, std::fabs(kH - y0));
                // Adds the strip between the straight edge and the tile's border, which the disc
                // then trims to a curve. At the top left with radius 10 and inset 3, the strip
                // reaches from (0,0) to (10,3), and the disc round (10,-10) with radius 13 meets
                // the straight edge exactly at (10,3).
                if (d && f > 0)  // the tile beside holds a fillet: the band bends into it
                    cairo_rectangle(cr, std::min(vx, vx + ix * f), std::min(vy, y0), f, ev);
            } else if (c) {
                // The same case turned by a quarter: the region goes on up or down and ends at the
                // side.
                const double x0 = vx + ix * eh;
                cairo_rectangle(cr, std::min(x0, kH), std::min(vy, kH), std::fabs(kH - x0), kH);
                if (d && f > 0)
                    cairo_rectangle(cr, std::min(vx, x0), std::min(vy, vy + iy * f), eh, f);
            } else {  // outer corner, rounded
                const double px = vx + ix * eh, py = vy + iy * ev;
                // The radius is held to the room left before the tile's centre, so the quadrants
                // cannot overrun each other, and to at least 0.5, so the arc has a size.
                const double rr = std::max(0.5, std::min({r, std::fabs(kH - px), std::fabs(kH - py)}));
                cairo_move_to(cr, kH, kH);
                cairo_line_to(cr, kH, py);
                // With inset 3 and radius 11 at the top left, the arc leaves the top line at
                // (14,3), turns round (14,14) and arrives at (3,14).
                cairo_line_to(cr, px + ix * rr, py);
                arcBetween(cr, px + ix * rr, py + iy * rr, rr, rr, std::atan2(-iy, 0.0), std::atan2(0.0, -ix));
                cairo_line_to(cr, px, kH);
                cairo_close_path(cr);
            }
        }
}

// Discs that rounded inner corners take out of the region at inset e (centre and radius, and the
// quadrant they belong to). A fillet of radius f sits in the tile diagonal to a concave corner or
// beside an edge; its band at inset e is bounded by the circle of radius f + e around its centre.
template <class Visit>
void forEachFilletDisc(const Neighbours& nb, double e, Visit visit) {
    for (int sy : {-1, 1})
        for (int sx : {-1, 1}) {
            const double f = nb.filletAt(sx, sy);
            if (f <= 0) continue;
            const bool a = nb.at(sx, 0), c = nb.at(0, sy), d = nb.at(sx, sy);
            const double vx = sx < 0 ? 0 : kT, vy = sy < 0 ? 0 : kT;
            const double qx = std::min(vx, kH), qy = std::min(vy, kH);
            // The centre lies in the tile that holds the fillet, one radius away from the shared
            // corner on both axes. For a diagonal holder and radius 14, inset 3 reaches 17 units,
            // short of the corner 19.8 away, so nothing is cut; inset 11 reaches 25 and does cut.
            if (a && c && !d) visit(qx, qy, vx + sx * f, vy + sy * f, f + e);
            else if (a && !c && d) visit(qx, qy, vx - sx * f, vy + sy * f, f + e);
            else if (!a && c && d) visit(qx, qy, vx + sx * f, vy - sy * f, f + e);
        }
}

void fillRegion(cairo_t* cr, const Neighbours& nb, Insets e, double r, Rgb color, double alpha = 1.0) {
    // Without fillets the path is exact and can be filled straight onto the tile.
    if (!nb.anyFillet()) {
        cairo_new_path(cr);
        regionPath(cr, nb, e, r);
        setColor(cr, color, alpha);
        cairo_fill(cr);
        return;
    }
    // Clearing the discs directly would also erase the ground painted earlier. The region is
    // therefore built on an empty layer of its own and laid over the tile afterwards.
    cairo_push_group(cr);
    cairo_new_path(cr);
    regionPath(cr, nb, e, r);
    setColor(cr, color);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    // One inset stands for all four sides here, so a region with fillets must be given equal
    // insets.
    forEachFilletDisc(nb, e.top, [&](double qx, double qy, double cx, double cy, double radius) {
        cairo_save(cr);
        // Keeps a disc inside its own quadrant. One centred at (20,-20) with radius 31 reaches to
        // about x 43 on the top edge and would eat into the strip added for the opposite corner.
        cairo_rectangle(cr, qx, qy, kH, kH);
        cairo_clip(cr);
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_restore(cr);
    });
    // Popping the group also brings back the operator that was in force before it, so the layer is
    // painted over the tile normally.
    cairo_pop_group_to_source(cr);
    // The layer was filled opaque; the transparency is applied once, to the finished shape.
    cairo_paint_with_alpha(cr, alpha);
}

// The clip holds until the caller restores the context, so callers save it first. It does not cut
// out the fillet discs, which leaves it slightly wider than the filled band at a rounded inner
// corner.
void clipRegion(cairo_t* cr, const Neighbours& nb, Insets e, double r) {
    cairo_new_path(cr);
    regionPath(cr, nb, e, r);
    cairo_clip(cr);
}

// Small deterministic pseudo-random numbers for details; same tile key, same picture.
struct Dice {
    // The whole state is this one number, so the order and count of draws are part of a picture:
    // one extra draw changes every detail after it.
    uint32_t s;
    double next() {
        // Unsigned arithmetic wraps at 32 bits, which is what keeps the sequence going.
        s = s * 1664525u + 1013904223u;
        // Uses the middle bits, since the lowest bits of such a generator repeat quickly. The
        // result includes both 0 and 1.
        return ((s >> 8) & 0xFFFF) / 65535.0;
    }
};

// The shadow is a round gradient stretched to an ellipse: full strength within a fifth of the
// radius, fading to nothing at the rim, so it has no visible edge.
void softShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0.2, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.05, 0.05, 0.1, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.05, 0.05, 0.1, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// The outline is centred on the circle, so the drawn shape reaches one unit beyond the radius. The
// path is reset first, because cairo would otherwise join the arc to a point left over from
// earlier drawing.
void outlinedCircle(cairo_t* cr, double x, double y, double r, Rgb fill, Rgb line) {
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    setColor(cr, fill);
    cairo_fill_preserve(cr);
    setColor(cr, line);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void drawBaseDetails(cairo_t* cr, World w, const Palette& p, Dice& dice) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const int n = 3;
    for (int i = 0; i < n; ++i) {
        // Keeps the marks at least 7 units from the sides and 8 from the top and bottom. Plain
        // ground is not matched to its neighbours, so a mark crossing the edge would simply be cut
        // off there.
        double x = 7 + dice.next() * 36, y = 8 + dice.next() * 34;
        switch (w) {
            case World::Frontier:  // grass tufts
                setColor(cr, i == 0 ? p.baseLight : p.baseDark);
                cairo_set_line_width(cr, 1.6);
                cairo_move_to(cr, x - 3, y - 4);
                cairo_line_to(cr, x - 1, y + 1);
                cairo_line_to(cr, x + 1, y - 5);
                cairo_line_to(cr, x + 2, y + 1);
                cairo_line_to(cr, x + 5, y - 3);
                cairo_stroke(cr);
                break;
            case World::Canyon: {  // wind ripples, pebbles, dry tufts and cracked crust
                // mostly ripples; now and then one pebble cluster, dry tuft or crack per tile
                const double pick = i == 0 ? dice.next() * 0.4 + 0.6 : 0.0;
                // Only the first of the three marks can be something other than a ripple. Its draw
                // lies between 0.6 and 1, so a ripple still takes about 45 percent, pebbles 20,
                // and a tuft or a crack about 17.5 each.
                if (pick < 0.78) {
                    setColor(cr, p.baseDark, 0.8);
                    cairo_set_line_width(cr, 1.4);
                    cairo_move_to(cr, x - 6, y);
                    cairo_curve_to(cr, x - 2, y - 3, x + 2, y - 3, x + 6, y);
                    cairo_stroke(cr);
                } else if (pick < 0.86) {
                    for (int k = 0; k < 3; ++k) {
                        cairo_new_path(cr);
                        cairo_arc(cr, x + (dice.next() - 0.5) * 9, y + (dice.next() - 0.5) * 7, 1.2 + dice.next() * 1.5, 0,
                                  2 * kPi);
                        setColor(cr, k == 0 ? hex(0x9C7A4F) : hex(0xA89A86), 0.9);
                        cairo_fill(cr);
                    }
                } else if (pick < 0.93) {
                    setColor(cr, hex(0x9C8A4F));
                    cairo_set_line_width(cr, 1.3);
                    // The angles are measured from straight up. At -0.9 the blade's tip lies about
                    // 4.7 units left of its foot and 3.7 above it.
                    for (double a : {-0.9, -0.4, 0.0, 0.45, 0.9}) {
                        cairo_move_to(cr, x, y + 2);
                        cairo_line_to(cr, x + std::sin(a) * 6, y + 2 - std::cos(a) * 6);
                    }
                    cairo_stroke(cr);
                } else {
                    setColor(cr, p.baseDark, 0.7);
                    cairo_set_line_width(cr, 1.0);
                    cairo_move_to(cr, x - 6, y - 2);
                    cairo_line_to(cr, x - 1, y);
                    cairo_line_to(cr, x + 2, y - 4);
                    cairo_move_to(cr, x - 1, y);
                    cairo_line_to(cr, x + 1, y + 5);
                    cairo_line_to(cr, x + 6, y + 6);
                    cairo_stroke(cr);
                }
                break;
            }
            case World::Frozen:
            case World::Hive:  // drift marks
                setColor(cr, i == 0 ? p.baseLight : p.baseDark, 0.9);
                cairo_set_line_width(cr, 1.5);
                cairo_move_to(cr, x - 5, y + 1);
                cairo_curve_to(cr, x - 2, y - 2, x + 3, y - 2, x + 6, y + 1);
                cairo_stroke(cr);
                break;
        }
    }
}

void drawDecoration(cairo_t* cr, char code, World w, Dice& dice) {
    // Shifts the figure by up to 3 units each way, so repeated decorations do not line up in a
    // grid.
    const double jx = (dice.next() - 0.5) * 6, jy = (dice.next() - 0.5) * 6;
    const double cx = 25 + jx, cy = 25 + jy;
    switch (code) {
        case 'T':
            // Drawn before the figure and moved to the lower right, the side on which cliffs cast
            // their shadows too.
            softShadow(cr, cx + 6, cy + 9, 17, 10, 0.35);
            if (w == World::Frontier) {  // leafy tree
                const Rgb line = hex(0x2F5424), fill = hex(0x467D33), light = hex(0x6FA84B);
                outlinedCircle(cr, cx - 6, cy + 3, 10, fill, line);
                outlinedCircle(cr, cx + 7, cy + 3, 10, fill, line);
                outlinedCircle(cr, cx, cy - 5, 13, fill, line);
                cairo_new_path(cr);
                cairo_arc(cr, cx - 4, cy - 9, 6, 0, 2 * kPi);
                setColor(cr, light, 0.9);
                cairo_fill(cr);
            } else if (w == World::Canyon) {  // cactus
                const Rgb line = hex(0x2F5424), fill = hex(0x5B8F3C), light = hex(0x8CC05F);
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                // The same strokes are drawn twice, 11 wide in the dark colour and then 7 wide in
                // the fill, which leaves an even outline of 2 units without tracing the shape.
                for (int pass = 0; pass < 2; ++pass) {
                    setColor(cr, pass ? fill : line);
                    cairo_set_line_width(cr, pass ? 7 : 11);
                    cairo_move_to(cr, cx, cy + 14);
                    cairo_line_to(cr, cx, cy - 14);
                    cairo_move_to(cr, cx - 9, cy - 6);
                    cairo_line_to(cr, cx - 9, cy + 2);
                    cairo_line_to(cr, cx, cy + 2);
                    cairo_move_to(cr, cx + 9, cy - 10);
                    cairo_line_to(cr, cx + 9, cy - 2);
                    cairo_line_to(cr, cx, cy - 2);
                    cairo_stroke(cr);
                }
                setColor(cr, light);
                cairo_set_line_width(cr, 2);
                cairo_move_to(cr, cx - 1.5, cy + 10);
                cairo_line_to(cr, cx - 1.5, cy - 12);
                cairo_stroke(cr);
            } else if (w == World::Frozen) {  // snowy pine
                const Rgb line = hex(0x1E3B33), fill = hex(0x2F5E4A), snow = hex(0xEAF3F8);
                for (int tier = 0; tier < 3; ++tier) {
                    // The tiers go from the bottom up, so each overlaps the one below. Their bases
                    // lie at 12, 2 and -8 from the centre, with half widths of 15, 11 and 7.
                    double ty = cy + 12 - tier * 10, half = 15 - tier * 4;
                    cairo_new_path(cr);
                    cairo_move_to(cr, cx - half, ty);
                    cairo_line_to(cr, cx + half, ty);
                    cairo_line_to(cr, cx, ty - 16);
                    cairo_close_path(cr);
                    setColor(cr, fill);
                    cairo_fill_preserve(cr);
                    setColor(cr, line);
                    cairo_set_line_width(cr, 2);
                    cairo_stroke(cr);
                    cairo_new_path(cr);
                    cairo_move_to(cr, cx - half * 0.45, ty - 9);
                    cairo_line_to(cr, cx, ty - 16);
                    cairo_line_to(cr, cx + half * 0.35, ty - 10);
                    cairo_close_path(cr);
                    setColor(cr, snow);
                    cairo_fill(cr);
                }
            } else {  // hive spire: a glossy pod with glowing pores
                const Rgb line = hex(0x3A1E4A), fill = hex(0x7C3B8F), glow = hex(0x9BF24A);
                cairo_new_path(cr);
                cairo_move_to(cr, cx - 12, cy + 14);
                cairo_curve_to(cr, cx - 16, cy - 4, cx - 6, cy - 18, cx, cy - 19);
                cairo_curve_to(cr, cx + 6, cy - 18, cx + 16, cy - 4, cx + 12, cy + 14);
                cairo_close_path(cr);
                setColor(cr, fill);
                cairo_fill_preserve(cr);
                setColor(cr, line);
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
                setColor(cr, hex(0xA45BB8), 0.8);
                cairo_new_path(cr);
                cairo_arc(cr, cx - 4, cy - 9, 4, 0, 2 * kPi);
                cairo_fill(cr);
                setColor(cr, glow);
                for (auto [px, py] : {std::pair{cx + 3.0, cy + 2.0}, {cx - 5.0, cy + 7.0}, {cx + 6.0, cy - 6.0}}) {
                    cairo_new_path(cr);
                    cairo_arc(cr, px, py, 2.2, 0, 2 * kPi);
                    cairo_fill(cr);
                }
            }
            break;
        case 'b': {
            softShadow(cr, cx + 4, cy + 6, 12, 7, 0.3);
            Rgb fill = hex(0x4F8A37), line = hex(0x2F5424), light = hex(0x8CC05F);
            // Three worlds replace the colours set above; the remaining one, Frontier, keeps them.
            if (w == World::Canyon) fill = hex(0x9C8A4F), line = hex(0x5E4A2A), light = hex(0xC4B27A);
            if (w == World::Frozen) fill = hex(0x6F9A86), line = hex(0x2F5E4A), light = hex(0xEAF3F8);
            if (w == World::Hive) fill = hex(0x5B2A6E), line = hex(0x3A1E4A), light = hex(0x9BF24A);
            outlinedCircle(cr, cx - 5, cy + 2, 7, fill, line);
            outlinedCircle(cr, cx + 5, cy + 2, 7, fill, line);
            outlinedCircle(cr, cx, cy - 3, 8, fill, line);
            cairo_new_path(cr);
            cairo_arc(cr, cx - 2, cy - 6, 3, 0, 2 * kPi);
            setColor(cr, light, 0.9);
            cairo_fill(cr);
            break;
        }
        // The shape number is taken modulo 3 because a draw can be exactly 1, which would
        // otherwise give a fourth shape, number 3.
        case 'r': {
            // three shapes, so scattered rocks do not repeat: a boulder, a flat slab pair, a spire
            const int shape = static_cast<int>(dice.next() * 3) % 3;
            const bool cold = w == World::Frozen || w == World::Hive;
            const Rgb fill = w == World::Canyon && shape != 0 ? hex(0x9A8F80) : hex(0x8E8E8E);
            const Rgb shade = w == World::Canyon && shape != 0 ? hex(0x756A5E) : hex(0x6F6F73);
            const Rgb light = cold ? hex(0xEAF3F8) : hex(0xB4B4B8);
            // Scales the points rather than the context, so the outline stays 2 units wide on a
            // squashed or shrunken rock. The corners are given relative to the rock's own middle,
            // which the last two arguments place on the tile.
            auto rock = [&](std::initializer_list<std::pair<double, double>> pts, double sx, double sy, double ox, double oy) {
                cairo_new_path(cr);
                bool first = true;
                for (auto [px, py] : pts) {
                    if (first) cairo_move_to(cr, ox + px * sx, oy + py * sy);
                    else cairo_line_to(cr, ox + px * sx, oy + py * sy);
                    first = false;
                }
                cairo_close_path(cr);
                setColor(cr, fill);
                cairo_fill_preserve(cr);
                setColor(cr, hex(0x4E4E55));
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
                // shade on the lower right, highlight on the upper left
                cairo_new_path(cr);
                // The shade and highlight patches are fixed shapes scaled with the rock. A new
                // outline has to cover roughly the same ground, or they would stick out of it.
                cairo_move_to(cr, ox + 13 * sx, oy + 5 * sy);
                cairo_line_to(cr, ox + 6 * sx, oy + 10 * sy);
                cairo_line_to(cr, ox - 7 * sx, oy + 11 * sy);
                cairo_line_to(cr, ox + 2 * sx, oy + 3 * sy);
                cairo_close_path(cr);
                setColor(cr, shade);
                cairo_fill(cr);
                cairo_new_path(cr);
                cairo_move_to(cr, ox - 9 * sx, oy - 5 * sy);
                cairo_line_to(cr, ox - 2 * sx, oy - 10 * sy);
                cairo_line_to(cr, ox + 4 * sx, oy - 7 * sy);
                cairo_line_to(cr, ox - 4 * sx, oy - 3 * sy);
                cairo_close_path(cr);
                setColor(cr, light);
                cairo_fill(cr);
            };
            const std::initializer_list<std::pair<double, double>> boulder = {
                {-14, 8}, {-11, -6}, {-2, -12}, {10, -8}, {14, 5}, {6, 11}, {-8, 12}};
            if (shape == 0) {
                softShadow(cr, cx + 5, cy + 7, 15, 8, 0.35);
                rock(boulder, 1, 1, cx, cy);
            } else if (shape == 1) {
                softShadow(cr, cx + 4, cy + 8, 17, 7, 0.35);
                rock({{-14, 6}, {-12, -4}, {0, -9}, {13, -6}, {15, 4}, {4, 10}, {-9, 10}}, 0.75, 0.55, cx - 6, cy + 4);
                // Drawn second, so the smaller, higher stone overlaps the slab.
                rock(boulder, 0.55, 0.5, cx + 9, cy - 3);
            } else {
                softShadow(cr, cx + 5, cy + 9, 12, 6, 0.35);
                rock({{-10, 11}, {-7, -2}, {-2, -16}, {3, -14}, {8, -3}, {11, 10}, {0, 13}}, 1.0, 1.0, cx, cy);
            }
            break;
        }
        case 'k': {
            softShadow(cr, cx + 5, cy + 9, 14, 7, 0.3);
            const Rgb cols[3] = {hex(0x7FE8FF), hex(0xB36BFF), hex(0x5CC8F0)};
            // Each row holds the foot's offset from the centre in x and y, half the width, and the
            // height. The middle shard stands at (2, 12) and is 30 high, so its tip is 18 above
            // the centre.
            const double shards[3][4] = {{-8, 10, 5, 24}, {2, 12, 6, 30}, {10, 10, 4, 20}};
            for (int i = 0; i < 3; ++i) {
                double bx = cx + shards[i][0], by = cy + shards[i][1], hw = shards[i][2], ht = shards[i][3];
                cairo_new_path(cr);
                cairo_move_to(cr, bx - hw, by);
                cairo_line_to(cr, bx - hw * 0.7, by - ht * 0.75);
                cairo_line_to(cr, bx, by - ht);
                cairo_line_to(cr, bx + hw * 0.7, by - ht * 0.75);
                cairo_line_to(cr, bx + hw, by);
                cairo_close_path(cr);
                setColor(cr, cols[i]);
                cairo_fill_preserve(cr);
                setColor(cr, hex(0x2B3140));
                cairo_set_line_width(cr, 1.6);
                cairo_stroke(cr);
                setColor(cr, hex(0xFFFFFF), 0.8);
                cairo_set_line_width(cr, 1.4);
                cairo_move_to(cr, bx - hw * 0.35, by - 3);
                cairo_line_to(cr, bx - hw * 0.3, by - ht * 0.7);
                cairo_stroke(cr);
            }
            break;
        }
        // A plain ground code without a figure of its own draws nothing and moves nothing but the
        // dice.
        default: break;
    }
}

// One coloured layer of a region. A later band has a larger inset and covers the middle of the one
// before, so what stays visible of the earlier band is a rim.
struct Band {
    double inset;
    Rgb color;
    double alpha;
};

// Terrains drawn as nested bands (outline, fill, inner shade) with rounded outer corners and
// filleted inner corners. Cliffs and the super turret's pad are drawn by hand instead.
struct Style {
    // Listed from the outside in, because they are painted in this order.
    std::vector<Band> bands;
    double radius = 0;
    double fillet = 0;  // must not be smaller than the deepest band's inset
};

// Returns false, with the style untouched, for plain ground, cliffs and the pad. Callers use that
// answer to tell whether a terrain takes part in bands and fillets at all.
bool softStyle(Terrain t, World w, Style& s) {
    const Palette p = paletteOf(w);
    const bool cold = w == World::Frozen || w == World::Hive;
    switch (t) {
        case Terrain::Road:
            // The dark band starts at the edge and the light one 3 units in, so the road has a
            // border 3 units wide.
            s = {{{0, hex(0x7E6646), 1}, {3, hex(0xB89B6E), 1}}, 14, 10};
            return true;
        case Terrain::Field:
            s = {{{0, p.fieldEdge, 1}, {2, p.fieldFill, 1}}, 10, 8};
            return true;
        case Terrain::Plot:
            s = {{{0, p.plotEdge, 1}, {2, p.plotFill, 1}}, 8, 6};
            return true;
        case Terrain::Water:
            s = {{{0, hex(0xCFEAF7), 1}, {3, cold ? hex(0x5C8FB5) : hex(0x5FA9D9), 1},
                  {11, cold ? hex(0x2F6C98) : hex(0x3E8CC2), 1}},
                 20, 14};
            return true;
        case Terrain::Ice:
            s = {{{0, hex(0x5C8FB5), 1}, {2, hex(0xA9CDE3), 1}}, 14, 10};
            return true;
        case Terrain::Hive:
            s = {{{0, hex(0x3A1E4A), 1}, {3, hex(0x5B2A6E), 1}, {10, hex(0x7C3B8F), 0.9}}, 20, 14};
            return true;
        // The first band of the four patch terrains starts 3 units in, so a strip of the world's
        // base colour stays between the patch and the next terrain.
        case Terrain::Sand: s = {{{3, hex(0xC4A96A), 0.55}}, 18, 12}; return true;
        case Terrain::Soil: s = {{{3, hex(0x5E4A2A), 1}, {5, hex(0x7E5F3A), 1}}, 18, 12}; return true;
        case Terrain::Snow: s = {{{3, hex(0xEAF3F8), 1}}, 18, 12}; return true;
        case Terrain::Grass: s = {{{3, hex(0x6FA84B), 1}}, 18, 12}; return true;
        default: return false;
    }
}

// Radius of a terrain's rounded outer corners (0: square, or not drawn as a region).
double cornerRadius(Terrain t, World w) {
    Style s;
    if (softStyle(t, w, s)) return s.radius;
    // These two radii repeat the ones drawGround passes for the outermost cliff and pad shapes,
    // and must change together with them.
    if (t == Terrain::Stone) return 10;
    if (t == Terrain::Pad) return 12;
    return 0;
}

// Radius of the fillet terrain t puts into a tile of terrain u: as round as u's own corner there,
// so the two fit together, and never tighter than t's deepest band needs.
double filletRadius(Terrain t, Terrain u, World w) {
    Style s;
    if (!softStyle(t, w, s)) return 0;
    // A road's fillet in a water tile is max(10, 20) = 20. The cap stays below half a tile, so two
    // fillets along one edge cannot meet; with the present styles no radius exceeds 20.
    return std::min(22.0, std::max(s.fillet, cornerRadius(u, w)));
}

// Fillets of a neighbouring terrain in this tile's corners: where the two side tiles and the
// diagonal tile at a corner share a banded terrain that this tile does not have.
void drawFillets(cairo_t* cr, const TerrainPainter::GroundTile& t) {
    const Terrain self = terrainOf(t.around[4]);
    for (int sy : {-1, 1})
        for (int sx : {-1, 1}) {
            const Terrain a = terrainOf(t.around[static_cast<size_t>(4 + sx)]);
            const Terrain c = terrainOf(t.around[static_cast<size_t>(4 + 3 * sy)]);
            const Terrain d = terrainOf(t.around[static_cast<size_t>(4 + 3 * sy + sx)]);
            Style style;
            // Draws only where the three tiles round the corner agree on one banded terrain.
            // setFillets applies the same test from the other tiles' side, and the two must agree
            // or the curve breaks at the tile border.
            if (a != c || a != d || a == self || !softStyle(a, t.world, style)) continue;
            const double f = filletRadius(a, self, t.world);
            const double vx = sx < 0 ? 0 : kT, vy = sy < 0 ? 0 : kT;
            const double ix = -sx, iy = -sy;
            for (const Band& b : style.bands) {
                // A layer per band lets the disc be cleared without harming the ground below. What
                // remains of the square is the sliver between the corner and the circle.
                cairo_push_group(cr);
                cairo_rectangle(cr, std::min(vx, vx + ix * f), std::min(vy, vy + iy * f), f, f);
                setColor(cr, b.color);
                cairo_fill(cr);
                cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
                // At radius 14 and inset 3 the circle reaches 17 of the 19.8 units to the corner,
                // leaving about 2.8 units of the band along the diagonal. A deep inset leaves
                // nothing here, and the curve then lies in the neighbouring tiles.
                cairo_arc(cr, vx + ix * f, vy + iy * f, f + b.inset, 0, 2 * kPi);
                cairo_fill(cr);
                cairo_pop_group_to_source(cr);
                cairo_paint_with_alpha(cr, b.alpha);
            }
        }
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Starts a fresh piece without a line from the last point. The path is only added to, so
    // callers clear it and choose the colour themselves. Cairo joins the four arcs with the
    // straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Which neighbours belong to the tile's own region. A road runs on flush into a deck that joins it
// and into an open field it leads to (side neighbours only, so no corner expects a fillet).
Neighbours neighboursOf(const TerrainPainter::GroundTile& t) {
    const Terrain terrain = terrainOf(t.around[4]);
    Neighbours nb;
    // Compares terrains, not codes, so different decorations on plain ground count as one region.
    for (size_t i = 0; i < 9; ++i) nb.same[i] = terrainOf(t.around[i]) == terrain;
    if (terrain == Terrain::Road) {
        // The positions follow the bit order of joinsDeck. A value of 8 has bit 3 set and so opens
        // entry 5, the right side. The opening towards a field works from the road's side only;
        // the field still draws its own border.
        const size_t side[4] = {1, 7, 3, 5};  // up, down, left, right
        for (size_t d = 0; d < 4; ++d)
            if ((t.joinsDeck & (1u << d)) || terrainOf(t.around[side[d]]) == Terrain::Field) nb.same[side[d]] = true;
    }
    return nb;
}

// Fillet radii for a tile of banded terrain t, corner by corner, from the tile that holds the fillet.
void setFillets(Neighbours& nb, const TerrainPainter::GroundTile& tile, Terrain t) {
    for (int sy : {-1, 1})
        for (int sx : {-1, 1}) {
            const bool a = nb.at(sx, 0), c = nb.at(0, sy), d = nb.at(sx, sy);
            // Nine is past the last neighbour and stands for no holder.
            size_t holder = 9;
            // The holder is the one tile of the three that is not part of the region. If two of
            // them are missing, the corner is an ordinary edge or outer corner and gets radius 0.
            if (a && c && !d) holder = static_cast<size_t>(4 + 3 * sy + sx);
            else if (a && !c && d) holder = static_cast<size_t>(4 + 3 * sy);
            else if (!a && c && d) holder = static_cast<size_t>(4 + sx);
            nb.fillet[static_cast<size_t>((sy > 0) * 2 + (sx > 0))] =
                holder < 9 ? filletRadius(t, terrainOf(tile.around[holder]), tile.world) : 0;
        }
}

void stoneBlock(cairo_t* cr, double x, double y, double w, double h, double r) {
    // a block of the colony's masonry seen from above: shadow, dark side, lit top, coping
    cairo_new_path(cr);
    roundedRect(cr, x + 3, y + 4, w, h, r);
    cairo_set_source_rgba(cr, 0.05, 0.05, 0.1, 0.3);
    cairo_fill(cr);
    cairo_new_path(cr);
    roundedRect(cr, x, y, w, h, r);
    setColor(cr, hex(0x6F6F73));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0x2B3140));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_new_path(cr);
    // The lit top leaves 2 units of the dark block above it and 4 below, which gives the block its
    // height. For a block 15 high the top is 9 high. The radius is kept at 1 or more, so a nearly
    // square block still has a valid arc.
    roundedRect(cr, x + 2.5, y + 2, w - 5, h - 6, std::max(1.0, r - 1));
    setColor(cr, hex(0x8E8E8E));
    cairo_fill(cr);
}

// Burrow where a column enters, gate of the colony where it leaves, and the colony's wall either
// side of the gate. Drawn for a road running on to the right and turned to the tile's facing;
// everything stays inside the tile, so a marker on the map's border is seen whole.
void drawMarker(cairo_t* cr, const TerrainPainter::GroundTile& t) {
    cairo_save(cr);
    cairo_matrix_t m;
    // Each matrix maps the tile onto itself. For facing 0 a point (x, y) goes to (y, 50 - x), so
    // the middle of the right edge, (50,25), lands at (25,0), the middle of the top edge. Facing 2
    // mirrors the drawing instead of turning it.
    switch (t.facing) {
        case 0: cairo_matrix_init(&m, 0, -1, 1, 0, 0, kT); break;   // road runs up
        case 1: cairo_matrix_init(&m, 0, 1, -1, 0, kT, 0); break;   // road runs down
        case 2: cairo_matrix_init(&m, -1, 0, 0, 1, kT, 0); break;   // road runs left
        default: cairo_matrix_init_identity(&m); break;
    }
    cairo_transform(cr, &m);
    using Marker = TerrainPainter::GroundTile::Marker;
    if (t.marker == Marker::Entrance) {
        // a burrow torn into the road: a mound of dug earth round a dark hole, kept a little
        // away from the side the road comes from, so the view's cropped edge never cuts it
        auto oval = [cr](double x, double y, double rx, double ry) {
            // Builds the path in a stretched frame and restores it before anything is stroked, so
            // the outline has the same width all round.
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, rx, ry);
            cairo_new_path(cr);
            cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
            cairo_restore(cr);
        };
        // Three ovals go from the largest to the smallest: earth, a purple rim, and the dark hole
        // on top.
        oval(29, 25, 13, 18);
        setColor(cr, hex(0x7E5F3A));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0x5E4A2A));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        oval(29, 25, 10, 14);
        setColor(cr, hex(0x5B2A6E));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0x3A1E4A));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        oval(28, 25, 6.5, 10);
        setColor(cr, hex(0x1A0E22));
        cairo_fill(cr);
        setColor(cr, hex(0x9BF24A));
        for (auto [x, y] : {std::pair{33.0, 14.5}, {34.0, 35.5}, {23.0, 17.0}, {23.5, 33.0}}) {
            cairo_new_path(cr);
            cairo_arc(cr, x, y, 1.8, 0, 2 * kPi);
            cairo_fill(cr);
        }
    } else if (t.marker == Marker::Exit) {
        // the gate: two towers on the road's edges, the doors swung open between them
        for (double y : {-1.0, 1.0}) {
            // The loop value serves only as a sign. The upper door swings from (30,14) to (20,20)
            // and the lower one from (30,36) to (20,30), which leaves the middle of the road open.
            const double doorY = y < 0 ? 14 : 36;
            cairo_new_path(cr);
            cairo_move_to(cr, 30, doorY);
            cairo_line_to(cr, 20, doorY + (y < 0 ? 6 : -6));
            setColor(cr, hex(0x5E4528));
            cairo_set_line_width(cr, 5);
            // The path is kept for a second, narrower stroke, which leaves a dark line of one unit
            // on either side of the door.
            cairo_stroke_preserve(cr);
            setColor(cr, hex(0x9C7A4F));
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
        }
        // Each tower is 15 deep, so they cover y from 0 to 15 and from 35 to 50 and leave 20 units
        // between them for the road.
        for (double y : {0.0, 35.0}) {
            stoneBlock(cr, 24, y, 24, 15, 3);
            setColor(cr, hex(0x4E4E55));
            for (double x = 27; x < 45; x += 6) {  // battlements
                // Battlements stand on the side away from the road, at y 2 and 44; the bronze
                // strips lie nearer to it, at 9 and 37.
                cairo_rectangle(cr, x, y < 10 ? 2 : y + 9, 3.5, 3.5);
                cairo_fill(cr);
            }
            setColor(cr, hex(0xB07A3A));
            cairo_rectangle(cr, 26, y < 10 ? 9 : y + 2, 20, 2.5);
            cairo_fill(cr);
        }
        // the arch over the gateway, in bronze
        cairo_new_path(cr);
        cairo_move_to(cr, 37, 13);
        cairo_line_to(cr, 37, 37);
        cairo_set_source_rgba(cr, 0.79, 0.64, 0.36, 0.95);
        cairo_set_line_width(cr, 3);
        cairo_set_dash(cr, (const double[]){4, 3}, 2, 0);
        cairo_stroke(cr);
        // Back to solid lines, as the dash pattern would otherwise apply to later strokes as well.
        cairo_set_dash(cr, nullptr, 0, 0);
    } else {
        // a stretch of wall across the tile at the gate's line, with a round tower where it ends
        // which way the frame's -y and +y point on the map decides where the wall runs on
        auto runsOn = [&](double fy) {
            double wx = 0, wy = fy;
            // Converts a direction without the shift of the origin. For facing 0, the frame's up
            // (0,-1) becomes (-1,0) on the map, which is left, so bit 2 of wallSides is tested.
            // This relies on the caller's own transform not turning the tile.
            cairo_user_to_device_distance(cr, &wx, &wy);
            const int dir = std::fabs(wx) > std::fabs(wy) ? (wx < 0 ? 2 : 3) : (wy < 0 ? 0 : 1);
            return (t.wallSides & (1u << dir)) != 0;
        };
        const bool runsUp = runsOn(-1), runsDown = runsOn(1);
        // A side that runs on reaches the tile's edge, and one that ends stops in the middle,
        // where the tower covers it.
        const double top = runsUp ? 0 : 25, bottom = runsDown ? 50 : 25;
        // Where the wall runs on, the block extends 2 units past the tile, so its end outline
        // falls outside and neighbouring stretches join without a line. A wall running both ways
        // starts at -2 and is 54 long.
        stoneBlock(cr, 26, top - (runsUp ? 2 : 0), 20, bottom - top + (runsUp ? 2 : 0) + (runsDown ? 2 : 0), 2);
        setColor(cr, hex(0x4E4E55));
        for (double y = top + 3; y < bottom - 3; y += 8) {  // battlements
            cairo_rectangle(cr, 28.5, y, 4, 4.5);
            cairo_fill(cr);
        }
        // A stretch that runs both ways has no end, and so no tower.
        if (!runsUp || !runsDown) {
            cairo_new_path(cr);
            cairo_arc(cr, 39, 28, 13, 0, 2 * kPi);
            cairo_set_source_rgba(cr, 0.05, 0.05, 0.1, 0.3);
            cairo_fill(cr);
            cairo_new_path(cr);
            cairo_arc(cr, 36, 25, 13, 0, 2 * kPi);
            setColor(cr, hex(0x6F6F73));
            cairo_fill_preserve(cr);
            setColor(cr, hex(0x2B3140));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            cairo_new_path(cr);
            cairo_arc(cr, 35, 23.5, 10, 0, 2 * kPi);
            setColor(cr, hex(0x8E8E8E));
            cairo_fill(cr);
            cairo_new_path(cr);
            cairo_arc(cr, 35, 23.5, 7, 0, 2 * kPi);
            setColor(cr, hex(0xB07A3A));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
}

} // namespace

// A plain tile amid plain ground with variant 2 gives g, the world's name and then
// :.:11111111------:0:0:0:0:2:0. The code itself is written and not just its terrain, because
// decorations share the plain terrain but look different.
std::string TerrainPainter::GroundTile::key() const {
    // Only what the drawing depends on: the tile's code, which neighbours share its terrain, and
    // whether a cliff stands above or to the left (shadows).
    const Terrain self = terrainOf(around[4]);
    const Neighbours nb = neighboursOf(*this);
    std::string k = std::string("g") + worldName(world) + ":" + around[4] + ":";
    for (size_t i = 0; i < 9; ++i)  // plain ground draws the same whatever surrounds it
        if (i != 4) k += (self == Terrain::Base || nb.same[i]) ? '1' : '0';
    // These two flags match the shadows drawGround casts from above and from the left.
    k += terrainOf(around[1]) == Terrain::Stone ? 'T' : '-';
    k += terrainOf(around[3]) == Terrain::Stone ? 'L' : '-';
    for (size_t corner : {0u, 2u, 6u, 8u}) {  // fillets of other terrains in the corners
        // Finds the two side tiles that meet at the corner: corner 0 looks at entries 3 and 1,
        // corner 8 at 5 and 7.
        const size_t side = corner % 3 == 0 ? 3 : 5, upDown = corner < 3 ? 1 : 7;
        const Terrain t = terrainOf(around[corner]);
        k += (t != self && terrainOf(around[side]) == t && terrainOf(around[upDown]) == t) ? around[corner] : '-';
    }
    Neighbours withFillets = nb;
    // The radii depend on what the neighbours are, which the flags above do not tell: they only
    // say whether a neighbour belongs to the region.
    setFillets(withFillets, *this, self);
    for (double f : withFillets.fillet) {
        k += ':';
        // The radii in the style table are whole numbers, so the cast loses nothing. A fractional
        // radius would make two different tiles share a key.
        k += std::to_string(static_cast<int>(f));
    }
    k += ':';
    // No drawing step reads the variant. It works through the key alone, by giving the dice
    // another seed, so the same surroundings get a different scatter.
    k += std::to_string(variant);
    k += ':';
    k += std::to_string(joinsDeck);
    // Facing and wall sides are written only with a marker, since nothing else draws from them;
    // unmarked tiles that differ in them keep one key.
    if (marker != Marker::None) {
        k += marker == Marker::Entrance ? ":in" : marker == Marker::Exit ? ":out" : ":wall";
        k += std::to_string(facing);
        if (marker == Marker::Wall) k += "." + std::to_string(wallSides);
    }
    return k;
}

// The leading letter keeps deck keys apart from ground keys. The part is 0 for the first cell, 1
// for a middle one, 2 for the last and 3 for a deck of one cell.
std::string TerrainPainter::DeckTile::key() const {
    return std::string("d") + worldName(world) + ":" + (horizontal ? "h" : "v") + std::to_string(part);
}

void TerrainPainter::drawGround(cairo_t* cr, const GroundTile& t) {
    const Palette p = paletteOf(t.world);
    const char self = t.around[4];
    const Terrain terrain = terrainOf(self);
    // Seeded once per tile and passed along by reference, so the details and the decoration
    // continue one sequence.
    Dice dice{static_cast<uint32_t>(std::hash<std::string>{}(t.key()))};

    Neighbours nb = neighboursOf(t);

    cairo_save(cr);
    setColor(cr, p.base);
    // Covers everything inside the current clip, not just 50 by 50 units, so the caller's surface
    // or clip has to bound the tile.
    cairo_paint(cr);
    if (terrain == Terrain::Base) drawBaseDetails(cr, t.world, p, dice);
    // Comes after the ground details, which it should hide, and before the tile's own bands. Their
    // rounded outer corner leaves the place free where the neighbour's fillet shows.
    drawFillets(cr, t);

    Style style;
    if (softStyle(terrain, t.world, style)) {
        // The radii stay in the mask after the bands are filled, so the clips further down see
        // them too.
        setFillets(nb, t, terrain);
        // Reducing the radius by the inset keeps the bands' outer corners concentric. A road turns
        // round (14,14) both at inset 0 with radius 14 and at inset 3 with radius 11, so its
        // border has an even width.
        for (const Band& b : style.bands)
            fillRegion(cr, nb, Insets::all(b.inset), std::max(0.5, style.radius - b.inset), b.color, b.alpha);
    }

    switch (terrain) {
        case Terrain::Base: break;
        case Terrain::Plot:
            // each plot shows its own square, so the build grid reads at a glance
            cairo_new_path(cr);
            // A line one unit wide centred on 4.5 covers exactly the units from 4 to 5, so it
            // stays sharp when a unit is one pixel.
            cairo_rectangle(cr, 4.5, 4.5, 41, 41);
            setColor(cr, p.plotEdge, 0.35);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            break;
        case Terrain::Road: {
            cairo_save(cr);
            // Two units inside the light band, so pebbles cut by the clip do not touch the road's
            // border.
            clipRegion(cr, nb, Insets::all(5), 9);
            setColor(cr, hex(0xA3845A));
            for (int i = 0; i < 5; ++i) {
                cairo_new_path(cr);
                cairo_arc(cr, 5 + dice.next() * 40, 5 + dice.next() * 40, 1.2 + dice.next() * 1.6, 0, 2 * kPi);
                cairo_fill(cr);
            }
            cairo_restore(cr);
            break;
        }
        case Terrain::Field: {
            // packed ground laid as one slab per tile: a turret fits on each, walkers cross them all
            cairo_save(cr);
            clipRegion(cr, nb, Insets::all(3), 7);
            cairo_new_path(cr);
            // The slab covers 4 to 46, so two neighbouring field tiles show a gap of 8 units
            // between their slabs.
            roundedRect(cr, 4, 4, 42, 42, 6);
            setColor(cr, p.fieldDot);
            cairo_fill(cr);
            cairo_new_path(cr);
            cairo_move_to(cr, 6, 44);
            cairo_line_to(cr, 6, 7);
            cairo_line_to(cr, 44, 7);
            setColor(cr, p.baseLight, 0.35);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            setColor(cr, p.fieldFill);
            for (int i = 0; i < 3; ++i) {
                cairo_new_path(cr);
                cairo_arc(cr, 9 + dice.next() * 32, 9 + dice.next() * 32, 1.0 + dice.next() * 1.4, 0, 2 * kPi);
                cairo_fill(cr);
            }
            cairo_restore(cr);
            break;
        }
        case Terrain::Water: {
            cairo_save(cr);
            // One unit inside the deepest band, which starts at 11, so the ripples stay off the
            // shallow water.
            clipRegion(cr, nb, Insets::all(12), 5);
            setColor(cr, hex(0xCFEAF7), 0.75);
            cairo_set_line_width(cr, 1.6);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            for (int i = 0; i < 2; ++i) {
                double x = 10 + dice.next() * 28, y = 10 + dice.next() * 30;
                cairo_new_path(cr);
                cairo_move_to(cr, x - 5, y);
                cairo_curve_to(cr, x - 2, y - 3, x + 2, y - 3, x + 5, y);
                cairo_stroke(cr);
            }
            cairo_restore(cr);
            break;
        }
        case Terrain::Ice: {
            cairo_save(cr);
            clipRegion(cr, nb, Insets::all(2), 10);
            setColor(cr, hex(0xE6FAFF), 0.9);
            cairo_set_line_width(cr, 3);
            // The glint and the crack may start far enough right to pass the edge of the ice; the
            // clip ends them there.
            double x = dice.next() * 30;
            cairo_move_to(cr, x, 40);
            cairo_line_to(cr, x + 14, 26);
            cairo_stroke(cr);
            setColor(cr, hex(0x5C8FB5), 0.8);
            cairo_set_line_width(cr, 1);
            double cxk = 10 + dice.next() * 30;
            cairo_move_to(cr, cxk, 8);
            cairo_line_to(cr, cxk + 5, 20);
            cairo_line_to(cr, cxk + 2, 30);
            cairo_move_to(cr, cxk + 5, 20);
            cairo_line_to(cr, cxk + 13, 24);
            cairo_stroke(cr);
            cairo_restore(cr);
            break;
        }
        case Terrain::Stone: {
            // Plateau: top surface, and a cliff face wherever the tile below is lower ground.
            const Rgb edge = hex(0x4E4E55), face = hex(0x6F6F73), top = hex(0x8E8E8E), light = hex(0xA6A6AA);
            // Tiles with stone below them have no face, so a tall plateau shows its cliff only
            // along its lower edge.
            const bool faceHere = !nb.at(0, 1);
            fillRegion(cr, nb, Insets::all(0), 10, edge);
            fillRegion(cr, nb, Insets::all(2), 8, face);
            if (faceHere) {
                cairo_save(cr);
                clipRegion(cr, nb, Insets::all(2), 8);
                setColor(cr, edge, 0.7);
                cairo_set_line_width(cr, 1.5);
                // Six joints, 8.5 units apart. The upper ends are shifted by up to one unit, so
                // they do not look ruled.
                for (double x = 6; x < 50; x += 8.5) {
                    cairo_move_to(cr, x + (dice.next() - 0.5) * 2, 36);
                    cairo_line_to(cr, x, 48);
                }
                cairo_stroke(cr);
                if (t.world == World::Canyon) {  // layered sandstone in the canyon walls
                    for (double y : {39.5, 44.5}) {
                        cairo_move_to(cr, 0, y + (dice.next() - 0.5) * 1.5);
                        cairo_line_to(cr, kT, y + (dice.next() - 0.5) * 1.5);
                    }
                    setColor(cr, hex(0xB08A5A), 0.55);
                    cairo_set_line_width(cr, 2.2);
                    cairo_stroke(cr);
                }
                cairo_restore(cr);
            }
            // The larger bottom inset uncovers the face painted before. At a lower edge the face
            // shows from y 35 to 48, a dark rim from 33 to 35, and the top surface above that.
            // With stone below, the bottom inset does not apply and the surface runs on.
            fillRegion(cr, nb, {2, 15, 2, 2}, 8, edge);
            fillRegion(cr, nb, {4, 17, 4, 4}, 6, top);
            fillRegion(cr, nb, {11, 24, 11, 11}, 4, light, 0.6);
            cairo_save(cr);
            clipRegion(cr, nb, {5, 18, 5, 5}, 6);
            setColor(cr, face, 0.7);
            cairo_set_line_width(cr, 1.2);
            // The ranges keep the crack on the top surface, clear of the cliff face below.
            double x = 8 + dice.next() * 28, y = 8 + dice.next() * 20;
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + 6, y + 4);
            cairo_line_to(cr, x + 9, y + 2);
            cairo_stroke(cr);
            // a few loose stones or a dry tuft on top, so a plateau is not one flat slab
            const double pick = dice.next();
            const double px = 10 + dice.next() * 26, py = 10 + dice.next() * 12;
            // Stones appear on about 40 percent of the tiles. The next 30 percent get a tuft in
            // the canyon world and stay bare elsewhere, like the rest.
            if (pick < 0.4) {
                for (int k = 0; k < 3; ++k) {
                    cairo_new_path(cr);
                    cairo_arc(cr, px + k * 4.5 - 4, py + (k % 2) * 3, 2.2 - k * 0.4, 0, 2 * kPi);
                    setColor(cr, k == 1 ? light : edge, 0.85);
                    cairo_fill(cr);
                }
            } else if (pick < 0.7 && t.world == World::Canyon) {
                setColor(cr, hex(0x9C8A4F));
                cairo_set_line_width(cr, 1.3);
                for (double a : {-0.8, -0.3, 0.2, 0.7}) {
                    cairo_move_to(cr, px, py + 3);
                    cairo_line_to(cr, px + std::sin(a) * 5, py + 3 - std::cos(a) * 5);
                }
                cairo_stroke(cr);
            }
            cairo_restore(cr);
            break;
        }
        case Terrain::Hive: {
            cairo_save(cr);
            clipRegion(cr, nb, Insets::all(5), 12);
            for (int i = 0; i < 2; ++i) {
                double x = 8 + dice.next() * 34, y = 8 + dice.next() * 34, r = 1.5 + dice.next() * 1.6;
                cairo_new_path(cr);
                // The dark ring is painted as a larger disc first, then the glowing one on top.
                cairo_arc(cr, x, y, r + 1.5, 0, 2 * kPi);
                setColor(cr, hex(0x3A1E4A));
                cairo_fill(cr);
                cairo_arc(cr, x, y, r, 0, 2 * kPi);
                setColor(cr, i == 0 ? hex(0xE8FF6A) : hex(0x9BF24A));
                cairo_fill(cr);
            }
            cairo_restore(cr);
            break;
        }
        case Terrain::Pad: {
            fillRegion(cr, nb, Insets::all(0), 12, hex(0x4E4E55));
            fillRegion(cr, nb, Insets::all(3), 9, hex(0x6B7785));
            // Rings around the centre of the 2x2 block, drawn a quarter per tile.
            for (int sy : {-1, 1})
                for (int sx : {-1, 1})
                    if (nb.at(sx, 0) && nb.at(0, sy) && nb.at(sx, sy)) {
                        // In a 2x2 block a tile has just one corner with pad on all three sides,
                        // and that corner is the block's centre. The upper left tile draws its
                        // rings round (50,50), and the other three complete the circles.
                        const double vx = sx < 0 ? 0 : kT, vy = sy < 0 ? 0 : kT;
                        cairo_save(cr);
                        // Keeps the circles off the pad's border.
                        clipRegion(cr, nb, Insets::all(3), 9);
                        cairo_new_path(cr);
                        cairo_arc(cr, vx, vy, 40, 0, 2 * kPi);
                        setColor(cr, hex(0x8C98A6));
                        cairo_fill(cr);
                        cairo_arc(cr, vx, vy, 38, 0, 2 * kPi);
                        setColor(cr, hex(0xB07A3A));
                        cairo_set_line_width(cr, 3);
                        cairo_stroke(cr);
                        cairo_arc(cr, vx, vy, 26, 0, 2 * kPi);
                        setColor(cr, hex(0x2B3140));
                        cairo_fill(cr);
                        cairo_arc(cr, vx, vy, 22, 0, 2 * kPi);
                        setColor(cr, hex(0xB36BFF), 0.55);
                        cairo_set_line_width(cr, 2);
                        cairo_stroke(cr);
                        cairo_restore(cr);
                    }
            break;
        }
        case Terrain::Soil: {
            // ploughed furrows with sprouts, so a patch never reads as a piece of road
            cairo_save(cr);
            clipRegion(cr, nb, Insets::all(5), 13);
            // Five furrows at the same heights in every soil tile, running from edge to edge, so
            // they continue into the next tile sideways.
            for (double y = 9; y < 50; y += 9) {
                cairo_new_path(cr);
                cairo_move_to(cr, 0, y);
                cairo_line_to(cr, kT, y);
                setColor(cr, hex(0x5E4A2A));
                cairo_set_line_width(cr, 2.5);
                cairo_stroke(cr);
                for (double x = 6 + dice.next() * 6; x < kT; x += 12) {
                    cairo_new_path(cr);
                    cairo_arc(cr, x, y - 3, 2.0, 0, 2 * kPi);
                    setColor(cr, hex(0x6FA84B));
                    cairo_fill(cr);
                }
            }
            cairo_restore(cr);
            break;
        }
        case Terrain::Sand: {
            // drifted sand: a few dune ripples and a scatter of grains inside the patch
            cairo_save(cr);
            clipRegion(cr, nb, Insets::all(4), 14);
            setColor(cr, hex(0xB39660), 0.7);
            cairo_set_line_width(cr, 1.6);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            const double off = dice.next() * 10;
            // The start shifts by up to 10 units, which gives two or three ripples. The curves
            // begin and end 2 units outside the tile, so their round ends are not seen.
            for (double y = 10 + off; y < 48; y += 14) {
                cairo_new_path(cr);
                cairo_move_to(cr, -2, y);
                cairo_curve_to(cr, 14, y - 5, 30, y + 4, 52, y - 2);
                cairo_stroke(cr);
            }
            cairo_restore(cr);
            break;
        }
        case Terrain::Snow:
        case Terrain::Grass: break;  // flat patches: their bands are all there is
    }

    // Cliffs cast a soft shadow onto lower ground to their lower right.
    if (terrain != Terrain::Stone) {
        // Cliff tiles are left out because they stand at the same height. The shadow from above is
        // deeper and darker, 10 units at 0.35, than the one from the left, 7 units at 0.25.
        const bool above = terrainOf(t.around[1]) == Terrain::Stone;
        const bool left = terrainOf(t.around[3]) == Terrain::Stone;
        if (above) {
            cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 10);
            cairo_pattern_add_color_stop_rgba(g, 0, 0.05, 0.05, 0.1, 0.35);
            cairo_pattern_add_color_stop_rgba(g, 1, 0.05, 0.05, 0.1, 0);
            cairo_set_source(cr, g);
            cairo_rectangle(cr, 0, 0, kT, 10);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        }
        if (left) {
            cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 7, 0);
            cairo_pattern_add_color_stop_rgba(g, 0, 0.05, 0.05, 0.1, 0.25);
            cairo_pattern_add_color_stop_rgba(g, 1, 0.05, 0.05, 0.1, 0);
            cairo_set_source(cr, g);
            cairo_rectangle(cr, 0, 0, 7, kT);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        }
    }

    // Drawn after the cliff shadow, so a decoration stands in front of it.
    if (terrain == Terrain::Base && self != '.') drawDecoration(cr, self, t.world, dice);
    // The marker goes last, over the road and whatever else the tile shows.
    if (t.marker != GroundTile::Marker::None) drawMarker(cr, t);
    cairo_restore(cr);
}

// Paints no background, so the strips beside the deck keep what the caller had there and the
// ground layer can show through them.
void TerrainPainter::drawDeck(cairo_t* cr, const DeckTile& t) {
    cairo_save(cr);
    if (!t.horizontal) {  // draw every deck as if it ran left to right
        cairo_matrix_t mirror;  // swap x and y: the rails' shadow still falls to the right
        cairo_matrix_init(&mirror, 0, 1, 1, 0, 0, 0);
        cairo_transform(cr, &mirror);
    }
    const bool wood = t.world == World::Frontier || t.world == World::Frozen;
    const Rgb edge = wood ? hex(0x5E4528) : hex(0x4E4E55);
    const Rgb plank = wood ? hex(0x9C7A4F) : (t.world == World::Hive ? hex(0x8C98A6) : hex(0x8E8E8E));
    const Rgb plankDark = wood ? hex(0x7E5F3A) : (t.world == World::Hive ? hex(0x6B7785) : hex(0x6F6F73));
    const Rgb rail = wood ? hex(0x6B4E2E) : (t.world == World::Hive ? hex(0x6B7785) : hex(0x6F6F73));
    const double top = 6, bottom = 44;
    // A deck of one cell is both its first and its last, so it gets both end posts.
    const bool firstEnd = t.part == 0 || t.part == 3, lastEnd = t.part == 2 || t.part == 3;

    // shadow onto what lies below, to the lower right
    cairo_rectangle(cr, 0, bottom, kT, 5);
    cairo_set_source_rgba(cr, 0.05, 0.05, 0.1, 0.3);
    cairo_fill(cr);
    // deck
    cairo_rectangle(cr, 0, top, kT, bottom - top);
    setColor(cr, plank);
    cairo_fill(cr);
    if (wood) {
        setColor(cr, plankDark);
        cairo_set_line_width(cr, 1.5);
        // The spacing is a sixth of a tile, so the seam after the last one at about 46.7 would be
        // at 55, which is 5 in the next tile, and the planks carry on evenly.
        for (double x = 5; x < kT; x += 8.33) {
            cairo_move_to(cr, x, top + 3);
            cairo_line_to(cr, x, bottom - 3);
        }
        cairo_stroke(cr);
    } else {
        setColor(cr, plankDark);
        cairo_set_line_width(cr, 1.2);
        // A third of a tile apart, starting on the edge. The fourth joint, at 50.01, is left to
        // the next tile, which draws it at 0.
        for (double x = 0; x < kT; x += 16.67) {
            cairo_move_to(cr, x, top + 3);
            cairo_line_to(cr, x, bottom - 3);
        }
        cairo_move_to(cr, 0, 25);
        cairo_line_to(cr, kT, 25);
        cairo_stroke(cr);
    }
    // side rails
    for (double y : {top, bottom - 5}) {
        cairo_rectangle(cr, 0, y, kT, 5);
        setColor(cr, rail);
        cairo_fill_preserve(cr);
        setColor(cr, edge);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    // posts at the ends and the middle of each deck tile
    auto post = [&](double x) {
        // The posts are 9 deep against the rails' 5 and stand out by 2 units on both sides, from 4
        // to 13 and from 37 to 46.
        for (double y : {top - 2, bottom - 7}) {
            cairo_rectangle(cr, x - 4, y, 8, 9);
            setColor(cr, rail);
            cairo_fill_preserve(cr);
            setColor(cr, edge);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
    };
    if (firstEnd) post(5);
    if (lastEnd) post(45);
    // Middle cells get a single pair, at the centre of the tile.
    if (!firstEnd && !lastEnd) post(25);
    cairo_restore(cr);
}

} // namespace bw::levelgen
