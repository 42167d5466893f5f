// EnemyArt: drawings of the swarm (see EnemyArt.h). A creature is drawn heading +x in its own
// frame and turned to the direction; light and shadow stay fixed on screen (Painter), so all four
// directions are lit from the upper left.
#include "EnemyArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ArtOutput.h"
#include "artkit/Painter.h"
#include "artkit/Palette.h"

namespace bw::art {

namespace {

// Draws the walk, flight and death frames of the enemies from a table of looks. describe() walks
// the table and registers callbacks that call draw(); draw() finds the look, sets up position,
// heading and fading, and hands over to creature(), which paints the body along +x from parts
// scaled by its length. Dying adds a splash under the body and passes a curl that folds the legs.
// No drawing state is kept between frames, so a picture follows from kind, heading, dying and
// frame alone.
constexpr double kPi = 3.14159265358979323846;
using P = Palette;

// Selects the parts creature() paints. A value not named in its conditions gets the plain walker:
// three pairs of legs, an abdomen of 0.25 times the length and glowing spots on the back. Flying
// builds must also be listed in flies().
enum class Build { Crawler, Runner, Armoured, Shielded, Brood, HeatPlated, Insulated, Beast, Resin, Spiked, Blade,
                   Colossus, HiveLord, Drone, HeavyDrone };

// One row per kind. Body measures in creature() are mostly fractions of length, so changing length
// rescales the whole animal, while canvas has to leave room for legs, wings and horns around it.
struct Look {
    int id;
    Build build;
    int canvas;     // frame square in pixels
    double length;  // body length in pixels
    int sacs;       // brood sacs on the abdomen
    Color shell;
    // Left out in a row it stays 0 and the build decides. Kind 14 sets 0.27 with length 50, which
    // gives a half-width of 13.5 pixels.
    double width = 0;  // half-width of the abdomen over the length; 0: the build's own
};

// The single source for ids: lookOf(), kinds() and describe() all read it, and its order is the
// order in which images are registered. Ids must be unique, because lookOf() stops at the first
// match.
const std::vector<Look>& looks() {
    static const std::vector<Look> all = {
        // Roles read from shape, size and colour: fast kinds are long and slim in warmer or darker
        // shells, armoured kinds wide under steel or stone plates, bosses huge.
        {14, Build::Crawler, 80, 50, 0, P::carapaceLight, 0.27},
        {15, Build::Runner, 80, 56, 0, P::carapaceLight.mix(P::fire3, 0.35)},
        {16, Build::Armoured, 100, 66, 0, P::carapace, 0.31},
        {17, Build::Shielded, 100, 72, 0, P::carapace},
        {18, Build::Brood, 100, 75, 3, P::carapaceLight},
        {19, Build::HeatPlated, 100, 72, 0, P::carapace},
        {20, Build::Insulated, 100, 72, 0, P::carapaceDark.lighter(0.1)},
        {21, Build::Beast, 128, 92, 0, P::carapace.mix(P::soilDark, 0.5), 0.27},
        {22, Build::Brood, 128, 96, 6, P::carapace},
        {23, Build::Brood, 128, 100, 4, P::carapaceLight.darker(0.1)},
        {24, Build::Resin, 110, 81, 0, P::carapace},
        {25, Build::Spiked, 128, 100, 0, P::carapaceDark.lighter(0.05), 0.34},
        {26, Build::Blade, 100, 70, 0, P::carapaceDark.lighter(0.12)},
        {27, Build::Colossus, 160, 128, 0, P::carapaceDark.mix(P::stoneDark, 0.45), 0.36},
        {28, Build::HiveLord, 160, 120, 0, P::carapaceDark.lighter(0.2)},
        {41, Build::Drone, 120, 70, 0, P::flyer},
        {43, Build::HeavyDrone, 150, 90, 0, P::flyer},
    };
    return all;
}

// Returns null for an unknown id. The pointer refers into the static table, so it stays valid and
// the caller does not own it.
const Look* lookOf(int kind) {
    for (const auto& l : looks())
        if (l.id == kind) return &l;
    return nullptr;
}

bool flies(Build b) { return b == Build::Drone || b == Build::HeavyDrone; }

// The pattern must take an int, a string and an int, in that order; nothing checks this at run
// time. 14, "right" and 1 give e014_move_right_1.png. Results longer than 95 characters are cut.
std::string fmt(const char* pattern, int a, const char* s, int b) {
    char buf[96];
    std::snprintf(buf, sizeof buf, pattern, a, s, b);
    return buf;
}

// Legs: pairs along the body, swinging with the walk phase in alternating tripods.
void legs(const Painter& p, const Look& l, double phase, double curl, int pairs, double reach, double thickness) {
    const double L = l.length;
    for (int i = 0; i < pairs; ++i) {
        // Hips run from 0.22 L at the front to -0.10 L at the back; three pairs sit at 0.22, 0.06
        // and -0.10. The max avoids dividing by zero for a single pair.
        const double x = L * (0.22 - 0.32 * i / std::max(1, pairs - 1));
        for (int side = -1; side <= 1; side += 2) {
            // Neighbouring legs on a side, and the two legs of a pair, are half a cycle apart.
            // With three pairs this moves the first and third leg of one side together with the
            // middle leg of the other.
            const double legPhase = phase + (i + (side > 0 ? 1 : 0)) * kPi;
            const double swing = std::sin(legPhase) * 0.38;
            // a leg swinging forward is lifted (shorter), so the two passing frames differ
            const double lift = std::max(0.0, std::cos(legPhase)) * 0.16;
            const double spread = (i - (pairs - 1) / 2.0) * -0.45;
            const double ang = side * (kPi / 2 + spread) + swing;
            // curl goes from 0 for a living animal towards 1 in death and pulls the leg in to 40
            // percent of its reach. A lifted leg loses up to 16 percent more.
            const double r = reach * (1.0 - curl * 0.6) * (1.0 - lift);
            // The knee lies at 55 percent of the reach, and the foot is turned a further 0.5 rad
            // from it. That bend also vanishes as curl nears 1, so dead legs straighten while they
            // shorten.
            const double kx = x + std::cos(ang) * r * 0.55, ky = std::sin(ang) * r * 0.55 * 1.0;
            const double fx = x + std::cos(ang + side * 0.5 * (1 - curl)) * r, fy = std::sin(ang + side * 0.5 * (1 - curl)) * r;
            auto leg = [=](cairo_t* cr) {
                cairo_move_to(cr, x, 0);
                cairo_line_to(cr, kx, ky);
                cairo_line_to(cr, fx, fy);
            };
            // The same path is stroked twice: the dark line is 2 pixels wider, leaving a 1 pixel
            // outline on both sides of the coloured one.
            p.stroke(leg, Painter::outlineColor(l.shell), thickness + 2.0);
            p.stroke(leg, l.shell.darker(0.15), thickness);
        }
    }
}

// x is the place along the body and spread the distance from its midline; the eyes are mirrored
// about that line.
void eyes(const Painter& p, double x, double spread, double r) {
    for (int s = -1; s <= 1; s += 2) {
        p.glow(x, s * spread, r * 2.4, P::glow.withAlpha(0.55));
        p.flat(Shapes::circle(x, s * spread, r), P::glowBright);
    }
}

void sacs(const Painter& p, const Look& l, double bob) {
    const double L = l.length;
    for (int i = 0; i < l.sacs; ++i) {
        // Up to three sacs share one row; more are split into two, rounding up: 4 become 2 + 2 and
        // 6 become 3 + 3. With no sacs the loop does not run, so the division below never sees a
        // zero.
        const int perRow = l.sacs > 3 ? (l.sacs + 1) / 2 : l.sacs;
        const int row = i / perRow, col = i % perRow;
        const double x = -L * 0.22 - row * L * 0.16 + (l.sacs > 3 ? 0 : 0);
        // Centres the row on the midline: three sacs lie at -0.2 L, 0 and 0.2 L.
        const double y = (perRow == 1) ? 0 : (col - (perRow - 1) / 2.0) * L * 0.2;
        // Sacs swell and shrink by 6 percent, and the added index keeps them out of step. More
        // than four sacs are drawn smaller so that they fit.
        const double r = L * (l.sacs > 4 ? 0.085 : 0.11) * (1.0 + 0.06 * std::sin(bob + i));
        p.glow(x, y, r * 2.0, P::glow.withAlpha(0.45));
        p.solid(Shapes::circle(x, y, r), P::glow.withAlpha(0.92), 1.0, 1.6);
        p.flat(Shapes::circle(x - r * 0.35, y - r * 0.35, r * 0.3), P::glowBright.withAlpha(0.9));
    }
}

void wings(const Painter& p, const Look& l, int frame, bool dying) {
    const double L = l.length;
    // Dying flyers hold one half-folded pose, as neither beat nor stroke then depends on the
    // frame.
    const double beat = dying ? 0.2 : std::cos(frame * kPi / 2); // 1, 0, -1, 0
    const int pairs = l.build == Build::Drone ? 2 : 1;
    for (int k = 0; k < pairs; ++k) {
        const double root = L * (0.08 - 0.18 * k);
        // Wings are full length at beat 1 and -1 and 55 percent at 0, so frames 0 and 2 have equal
        // spans and frames 1 and 3 too; the sweep below tells them apart.
        const double span = L * (l.build == Build::Drone ? 0.7 : 0.68) * (0.55 + 0.45 * std::abs(beat));
        // wings sweep back on the downstroke and forward on the upstroke
        const double stroke = dying ? 0.0 : std::sin(frame * kPi / 2);
        // For the front pair the four frames give 0.45, 0.34, -0.05 and 0.06 rad. Without the
        // stroke term frames 1 and 3 would be the same picture.
        const double sweep = (0.2 + 0.25 * k) + beat * 0.25 + stroke * 0.14;
        for (int s = -1; s <= 1; s += 2) {
            // The sweep is measured from straight sideways, so a positive angle moves the tip
            // towards the tail.
            const double tipX = root - span * std::sin(sweep), tipY = s * span * std::cos(sweep);
            auto wing = [=](cairo_t* cr) {
                cairo_move_to(cr, root, 0);
                // The first curve runs along the front edge to the tip, the second returns along
                // the rear edge to just behind the root.
                cairo_curve_to(cr, root + L * 0.15, s * span * 0.4, tipX + L * 0.1, tipY, tipX, tipY);
                cairo_curve_to(cr, tipX - L * 0.18, tipY * 0.8, root - L * 0.25, s * span * 0.2, root - L * 0.05, 0);
                cairo_close_path(cr);
            };
            p.flat(wing, P::flyerLight.lighter(0.55).withAlpha(0.55));
            p.stroke(wing, P::flyerLight.darker(0.3).withAlpha(0.9), 1.2);
            auto vein = [=](cairo_t* cr) {
                cairo_move_to(cr, root, 0);
                cairo_line_to(cr, (root + tipX) / 2 + L * 0.02, tipY * 0.55);
            };
            p.stroke(vein, P::flyerLight.darker(0.2).withAlpha(0.6), 0.8);
        }
    }
}

// The body in its own frame (+x forward), at walk phase `phase`.
void creature(const Painter& p, const Look& l, double phase, int frame, bool dying, double curl) {
    // Parts are painted from the bottom up, so the order of the blocks below decides what covers
    // what. The caller has already moved and turned the context.
    const double L = l.length;
    const Color shell = l.shell;
    const double bob = 1.0 + 0.035 * std::sin(phase * 2);
    cairo_t* cr = p.cr();

    // Flyers are finished in this block and return, so legs, sacs and armour below apply to
    // walkers alone.
    if (flies(l.build)) {
        // slim segmented body with a stinger
        p.solid(Shapes::ellipse(-L * 0.22, 0, L * 0.3, L * 0.13), shell, 1.4);
        for (int i = 0; i < 3; ++i) p.flat(Shapes::rect(-L * (0.12 + 0.12 * i), -L * 0.12, 1.6, L * 0.24), shell.darker(0.4));
        if (l.build == Build::HeavyDrone)
            p.solid(Shapes::polygon({{-L * 0.5, -L * 0.05}, {-L * 0.7, 0}, {-L * 0.5, L * 0.05}}), P::glow, 0.6, 1.2);
        p.solid(Shapes::ellipse(L * 0.1, 0, L * 0.16, L * 0.15), shell.lighter(0.1), 1.4);
        p.solid(Shapes::circle(L * 0.3, 0, L * 0.11), shell.darker(0.1), 1.0);
        eyes(p, L * 0.34, L * 0.06, L * 0.035);
        wings(p, l, frame, dying); // translucent wings over the body
        return;
    }

    // heavy and slim never overlap. Together they set leg count, reach and thickness, the default
    // abdomen width and the head; builds in neither group take the middle values.
    const bool heavy = l.build == Build::Beast || l.build == Build::Colossus || l.build == Build::HiveLord ||
                       l.build == Build::Spiked;
    const bool slim = l.build == Build::Runner || l.build == Build::Blade;
    const int pairs = slim ? 2 : l.build == Build::Colossus ? 4 : 3;
    const double reach = L * (slim ? 0.5 : heavy ? 0.46 : 0.5);
    // Legs start on the midline, so they go first and the body hides their inner ends.
    legs(p, l, phase, curl, pairs, reach, heavy ? 3.2 : slim ? 1.8 : 2.4);
    if (l.build == Build::Blade) {
        for (int s = -1; s <= 1; s += 2) {
            // The two blades swing half a cycle apart: in frame 1 one is at +0.2 and the other at
            // -0.2.
            const double swing = std::sin(phase + (s > 0 ? kPi : 0)) * 0.2;
            auto blade = [=](cairo_t* c) {
                cairo_move_to(c, L * 0.25, s * L * 0.12);
                cairo_line_to(c, L * (0.48 + swing * 0.2), s * L * (0.3 + swing * 0.6));
                cairo_line_to(c, L * (0.6 + swing * 0.2), s * L * (0.16 + swing * 0.6));
            };
            p.stroke(blade, shell.darker(0.6), 4.0);
            p.stroke(blade, P::glow.mix(P::white, 0.4), 1.8);
        }
    }

    // abdomen, thorax, head
    const double aw = l.width > 0 ? l.width : slim ? 0.16 : heavy ? 0.3 : 0.25;
    // The three ellipses overlap along the axis: abdomen about -0.48 L to 0.12 L, thorax -0.05 L
    // to 0.29 L, head 0.22 L to 0.46 L. They are painted in that order, each covering the front
    // end of the one before.
    const PathFn abdomen = Shapes::ellipse(-L * 0.18, 0, L * 0.3 * bob, L * aw);
    const PathFn thorax = Shapes::ellipse(L * 0.12, 0, L * 0.17, L * (aw * 0.78));
    const PathFn head = Shapes::ellipse(L * 0.34, 0, L * 0.12, L * (slim ? 0.1 : 0.14));

    Color abdomenColor = shell;
    if (l.build == Build::HeatPlated) abdomenColor = shell.mix(P::fire4, 0.25);
    if (l.build == Build::Insulated) abdomenColor = P::stoneDark;
    if (l.build == Build::Resin) abdomenColor = P::fire2.mix(P::soilDark, 0.45);
    p.solid(abdomen, abdomenColor, 2.0);
    // a glossy glint towards the light, placed in screen space whatever the heading
    {
        double gx = -L * 0.09, gy = -L * 0.09;
        // Turns a screen offset to the upper left into body coordinates. At heading 90 the vector
        // (-d, -d) becomes (d, -d), which the rotation brings back to the upper left on screen.
        cairo_device_to_user_distance(cr, &gx, &gy);
        p.flat(Shapes::ellipse(-L * 0.18 + gx, gy, L * 0.07, L * 0.045), P::white.withAlpha(0.32));
    }

    // Markings are clipped to the abdomen outline, so they can be drawn as simple shapes that
    // overshoot it. The restore after the switch must stay, or sacs, thorax and head would be cut
    // off as well.
    cairo_save(cr);
    abdomen(cr);
    cairo_clip(cr);
    switch (l.build) {
    case Build::Armoured:
        // steel-grey plates across the back
        for (int i = 0; i < 4; ++i) {
            const double x = -L * (0.02 + 0.1 * i);
            p.solid(Shapes::ellipse(x, 0, L * 0.06, L * aw * 0.95), P::metalDark.mix(shell, 0.25), 1.2, 1.4);
        }
        break;
    case Build::Colossus:
        // boulder-like stone plates with the swarm's glow in the seams
        for (int i = 0; i < 3; ++i) {
            // Plates are 0.10 L wide at steps of 0.13 L, leaving seams of 0.03 L. The glow is
            // painted before its plate, so it shows just in the gap behind it.
            const double x = -L * (0.03 + 0.13 * i);
            p.flat(Shapes::ellipse(x - L * 0.065, 0, L * 0.02, L * aw * 0.9), P::glow.withAlpha(0.8));
            p.solid(Shapes::roundedRect(x - L * 0.05, -L * aw * 0.8, L * 0.1, L * aw * 1.6, L * 0.03),
                    P::stoneMid.mix(shell, 0.3), 1.4, 1.6);
        }
        break;
    case Build::HeatPlated:
        for (int i = 0; i < 3; ++i) {
            const double x = -L * (0.04 + 0.12 * i);
            p.solid(Shapes::roundedRect(x - L * 0.05, -L * aw * 0.8, L * 0.09, L * aw * 1.6, 3), P::fire4, 1.0, 1.4);
            p.flat(Shapes::rect(x - L * 0.01, -L * aw * 0.6, L * 0.018, L * aw * 1.2), P::fire2.withAlpha(0.9));
        }
        break;
    case Build::Insulated:
        for (int i = 0; i < 5; ++i) {
            const double x = L * (0.08 - 0.09 * i);
            // Deliberately far taller than the body; the clip trims each band to the curve of the
            // abdomen.
            p.flat(Shapes::rect(x, -L, L * 0.035, 2 * L), P::uiGold.withAlpha(0.85));
        }
        break;
    case Build::Resin:
        p.flat(Shapes::ellipse(-L * 0.22, -L * 0.07, L * 0.16, L * 0.08), P::fire1.withAlpha(0.45));
        break;
    default:
        // glowing spots along the back
        for (int i = 0; i < 3; ++i)
            p.flat(Shapes::circle(-L * (0.06 + 0.12 * i), 0, L * 0.028), P::glow.withAlpha(0.85));
        break;
    }
    cairo_restore(cr);
    // Comes after the clip is lifted, so sacs may bulge over the edge of the abdomen.
    if (l.sacs > 0) sacs(p, l, phase);
    if (l.build == Build::Spiked || l.build == Build::HiveLord || l.build == Build::Resin) {
        const int n = l.build == Build::HiveLord ? 7 : 5;
        for (int i = 0; i < n; ++i) {
            // Spikes start near the thorax at 0.05 L and go back in steps of 0.09 L: five end at
            // -0.31 L, seven at -0.49 L. The thorax is painted later and covers the inner part of
            // the foremost ones.
            const double x = L * (0.05 - 0.09 * i);
            for (int s = -1; s <= 1; s += 2) {
                const double y = s * L * aw * 0.55;
                const Color spike = l.build == Build::HiveLord ? P::glow : l.build == Build::Resin ? P::bronze : P::sand.lighter(0.2);
                p.solid(Shapes::polygon({{x - L * 0.03, y}, {x - L * 0.015, y + s * L * 0.14}, {x + L * 0.03, y}}), spike, 0.6, 1.2);
            }
        }
    }

    p.solid(thorax, shell.lighter(0.06), 1.8);
    // The plate is 0.6 of the abdomen's half-width against 0.78 for the thorax, so a rim of shell
    // stays visible around it.
    if (l.build == Build::Armoured || l.build == Build::Colossus || l.build == Build::Insulated)
        p.solid(Shapes::ellipse(L * 0.12, 0, L * 0.1, L * aw * 0.6),
                l.build == Build::Insulated ? P::stoneMid : l.build == Build::Colossus ? P::stoneMid.mix(shell, 0.3) : P::metalDark,
                1.0, 1.4);
    p.solid(head, shell.darker(0.12), 1.4);
    // mandibles
    const double open = 0.25 + 0.15 * std::sin(phase * 2);
    for (int s = -1; s <= 1; s += 2) {
        auto mandible = [=](cairo_t* c) {
            cairo_move_to(c, L * 0.42, s * L * 0.06);
            cairo_line_to(c, L * (0.52 + (heavy ? 0.05 : 0)), s * L * (0.06 + open * 0.2));
            cairo_line_to(c, L * 0.56, s * L * 0.02);
        };
        p.stroke(mandible, shell.darker(0.55), heavy ? 3.6 : 2.4);
    }
    if (l.build == Build::Beast) {
        // two great horns sweeping forward, and a third on the snout
        for (int s = -1; s <= 1; s += 2)
            p.solid(Shapes::polygon({{L * 0.26, s * L * 0.12}, {L * 0.44, s * L * 0.3}, {L * 0.6, s * L * 0.22},
                                     {L * 0.36, s * L * 0.04}}),
                    P::sand.lighter(0.1), 0.8, 1.6);
        p.solid(Shapes::polygon({{L * 0.4, -L * 0.04}, {L * 0.56, 0}, {L * 0.4, L * 0.04}}), P::sand.lighter(0.1), 0.6, 1.2);
    }
    if (l.build == Build::Colossus) {
        for (int s = -1; s <= 1; s += 2)
            p.solid(Shapes::polygon({{L * 0.3, s * L * 0.1}, {L * 0.5, s * L * 0.2}, {L * 0.36, s * L * 0.03}}),
                    P::sand.darker(0.1), 0.8, 1.4);
    }
    if (slim) {
        // long feelers: the fast kinds sense the road ahead
        for (int s = -1; s <= 1; s += 2) {
            // Adding the side to the phase bends the two feelers by different amounts, so they do
            // not move as mirror images.
            const double wave = 0.04 * std::sin(phase + s);
            auto feeler = [=](cairo_t* c) {
                cairo_move_to(c, L * 0.4, s * L * 0.04);
                cairo_curve_to(c, L * 0.52, s * L * (0.1 + wave), L * 0.58, s * L * (0.2 + wave), L * 0.6, s * L * (0.26 + wave));
            };
            p.stroke(feeler, shell.darker(0.5), 1.6);
        }
    }
    if (l.build == Build::Blade) {
        // a glowing seam down the back
        p.stroke([=](cairo_t* c) {
            cairo_move_to(c, -L * 0.42, 0);
            cairo_line_to(c, L * 0.26, 0);
        }, P::glow.withAlpha(0.9), 1.8);
    }
    if (l.build == Build::HiveLord) {
        // Five spines fan out backwards from the head: the middle tip is at 0.22 L on the axis,
        // the outer tips at 0.16 L and 0.22 L to the side.
        for (int i = -2; i <= 2; ++i)
            p.solid(Shapes::polygon({{L * 0.28, i * L * 0.04 - L * 0.015}, {L * 0.22 - std::abs(i) * L * 0.03, i * L * 0.11},
                                     {L * 0.28, i * L * 0.04 + L * 0.015}}),
                    P::glowBright, 0.5, 1.0);
    }
    if (l.build == Build::Shielded) {
        // a bioluminescent membrane held in front
        auto shield = [=](cairo_t* c) {
            // Starts a fresh sub-path, since cairo_arc would otherwise join an existing current
            // point to the arc with a line.
            cairo_new_sub_path(c);
            cairo_arc(c, L * 0.2, 0, L * 0.36, -1.0, 1.0);
            // The inner arc is traced backwards so the outline closes as a crescent: 0.36 L minus
            // 0.29 L makes it 0.07 L thick, and it reaches 0.56 L ahead.
            cairo_arc_negative(c, L * 0.2, 0, L * 0.29, 1.0, -1.0);
            cairo_close_path(c);
        };
        p.glow(L * 0.5, 0, L * 0.3, P::glow.withAlpha(0.35));
        p.solid(shield, P::glow.mix(P::carapaceLight, 0.3), 1.0, 1.6);
    }
    // Last, so that neither horns nor shield hide the eyes. The minimum of 1.5 pixels applies to
    // bodies shorter than 60: length 50 alone would give 1.25.
    eyes(p, L * 0.39, L * 0.055, std::max(1.5, L * 0.025));
}

// Paints the splat around (cx, cy) as glow, uneven blob and droplets. Droplets reach 1.1 * 1.35,
// about 1.49 times radius, so the caller must limit radius: kind 27 gets 46.4, hence about 69
// pixels inside a half-frame of 80.
void splash(const Painter& p, double cx, double cy, double radius, double t) {
    // Glow splat: grows quickly, then fades with the body.
    const double grow = std::min(1.0, t * 1.8);
    const double fade = t < 0.5 ? 1.0 : 1.0 - (t - 0.5) / 0.5;
    const double r = radius * (0.35 + 0.75 * grow);
    p.glow(cx, cy, r * 1.3, P::glow.withAlpha(0.55 * fade));
    // A constant seed gives all death frames the same blob outline, which then grows instead of
    // flickering.
    unsigned seed = 99;
    std::vector<Point> blob;
    for (int i = 0; i < 14; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double jitter = 0.75 + 0.4 * (((seed >> 16) & 0xFF) / 255.0);
        const double a = 2 * kPi * i / 14;
        // The blob is flattened, 0.8 wide to 0.62 high, as if lying on the ground. It is drawn in
        // screen coordinates and does not turn with the heading.
        blob.emplace_back(cx + std::cos(a) * r * jitter * 0.8, cy + std::sin(a) * r * jitter * 0.62);
    }
    p.flat(Shapes::polygon(blob), P::glow.withAlpha(0.7 * fade));
    for (int i = 0; i < 8; ++i) {
        const double a = 2 * kPi * i / 8 + 0.3;
        const double d = r * (1.0 + 0.35 * grow);
        p.flat(Shapes::circle(cx + std::cos(a) * d, cy + std::sin(a) * d * 0.75, radius * 0.07 * (1.2 - t)),
               P::glowBright.withAlpha(0.9 * fade));
    }
}

} // namespace

// Derived once from looks(), in table order, so a new row appears here without further changes.
const std::vector<int>& EnemyArt::kinds() {
    static const std::vector<int> ids = [] {
        std::vector<int> v;
        for (const auto& l : looks()) v.push_back(l.id);
        return v;
    }();
    return ids;
}

// The order must match the headings array in describe(), which pairs the two by index.
const std::vector<std::string>& EnemyArt::directions() {
    static const std::vector<std::string> d = {"right", "up", "left", "down"};
    return d;
}

// Splits the kinds over three sheets by id: up to 19, 20 to 25, and everything above, including 41
// and 43. An id missing from the table still gets a sheet name.
std::string EnemyArt::sheetOf(int kind) {
    if (kind <= 19) return "images/pictures4";
    if (kind <= 25) return "images/pictures5";
    return "images/pictures6";
}

// heading is in degrees, anticlockwise on screen, with 0 to the right; frame counts from 0, unlike
// the image names. An unknown kind leaves the context untouched. The splash is painted directly
// and fades by itself, while shadow and body share a group with its own fade.
void EnemyArt::draw(cairo_t* cr, int kind, double heading, bool dying, int frame) {
    const Look* l = lookOf(kind);
    if (!l) return;
    const Painter p(cr, 2.0);
    const double c = l->canvas / 2.0;
    const bool flying = flies(l->build);
    const double t = dying ? (frame + 1.0) / (kDeathFrames + 1) : 0.0; // the last frame keeps a faint splash
    // A quarter cycle per frame, so four frames make one full stride. Dying walkers keep the pose
    // of phase 0 and change through curl, squash and colour.
    const double phase = dying ? 0.0 : frame * kPi / 2;
    // the splash stays inside the frame: droplets fly out to about 1.5 x its radius
    if (dying) splash(p, c + 2, c + 3, std::min(l->length * 0.42, l->canvas * 0.29), t);

    // Everything the creature draws goes through a group so it can fade as one.
    cairo_push_group(cr);
    const double squash = dying ? 1.0 - 0.3 * t : 1.0;
    // Flyers hover 4 pixels up, 5 in odd frames, and sink to the ground as t nears 1.
    const double lift = flying ? (dying ? 4.0 * (1 - t) : 4.0 + (frame % 2)) : 0.0;
    // Cairo applies the last transform to points first: the body is squashed in its own frame,
    // then turned, then moved. The lift sits in the translation, so it points up the screen at any
    // heading. The angle is negated because positive cairo angles turn clockwise when y points
    // down.
    auto bodyFrame = [&](cairo_t* c2) {
        cairo_translate(c2, c, c - lift);
        cairo_rotate(c2, -heading * kPi / 180.0);
        cairo_scale(c2, squash, squash * (dying ? 1.0 - 0.15 * t : 1.0));
    };
    // soft shadow of the body outline on the ground (further away under flyers)
    cairo_save(cr);
    bodyFrame(cr);
    p.shadow(Shapes::ellipse(-l->length * 0.05, 0, l->length * 0.48, l->length * 0.26), flying ? 7.0 : 2.5,
             flying ? 3.5 : 2.0, flying ? 0.22 : 0.35);
    // The table is shared by all frames, so the darkening for death goes into a copy.
    Look tinted = *l;
    if (dying) tinted.shell = l->shell.darker(0.35 * t);
    creature(p, tinted, phase, frame, dying, dying ? t : 0.0);
    // The save made inside the group has to be undone before the pop, as cairo_push_group and its
    // pop wrap a save and restore of their own.
    cairo_restore(cr);
    cairo_pop_group_to_source(cr);
    // Squaring t keeps the body visible for longer: halfway it still has 0.75 of its strength.
    cairo_paint_with_alpha(cr, dying ? std::max(0.0, 1.0 - t * t) : 1.0);
}

void EnemyArt::describe(ArtOutput& out) {
    const double headings[4] = {0, 90, 180, 270};
    for (const auto& l : looks()) {
        SpriteSheetBuilder& sheet = out.sheet(sheetOf(l.id));
        // Plain copies for the callbacks, which then need no reference to the table row.
        const int kind = l.id, size = l.canvas;
        for (int d = 0; d < 4; ++d) {
            const double h = headings[d];
            // Points into the static strings of directions(), so it outlives the loop.
            const char* dir = directions()[static_cast<size_t>(d)].c_str();
            for (int f = 0; f < kWalkFrames; ++f)
                sheet.add(fmt("e%03d_move_%s_%d.png", kind, dir, f + 1), size, size,
                          [=](cairo_t* cr) { draw(cr, kind, h, false, f); });
            for (int f = 0; f < kDeathFrames; ++f)
                sheet.add(fmt("e%03d_dead_%s_%d.png", kind, dir, f + 1), size, size,
                          [=](cairo_t* cr) { draw(cr, kind, h, true, f); });
        }
        // Standalone picture (image table e0NN_png): facing down-right, 160 x 160.
        char path[64];
        std::snprintf(path, sizeof path, "images/enemy_e%03d.png", kind);
        out.image(path, 160, 160, [kind, size](cairo_t* cr) {
            // Fits any canvas into 150 pixels with a margin of 5 on each side; a canvas of 80 is
            // enlarged 1.875 times, one of 160 slightly reduced.
            const double s = 150.0 / size;
            cairo_translate(cr, 5, 5);
            cairo_scale(cr, s, s);
            // 300 degrees anticlockwise equals 60 degrees below the +x axis. Walk frame 1 is used
            // since it shows the legs at full swing.
            draw(cr, kind, 300, false, 1);
        });
    }
}

} // namespace bw::art
