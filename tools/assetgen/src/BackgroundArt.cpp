// BackgroundArt: big pictures (see BackgroundArt.h). Flat bands and soft gradients, no noise, so
// JPEG keeps them clean; a fixed seed places every tree and rock.
#include "BackgroundArt.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ArtOutput.h"
#include "EnemyArt.h"
#include "InterfaceArt.h"
#include "TurretArt.h"
#include "artkit/Painter.h"
#include "artkit/Palette.h"

namespace bw::art {

namespace {

using P = Palette;

// Paints the menu, loading and map backgrounds and a few interface pictures, layer by layer from
// back to front. BackgroundArt::describe only registers a drawing function for each path; the
// painting happens when that function is called. Scenery takes its places from rnd, whose result
// depends only on the seed it advances, so one extra or missing call shifts whatever is placed
// after it with that seed. The level spots tie a map together: mapPage threads the road through
// them and nearRoad keeps scenery away from it.
double rnd(unsigned& seed) {
    seed = seed * 1103515245u + 12345u;
    return ((seed >> 16) & 0x7FFF) / 32767.0;
}

// The fill covers exactly the span of the gradient, so both end colours are reached at the band's
// edges. The context holds its own reference to the pattern, which is why it can be destroyed
// right after the fill.
void verticalGradient(cairo_t* cr, double y0, double y1, Color top, Color bottom, double w) {
    cairo_pattern_t* pat = cairo_pattern_create_linear(0, y0, 0, y1);
    top.addStop(pat, 0);
    bottom.addStop(pat, 1);
    cairo_set_source(cr, pat);
    cairo_rectangle(cr, 0, y0, w, y1 - y0);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
}

// The ridge is a sum of two sines and stays between 1.3 amp above base and 0.1 amp below it. The
// shape is closed 2000 units further down, so whatever should show below the hills has to be
// painted after them.
void hills(cairo_t* cr, double w, double base, double amp, double freq, double phase, Color c) {
    cairo_move_to(cr, 0, base);
    for (int x = 0; x <= static_cast<int>(w); x += 8)
        cairo_line_to(cr, x, base - amp * (0.6 + 0.4 * std::sin(x * freq + phase)) - amp * 0.3 * std::sin(x * freq * 2.7 + phase * 2));
    cairo_line_to(cr, w, base + 2000);
    cairo_line_to(cr, 0, base + 2000);
    cairo_close_path(cr);
    c.setSource(cr);
    cairo_fill(cr);
}

// s scales the shapes but not the shadow offset or the outlines. The crown is painted over the
// trunk and reaches down to y + 10 s, while the trunk ends at y + 12 s, so just 2 s of trunk
// shows: 2.4 units at s = 1.2.
void tree(const Painter& p, double x, double y, double s) {
    p.shadow(Shapes::circle(x, y, 14 * s), 4, 3, 0.35);
    p.solid(Shapes::rect(x - 2.5 * s, y, 5 * s, 12 * s), P::soilDark, 0.8, 1.5);
    p.solid(Shapes::circle(x, y - 4 * s, 14 * s), P::grassDark, 2.0, 2);
    p.flat(Shapes::circle(x - 4 * s, y - 9 * s, 5 * s), P::grassLight.withAlpha(0.8));
}

void colonyWall(const Painter& p, double w, double top, double h) {
    // the bulwark: stone blocks with merlons and a few turrets on it
    p.shadow(Shapes::rect(0, top, w, h), 6, 5, 0.45);
    p.gradient(Shapes::rect(0, top, w, h), P::stoneMid, 0.15);
    // Four courses share h - 16, and odd ones are shifted by 30, half a block. Starting at i = -1
    // puts a block at x = -30 in those rows, so the pattern has no gap at the left edge.
    for (int row = 0; row < 4; ++row)
        for (int i = -1; i < static_cast<int>(w / 60) + 1; ++i) {
            const double x = i * 60 + (row % 2) * 30, y = top + 8 + row * (h - 16) / 4;
            p.stroke(Shapes::rect(x, y, 60, (h - 16) / 4), P::stoneDark.withAlpha(0.7), 2);
        }
    for (int i = 0; i < static_cast<int>(w / 48) + 1; ++i)
        p.solid(Shapes::rect(i * 48 + 6, top - 20, 30, 22), P::stone, 1.0, 2);
    // the gate the road comes through
    const double gx = w * 0.5, gw = 150;
    // The gate is layered: posts beside the 150-wide opening, then the door, its bars and bands,
    // and last the lintel. The lintel reaches 105 to each side of the middle and the posts 101, so
    // it overhangs them by 4 and covers the door's top edge.
    p.solid(Shapes::rect(gx - gw / 2 - 26, top - 34, 26, h + 34), P::stoneDark, 1.5, 2);
    p.solid(Shapes::rect(gx + gw / 2, top - 34, 26, h + 34), P::stoneDark, 1.5, 2);
    p.solid(Shapes::rect(gx - gw / 2, top + 10, gw, h - 10), P::soilDark, 1.2, 2);
    // Five bars at steps of gw / 6 = 25 divide the door into six equal planks.
    for (int i = 1; i < 6; ++i) p.flat(Shapes::rect(gx - gw / 2 + i * gw / 6 - 1.5, top + 12, 3, h - 14), P::soilDark.darker(0.35));
    for (double y : {top + 26, top + h - 22}) p.solid(Shapes::rect(gx - gw / 2, y, gw, 8), P::metalDark, 0.8, 1.5);
    p.solid(Shapes::rect(gx - gw / 2 - 30, top - 6, gw + 60, 18), P::stone, 1.2, 2);
    // the game's own turrets stand on the wall towers, aimed out at the swarm
    const int kinds[2] = {11, 18};
    // Inside the part every screen width from 4:3 to 21:9 shows.
    const double towers[2] = {w * 0.3, w * 0.7};
    for (int i = 0; i < 2; ++i) {
        const double x = towers[i];
        p.solid(Shapes::roundedRect(x - 48, top - 40, 96, 46, 8), P::stoneDark, 1.5, 2);
        cairo_t* cr = p.cr();
        cairo_save(cr);
        // The move must come before the scaling, or the offsets would grow by 1.3 too. Since 50 *
        // 1.3 = 65, local x = 50 of the turret drawing lands on the middle of its tower.
        cairo_translate(cr, x - 65, top - 120);
        cairo_scale(cr, 1.3, 1.3);
        TurretArt::draw(cr, kinds[i], 3, i == 0 ? 70 : 110, false, 1.6);
        cairo_restore(cr);
    }
}

// The swarm on the far hills, drawn with the battle's own creatures at a small scale. The main
// menu leaves its backdrop empty and walks live sprites there instead.
void swarmHorizon(cairo_t* cr, double w, double y, unsigned seed) {
    // The 22 creatures cycle through these ten kinds, so the order and the repeats here set the
    // mix. The seed is a by-value parameter, so the caller's sequence does not move.
    static const int kinds[] = {14, 15, 16, 14, 19, 26, 14, 21, 15, 18};
    for (int i = 0; i < 22; ++i) {
        const double x = rnd(seed) * w, yy = y + rnd(seed) * 26;
        const int kind = kinds[i % 10];
        cairo_save(cr);
        cairo_translate(cr, x, yy);
        cairo_scale(cr, 0.34, 0.34);
        // The transforms apply to a point from last to first: local (64, 64) goes to the origin,
        // is shrunk to 0.34 and then moved to (x, yy). That point of the creature therefore sits
        // on the chosen place.
        cairo_translate(cr, -64, -64);
        EnemyArt::draw(cr, kind, 180, false, i % 4);
        cairo_restore(cr);
    }
}

// The canyon flag changes colours, adds the swarm and swaps trees for rocks; wall, road and ridges
// keep the same layout. Sizes are mostly fractions of w and h, but the wall's blocks and gate are
// fixed, so another picture size changes their proportions.
void menuBackground(cairo_t* cr, int w, int h, bool canyon) {
    const Painter p(cr, 1);
    const Color skyTop = canyon ? P::skyDusk : P::sky;
    const Color skyBottom = canyon ? P::fire2.mix(P::sand, 0.4) : P::skyHorizon;
    verticalGradient(cr, 0, h * 0.6, skyTop, skyBottom, w);
    // The sun stands upper left, where the light of every picture in the game comes from.
    p.glow(w * 0.29, h * 0.2, h * 0.3, P::fire1.withAlpha(0.55));
    p.flat(Shapes::circle(w * 0.29, h * 0.2, h * 0.07), P::fire1.lighter(0.4));
    hills(cr, w, h * 0.5, h * 0.08, 0.006, 1.0, canyon ? P::sandDark.darker(0.25) : P::grassDark.mix(skyBottom, 0.45));
    // Painted between the two ridges, so the nearer one hides the creatures wherever it rises high
    // enough.
    if (canyon) swarmHorizon(cr, w, h * 0.47, 11u);
    hills(cr, w, h * 0.57, h * 0.06, 0.009, 2.3, canyon ? P::sandDark : P::grassDark);
    // The sky stops at 0.6 h, 486 of 810, and the ground starts at 0.62 h, 502.2. The near ridge
    // never sinks below 0.576 h, so its fill covers the strip between them; lowering that ridge
    // could open a gap.
    verticalGradient(cr, h * 0.62, h, canyon ? P::sand : P::grass, canyon ? P::sandDark : P::grassDark, w);
    // The wall ends at 0.76 h, exactly where the road polygon begins. The road is 0.08 w wide
    // there, 115.2 of 1440, which fits inside the 150-wide gate.
    colonyWall(p, w, h * 0.62, h * 0.14);
    // road through the gate towards the viewer
    p.flat(Shapes::polygon({{w * 0.46, h * 0.76}, {w * 0.54, h * 0.76}, {w * 0.68, h * 1.0}, {w * 0.32, h * 1.0}}), P::road);
    p.stroke(Shapes::polygon({{w * 0.46, h * 0.76}, {w * 0.54, h * 0.76}, {w * 0.68, h * 1.0}, {w * 0.32, h * 1.0}}), P::roadEdge, 3);
    unsigned seed = canyon ? 5u : 3u;
    for (int i = 0; i < 14; ++i) {
        const double x = rnd(seed) * w, y = h * (0.82 + rnd(seed) * 0.15);
        // Places within 0.16 w of the middle, 230.4 of 1440, are dropped and not moved, so fewer
        // than 14 items appear when that happens. A rock or tree draws its size after this test,
        // so a skip also changes which numbers later items get.
        if (std::abs(x - w * 0.5) < w * 0.16) continue;
        if (canyon) {
            const double k = 0.8 + rnd(seed) * 0.8;
            const PathFn rock = Shapes::polygon({{x - 26 * k, y + 10 * k}, {x - 20 * k, y - 8 * k}, {x - 4 * k, y - 18 * k},
                                                 {x + 16 * k, y - 12 * k}, {x + 28 * k, y + 4 * k}, {x + 20 * k, y + 12 * k}});
            p.shadow(rock, 5, 4, 0.4);
            p.solid(rock, P::stone, 3.0, 2);
        }
        else tree(p, x, y, 1.6 + rnd(seed));
    }
    // a slate band at the bottom for the menu buttons
    verticalGradient(cr, h * 0.9, h, P::panel.withAlpha(0.0), P::panel.withAlpha(0.65), w);
}

// True near the road between two level spots (decorations stay off it).
bool nearRoad(double x, double y, int page, double margin) {
    const auto& spots = BackgroundArt::levelSpots(page);
    for (size_t i = 0; i + 1 < spots.size(); ++i) {
        const double ax = spots[i].first, ay = spots[i].second, bx = spots[i + 1].first, by = spots[i + 1].second;
        const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        // t is the projection of the point onto the segment, clamped so that beyond an end the
        // distance is taken to that end; the len2 test avoids dividing by zero for two equal
        // spots. From (80, 540) to (95, 390), the point (100, 465) gives t = 0.51 and a distance
        // of about 12, so it is near for a margin of 40. The distance is to the straight line,
        // while the painted road curves between the spots.
        const double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0.0;
        if (std::hypot(x - (ax + t * dx), y - (ay + t * dy)) < margin) return true;
    }
    return false;
}

// Map pages: terrain of the worlds, a road winding through the level spots.
void mapPage(cairo_t* cr, int page) {
    const double w = BackgroundArt::kMapPageW, h = BackgroundArt::kMapPageH;
    const Painter p(cr, 1);
    if (page == 1) {
        verticalGradient(cr, 0, h, P::grass, P::grassDark, w);
        // A cairo gradient continues its last colour past its end by default, so the ground is
        // plain sand from 0.62 w to the right edge.
        cairo_pattern_t* pat = cairo_pattern_create_linear(w * 0.45, 0, w * 0.62, 0);
        P::grass.withAlpha(0.0).addStop(pat, 0);
        P::sand.addStop(pat, 1);
        cairo_set_source(cr, pat);
        cairo_rectangle(cr, w * 0.45, 0, w * 0.55, h);
        cairo_fill(cr);
        cairo_pattern_destroy(pat);
        // river through the frontier
        auto river = [=](cairo_t* c) {
            cairo_move_to(c, w * 0.12, -10);
            cairo_curve_to(c, w * 0.3, h * 0.3, w * 0.05, h * 0.6, w * 0.25, h + 10);
        };
        p.stroke(river, P::water, 30);
        p.stroke(river, P::waterLight, 12);
        // canyon cliffs
        unsigned seed = 21;
        for (int i = 0; i < 9; ++i)
        {
            // All four numbers are drawn before the road test, and the other scenery loops of this
            // function do the same. Moving a level spot can therefore hide or reveal items but
            // never shifts the remaining ones.
            const double x = w * (0.62 + rnd(seed) * 0.36), y = h * rnd(seed), rx = 40 + rnd(seed) * 30, ry = 24 + rnd(seed) * 14;
            if (!nearRoad(x, y, 1, 60)) p.solid(Shapes::ellipse(x, y, rx, ry), P::sandDark.darker(0.2), 2.5, 2);
        }
        // cacti in the canyon
        for (int i = 0; i < 18; ++i) {
            const double x = w * (0.6 + rnd(seed) * 0.38), y = h * (0.04 + rnd(seed) * 0.92), k = 0.8 + rnd(seed) * 0.5;
            if (nearRoad(x, y, 1, 40)) continue;
            p.shadow(Shapes::roundedRect(x - 5 * k, y - 26 * k, 10 * k, 28 * k, 5 * k), 3, 2.5, 0.35);
            p.solid(Shapes::roundedRect(x - 5 * k, y - 26 * k, 10 * k, 28 * k, 5 * k), P::grassDark, 1.2, 1.6);
            p.solid(Shapes::roundedRect(x - 14 * k, y - 18 * k, 7 * k, 12 * k, 3.5 * k), P::grassDark, 0.8, 1.4);
            p.solid(Shapes::roundedRect(x + 7 * k, y - 22 * k, 7 * k, 10 * k, 3.5 * k), P::grassDark, 0.8, 1.4);
        }
        // A fresh seed frees the trees from the loops above: changing the number of cliffs or
        // cacti leaves every tree where it was.
        seed = 9;
        for (int i = 0; i < 40; ++i) {
            const double x = w * (0.02 + rnd(seed) * 0.48), y = h * rnd(seed);
            // The second test keeps trunks out of a strip 60 wide around 0.16 w, along which the
            // river runs; trees are painted after the water and would stand in it.
            if (!nearRoad(x, y, 1, 48) && std::abs(x - w * 0.16) > 30) tree(p, x, y, 1.2);
        }
    } else {
        verticalGradient(cr, 0, h, P::snow, P::ice, w);
        cairo_pattern_t* pat = cairo_pattern_create_linear(w * 0.5, 0, w * 0.7, 0);
        P::ice.withAlpha(0.0).addStop(pat, 0);
        P::carapaceDark.addStop(pat, 1);
        cairo_set_source(cr, pat);
        cairo_rectangle(cr, w * 0.5, 0, w * 0.5, h);
        cairo_fill(cr);
        cairo_pattern_destroy(pat);
        unsigned seed = 31;
        // a frozen lake, ice crystals and snowy pines
        p.solid(Shapes::ellipse(w * 0.2, h * 0.22, 150, 70), P::iceDark.lighter(0.2), 2.5, 2);
        p.flat(Shapes::ellipse(w * 0.17, h * 0.19, 90, 30), P::white.withAlpha(0.45));
        for (int i = 0; i < 10; ++i) {
            const double x = w * rnd(seed) * 0.5, y = h * rnd(seed);
            if (nearRoad(x, y, 2, 40)) continue;
            p.solid(Shapes::polygon({{x, y - 30}, {x + 14, y}, {x, y + 8}, {x - 14, y}}), P::iceDark, 1.5, 2);
        }
        for (int i = 0; i < 30; ++i) {
            const double x = w * rnd(seed) * 0.55, y = h * (0.05 + rnd(seed) * 0.95), k = 0.8 + rnd(seed) * 0.6;
            // Dividing by the lake's radii makes 1 its shore, and 1.1 adds a tenth around it. A
            // pine 160 to the right of the lake's centre gives 160 / 150 = 1.07 and is dropped.
            if (nearRoad(x, y, 2, 44) || std::hypot((x - w * 0.2) / 150, (y - h * 0.22) / 70) < 1.1) continue;
            p.shadow(Shapes::polygon({{x, y - 34 * k}, {x + 16 * k, y}, {x - 16 * k, y}}), 4, 3, 0.3);
            p.solid(Shapes::rect(x - 3 * k, y - 2, 6 * k, 10 * k), P::soilDark, 0.8, 1.5);
            p.solid(Shapes::polygon({{x, y - 34 * k}, {x + 16 * k, y}, {x - 16 * k, y}}), P::grassDark.darker(0.35), 1.5, 2);
            p.flat(Shapes::polygon({{x, y - 34 * k}, {x + 7 * k, y - 19 * k}, {x - 7 * k, y - 19 * k}}), P::snow);
        }
        // organic growth reaching out of the hive
        for (int i = 0; i < 7; ++i) {
            // Seven tendrils start from 0.1 h to 0.88 h, and i % 3 ends them at 0.52, 0.55 or 0.58
            // w, so their tips do not line up.
            const double y0 = h * (0.1 + 0.13 * i);
            auto tendril = [=](cairo_t* c) {
                cairo_move_to(c, w * 0.72, y0);
                cairo_curve_to(c, w * 0.64, y0 + 30, w * 0.6, y0 - 20, w * (0.52 + 0.03 * (i % 3)), y0 + 10);
            };
            p.stroke(tendril, P::carapace, 9);
            p.stroke(tendril, P::carapaceLight, 3);
        }
        // the hive: organic mounds with glowing pores
        for (int i = 0; i < 12; ++i) {
            const double x = w * (0.65 + rnd(seed) * 0.33), y = h * rnd(seed), r = 24 + rnd(seed) * 26;
            // The margin grows with the mound: r runs from 24 to 50, so centres stay 44 to 70 away
            // from the road line.
            if (nearRoad(x, y, 2, r + 20)) continue;
            p.solid(Shapes::ellipse(x, y, r, r * 0.7), P::carapace, 2.5, 2);
            p.glow(x - r * 0.2, y - r * 0.1, r * 0.4, P::glow.withAlpha(0.6));
        }
    }
    const auto& spots = BackgroundArt::levelSpots(page);
    auto road = [&](cairo_t* c) {
        cairo_move_to(c, spots[0].first, spots[0].second);
        for (size_t i = 1; i < spots.size(); ++i) {
            // Both control points sit at the middle x, each at the height of its own end, so the
            // road leaves and reaches every spot horizontally. The bridge search below repeats
            // this formula and must change with it.
            const double mx = (spots[i - 1].first + spots[i].first) / 2.0;
            cairo_curve_to(c, mx, spots[i - 1].second, mx, spots[i].second, spots[i].first, spots[i].second);
        }
    };
    // The same path is stroked twice, 26 and then 20 wide, which leaves an edge of 3 on each side.
    p.stroke(road, P::roadEdge, 26);
    p.stroke(road, P::road, 20);
    // The dash pattern belongs to the cairo state; without the save and restore it would carry
    // over to later strokes.
    cairo_save(cr);
    const double dash[] = {14, 12};
    cairo_set_dash(cr, dash, 2, 0);
    p.stroke(road, P::roadDark, 3);
    cairo_restore(cr);
    if (page == 1) {
        // wooden bridges where the road crosses the river
        auto bezier = [](double t, double a, double b, double c, double d) {
            const double u = 1 - t;
            return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
        };
        // Crossings are found by sampling both curves into points. The river's control values
        // repeat those of the stroke painted above, so a change to one needs the same change in
        // the other, or the bridges miss the water.
        std::vector<Point> river, road;
        for (int i = 0; i <= 200; ++i) {
            const double t = i / 200.0;
            river.emplace_back(bezier(t, w * 0.12, w * 0.3, w * 0.05, w * 0.25), bezier(t, -10, h * 0.3, h * 0.6, h + 10));
        }
        for (size_t k = 1; k < spots.size(); ++k) {
            const double x0 = spots[k - 1].first, y0 = spots[k - 1].second, x1 = spots[k].first, y1 = spots[k].second;
            const double mx = (x0 + x1) / 2.0;
            // t stops short of 1 because the next segment starts at that same spot with t = 0,
            // which avoids a doubled point.
            for (int i = 0; i < 60; ++i) {
                const double t = i / 60.0;
                road.emplace_back(bezier(t, x0, mx, mx, x1), bezier(t, y0, y0, y1, y1));
            }
        }
        auto nearRiver = [&](const Point& q) {
            double best = 1e9;
            for (const auto& r : river) best = std::min(best, std::hypot(q.first - r.first, q.second - r.second));
            // The river stroke is 30 wide, 15 to each side of its centre line, so 16 reaches just
            // past the bank.
            return best < 16;
        };
        for (size_t i = 1; i + 1 < road.size(); ++i) {
            if (!nearRiver(road[i])) continue;
            size_t j = i;
            while (j + 1 < road.size() && nearRiver(road[j + 1])) ++j;
            // i to j is one unbroken run of road samples over the water, and its middle carries
            // the bridge. A run from 160 to 165 gives sample 162.
            const size_t mid = (i + j) / 2;
            const Point& c = road[mid];
            const Point& a = road[mid > 0 ? mid - 1 : mid];
            const Point& b = road[mid + 1 < road.size() ? mid + 1 : mid];
            // The direction comes from the samples on either side of the middle. After the
            // rotation x runs along the road, so the deck is 60 long against a river of 30, and 32
            // across, enough to cover the road's 26.
            const double ang = std::atan2(b.second - a.second, b.first - a.first);
            cairo_save(cr);
            cairo_translate(cr, c.first, c.second);
            cairo_rotate(cr, ang);
            p.shadow(Shapes::roundedRect(-30, -17, 60, 34, 4), 3, 3, 0.4);
            p.solid(Shapes::roundedRect(-30, -16, 60, 32, 3), P::soil, 1.5, 2);
            for (int k = -2; k <= 2; ++k) p.flat(Shapes::rect(k * 11 - 1, -15, 2, 30), P::soilDark);
            p.solid(Shapes::rect(-32, -19, 64, 5), P::soilDark, 0.8, 1.5);
            p.solid(Shapes::rect(-32, 14, 64, 5), P::soilDark, 0.8, 1.5);
            cairo_restore(cr);
            // Continues behind the run; otherwise each remaining sample over the water would lay a
            // bridge of its own.
            i = j;
        }
    }
    // The level pads come last, so they lie over the road and any bridge.
    for (const auto& [x, y] : spots) {
        p.shadow(Shapes::ellipse(x, y + 6, 44, 28), 3, 3, 0.35);
        p.flat(Shapes::ellipse(x, y + 6, 44, 28), P::roadDark.withAlpha(0.55));
    }
}

void selectBackdrop(cairo_t* cr, int w, int h) {
    const Painter p(cr, 1);
    verticalGradient(cr, 0, h, P::panelLight, P::panel.darker(0.3), w);
    for (int i = 0; i < 9; ++i) {
        // The stripes start at the centres of nine equal columns, x = 80, 240 and so on to 1360
        // for a width of 1440, and lean 80 to the left on the way down.
        const double x = w * (i + 0.5) / 9;
        p.stroke([=](cairo_t* c) { cairo_move_to(c, x, 0); cairo_line_to(c, x - 80, h); }, P::panel.darker(0.2).withAlpha(0.35), 18);
    }
    p.stroke(Shapes::roundedRect(24, 24, w - 48.0, h - 48.0, 30), P::brass.darker(0.5), 9);
    p.stroke(Shapes::roundedRect(24, 24, w - 48.0, h - 48.0, 30), P::brass, 4);
}

void counterStrip(cairo_t* cr, int w, int h) {
    const Painter p(cr, 1);
    // The radius is half the strip's height, which makes the ends full half circles: h = 72 gives
    // a height of 62 and a radius of 31.
    const PathFn strip = Shapes::roundedRect(4, 4, w - 8.0, h - 10.0, (h - 10) / 2.0);
    p.shadow(strip, 3, 3, 0.4);
    p.gradient(strip, P::panel.withAlpha(0.95), 0.08);
    p.stroke(strip, P::brass.darker(0.5), 5);
    p.stroke(strip, P::brass, 2.5);
    // Two dividers make three equal fields, at 220 and 440 for a width of 660.
    for (int i = 1; i < 3; ++i) p.flat(Shapes::rect(w * i / 3.0 - 1, 14, 2, h - 30.0), P::brass.withAlpha(0.5));
}

} // namespace

// Spots are in map page units and listed in road order; the road, the clear margins and the
// bridges all follow from them. Neither list may be empty, since mapPage reads the first spot
// unchecked. The lists are static, so the returned reference stays valid, and C++ builds them once
// even if two threads paint maps together.
const std::vector<std::pair<int, int>>& BackgroundArt::levelSpots(int page) {
    // The road stays on the river's west bank for three levels and crosses it once, on a bridge.
    static const std::vector<std::pair<int, int>> first = {{80, 540}, {95, 390}, {110, 230}, {330, 140}, {460, 260},
                                                            {500, 440}, {660, 520}, {780, 390}, {700, 230}, {830, 120},
                                                            {990, 220}, {1080, 400}};
    static const std::vector<std::pair<int, int>> second = {{140, 480}, {330, 360}, {260, 170}, {520, 230}, {760, 330},
                                                             {1000, 250}};
    return page == 2 ? second : first;
}

// A drawing function receives only the cairo context, so several entries repeat the picture's size
// inside the lambda; both places must change together.
void BackgroundArt::describe(ArtOutput& out) {
    using F = ArtOutput::Format;
    out.image("images/main_bg.jpg", 1440, 810, [](cairo_t* cr) { menuBackground(cr, 1440, 810, false); }, F::Jpeg);
    out.image("images/loading_bg.jpg", 1440, 810, [](cairo_t* cr) { menuBackground(cr, 1440, 810, true); }, F::Jpeg);
    out.image("images/select_beijing.png", 1440, 810, [](cairo_t* cr) { selectBackdrop(cr, 1440, 810); });
    out.image("images/select_map1.png", kMapPageW, kMapPageH, [](cairo_t* cr) { mapPage(cr, 1); });
    out.image("images/select_map2.png", kMapPageW, kMapPageH, [](cairo_t* cr) { mapPage(cr, 2); });
    out.image("images/currency_beijing.png", 660, 72, [](cairo_t* cr) { counterStrip(cr, 660, 72); });
    // The tutorial cover: uniform, its alpha read at (0, 0) sets the dimming; wide enough for any
    // screen of height 720.
    out.image("images/help_black_bg.png", 2048, 1024, [](cairo_t* cr) {
        cairo_set_source_rgba(cr, 0.02, 0.02, 0.05, 0.72);
        cairo_paint(cr);
    });
    out.image("images/settlement_biankuan1.png", 960, 600, [](cairo_t* cr) {
        InterfaceArt::panel(cr, 0, 0, 960, 600, 30);
        Painter p(cr, 1);
        // The inner frame runs from 30 to 922 across and from 30 to 562 down, so the stars at 40,
        // 912 and 552 sit 10 inside its corners.
        p.stroke(Shapes::roundedRect(30, 30, 892, 532, 18), P::brass.withAlpha(0.6), 2);
        for (auto [x, y] : std::vector<Point>{{40, 40}, {912, 40}, {40, 552}, {912, 552}})
            p.solid(Shapes::star(x, y, 16, 6, 4), P::uiGold, 1.0, 1.5);
    });
    out.image("images/shop_jindutiao2.png", 560, 30, [](cairo_t* cr) {
        Painter p(cr, 1);
        p.gradient(Shapes::roundedRect(3, 3, 554, 24, 12), P::uiGold, 0.22);
        p.flat(Shapes::roundedRect(10, 5, 540, 8, 4), P::white.withAlpha(0.35));
    });
}

} // namespace bw::art
