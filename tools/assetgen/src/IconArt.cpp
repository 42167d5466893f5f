// IconArt: shared symbols (see IconArt.h). Light symbols (cream) sit on buttons; coloured ones
// (coin, gem, star) stand on their own.
#include "IconArt.h"

#include <cmath>

#include "artkit/Painter.h"
#include "artkit/Palette.h"

namespace bw::art {

namespace {
constexpr double kPi = 3.14159265358979323846;
using P = Palette;

// The outline walks 16 equal angular steps of 22.5 degrees, alternating tooth tip and gap, and the
// hub hole is added as a second subpath. It only builds the path; filling it is left to the
// caller, which draw does by wrapping it in a lambda for the "gear" symbol.
void gearPath(cairo_t* cr, double cx, double cy, double r) {
    const int teeth = 8;
    // Starting a fresh subpath leaves cairo without a current point, so the first line_to in the
    // loop acts as a move_to and no stray line runs in from an earlier shape.
    cairo_new_sub_path(cr);
    for (int i = 0; i < teeth * 2; ++i) {
        // Step 0 covers 0 to 0.393 rad. The 0.06 rad inset at both ends trims its flat top to
        // 0.06..0.333, and the joining line to the next step becomes a sloped tooth flank.
        const double a0 = 2 * kPi * i / (teeth * 2), a1 = 2 * kPi * (i + 1) / (teeth * 2);
        // Even steps are tooth tips at the full radius and odd steps are gaps at 78 percent: for a
        // radius of 17 the gaps lie at 13.26.
        const double rr = (i % 2 == 0) ? r : r * 0.78;
        cairo_line_to(cr, cx + rr * std::cos(a0 + 0.06), cy + rr * std::sin(a0 + 0.06));
        cairo_line_to(cr, cx + rr * std::cos(a1 - 0.06), cy + rr * std::sin(a1 - 0.06));
    }
    cairo_close_path(cr);
    cairo_new_sub_path(cr);
    // The hub circle runs against the direction of the teeth. Under cairo's default winding rule
    // the two turns cancel inside it, so the hole stays empty; with cairo_arc it would be filled
    // in.
    cairo_arc_negative(cr, cx, cy, r * 0.34, 2 * kPi, 0);
    cairo_close_path(cr);
}
} // namespace

// The list is built on the first call and shared by reference afterwards. InterfaceArt::describe
// walks it to make the "icon_" sprites, so a name added here also needs a branch in draw, or its
// sprite comes out blank.
const std::vector<std::string>& IconArt::names() {
    static const std::vector<std::string> n = {"coin", "gem", "star", "star_empty", "lock", "note", "speaker", "play",
                                               "pause", "ff", "ff2", "gear", "close", "back", "next", "left", "right",
                                               "plus", "check", "cross", "restart", "home", "trophy", "cart", "film",
                                               "heart", "flag", "skull", "clock", "shield", "wave", "friends", "hand",
                                               "arrow_up", "ff3", "wing", "score"};
    return n;
}

// Meant to be called after the symbol is drawn, with the same centre and about the same size,
// because it simply paints on top. The same diagonal is stroked twice: width 7 in a dark red, then
// width 4 in the bright one, which leaves a dark edge of 1.5 on either side.
void IconArt::strike(cairo_t* cr, double cx, double cy, double size) {
    const double u = size / 40.0;
    Painter p(cr, u);
    // The bar reaches 36 percent of the size from the centre along both axes: at size 48 it runs
    // from 17.28 pixels up and left to 17.28 down and right.
    const double d = size * 0.36;
    p.stroke([=](cairo_t* c) { cairo_move_to(c, cx - d, cy - d); cairo_line_to(c, cx + d, cy + d); }, P::bad.darker(0.5), 7);
    p.stroke([=](cairo_t* c) { cairo_move_to(c, cx - d, cy - d); cairo_line_to(c, cx + d, cy + d); }, P::bad, 4);
}

// A chain of name tests picks one symbol, which is painted back to front, so later calls in a
// branch cover earlier ones. There is no final else: an unknown name draws nothing and reports
// nothing. Several names share a branch and differ in direction or colour, or not at all, as with
// "close" and "cross".
void IconArt::draw(cairo_t* cr, const std::string& name, double cx, double cy, double size) {
    // For size 48 the factor is 1.2, so a coin radius written as S(17) becomes 20.4 pixels.
    const double u = size / 40.0; // symbols are designed on a 40-pixel square
    // Below 40 pixels the shapes go on shrinking but the painter's scale stops at 1: at size 24, S
    // uses 0.6 while the painter still gets 1.0.
    const Painter p(cr, std::max(1.0, u));
    const Color ink = P::text;
    // S holds u by reference, and the path lambdas below copy S, so those lambdas must be run
    // before this call returns and must not be stored for later.
    auto S = [&](double v) { return v * u; };
    if (name == "coin") {
        // The shadow goes down first so that the disc covers all of it but the offset rim; the
        // other symbols with a shadow keep the same order.
        p.shadow(Shapes::circle(cx, cy, S(17)), 1.5, 1.5, 0.35);
        p.solid(Shapes::circle(cx, cy, S(17)), P::uiGold, 2.0);
        p.stroke(Shapes::circle(cx, cy, S(12)), P::gold.darker(0.3), 1.5);
        p.solid(Shapes::star(cx, cy, S(8), S(3.5), 5), P::gold.lighter(0.3), 0.8, 1.2);
    } else if (name == "gem") {
        // The outline is a flat crown 16 units wide, a girdle 32 wide and a single point below.
        // The two flat facets that follow reuse its crown corners and stay within it.
        const PathFn gem = Shapes::polygon({{cx - S(16), cy - S(5)}, {cx - S(8), cy - S(15)}, {cx + S(8), cy - S(15)},
                                            {cx + S(16), cy - S(5)}, {cx, cy + S(17)}});
        p.shadow(gem, 1.5, 1.5, 0.35);
        p.solid(gem, P::gem, 2.0);
        // This facet ends at 14 units below the centre, short of the gem's own tip at 17, so it
        // does not paint over the outline there.
        p.flat(Shapes::polygon({{cx - S(8), cy - S(5)}, {cx + S(8), cy - S(5)}, {cx, cy + S(14)}}), P::gem.darker(0.18));
        p.flat(Shapes::polygon({{cx - S(8), cy - S(15)}, {cx - S(2), cy - S(5)}, {cx - S(14), cy - S(5)}}), P::white.withAlpha(0.5));
    } else if (name == "star" || name == "star_empty") {
        // Lit and empty stars share this one path, so a layout can swap one for the other without
        // a shift.
        const PathFn star = Shapes::star(cx, cy + S(1), S(19), S(8.5), 5);
        p.shadow(star, 1.5, 1.5, 0.3);
        if (name == "star") p.solid(star, P::uiGold, 2.5);
        else p.solid(star, P::panelLight.darker(0.2), 1.5);
    } else if (name == "lock") {
        // The shackle is a rounded rectangle 18 wide with a corner radius of 9, which makes its
        // top a half circle. It reaches down to 3 below the centre while the body starts at 4
        // above it, so the body has to be painted afterwards to hide the lower end.
        p.stroke(Shapes::roundedRect(cx - S(9), cy - S(17), S(18), S(20), S(9)), P::metalDark.darker(0.4), 6);
        p.stroke(Shapes::roundedRect(cx - S(9), cy - S(17), S(18), S(20), S(9)), P::metalLight, 3);
        p.shadow(Shapes::roundedRect(cx - S(14), cy - S(4), S(28), S(21), S(4)), 1.5, 1.5, 0.35);
        p.solid(Shapes::roundedRect(cx - S(14), cy - S(4), S(28), S(21), S(4)), P::uiGold, 2.0);
        p.flat(Shapes::circle(cx, cy + S(5), S(3.5)), P::panel);
        p.flat(Shapes::rect(cx - S(1.5), cy + S(5), S(3), S(7)), P::panel);
    } else if (name == "note") {
        p.solid(Shapes::ellipse(cx - S(7), cy + S(11), S(7), S(5.5)), ink, 1.2);
        p.solid(Shapes::ellipse(cx + S(9), cy + S(7), S(7), S(5.5)), ink, 1.2);
        // Both stems and the slanted beam are one polygon. The stems end at 11 and 7, the centres
        // of the two note heads, and the beam rises by the same 4 units from left to right.
        p.solid(Shapes::polygon({{cx - S(2), cy + S(11)}, {cx - S(2), cy - S(12)}, {cx + S(16), cy - S(16)}, {cx + S(16), cy + S(7)},
                                 {cx + S(13), cy + S(7)}, {cx + S(13), cy - S(10)}, {cx + S(1), cy - S(7)}, {cx + S(1), cy + S(11)}}),
                ink, 1.0);
    } else if (name == "speaker") {
        p.solid(Shapes::polygon({{cx - S(15), cy - S(6)}, {cx - S(7), cy - S(6)}, {cx + S(3), cy - S(15)}, {cx + S(3), cy + S(15)},
                                 {cx - S(7), cy + S(6)}, {cx - S(15), cy + S(6)}}),
                ink, 1.2);
        // Two sound waves of radius 7 and 13 around one centre, each spanning 0.8 rad above and
        // below the horizontal. The new subpath keeps cairo from joining the arc to an earlier
        // point.
        for (int i = 0; i < 2; ++i)
            p.stroke([=](cairo_t* c) { cairo_new_sub_path(c); cairo_arc(c, cx + S(4), cy, S(7 + 6 * i), -0.8, 0.8); }, ink, 3);
    } else if (name == "play") {
        p.solid(Shapes::polygon({{cx - S(10), cy - S(15)}, {cx + S(15), cy}, {cx - S(10), cy + S(15)}}), ink, 1.4);
    } else if (name == "pause") {
        p.solid(Shapes::roundedRect(cx - S(12), cy - S(14), S(8), S(28), S(2)), ink, 1.2);
        p.solid(Shapes::roundedRect(cx + S(4), cy - S(14), S(8), S(28), S(2)), ink, 1.2);
    } else if (name == "ff" || name == "ff2") {
        // "ff" and "ff2" have the same geometry; only the colour tells the two speeds apart.
        const Color c = name == "ff2" ? P::uiGold : ink;
        p.solid(Shapes::polygon({{cx - S(16), cy - S(13)}, {cx, cy}, {cx - S(16), cy + S(13)}}), c, 1.2);
        // The second triangle starts one unit left of the first one's tip, so the pair reads as
        // one connected symbol.
        p.solid(Shapes::polygon({{cx - S(1), cy - S(13)}, {cx + S(15), cy}, {cx - S(1), cy + S(13)}}), c, 1.2);
    } else if (name == "ff3") {
        // Three narrower chevrons in the warning colour: the fastest speed.
        const Color c = P::bad.lighter(0.15);
        for (int i = 0; i < 3; ++i) {
            // The left edges fall at -17, -6 and 5. Every triangle is 12 wide on a step of 11, so
            // neighbours overlap by one unit and the row ends at 17, symmetric about the centre.
            const double x = cx - S(17) + i * S(11);
            p.solid(Shapes::polygon({{x, cy - S(12)}, {x + S(12), cy}, {x, cy + S(12)}}), c, 1.1);
        }
    } else if (name == "wing") {
        // A spread wing: a flying enemy.
        for (int side = -1; side <= 1; side += 2) {
            // Multiplying the x offsets by side mirrors the wing about cx; the y offsets are the
            // same for both.
            const PathFn w = Shapes::polygon({{cx + side * S(2), cy - S(2)}, {cx + side * S(18), cy - S(12)},
                                              {cx + side * S(15), cy + S(1)}, {cx + side * S(9), cy + S(8)},
                                              {cx + side * S(2), cy + S(4)}});
            p.solid(w, P::carapaceLight, 1.2);
        }
        // The body comes last because it covers the wing roots, which start 2 units from the
        // centre while the body is 3.5 wide on either side.
        p.solid(Shapes::ellipse(cx, cy + S(2), S(3.5), S(9)), ink, 1.0);
    } else if (name == "gear") {
        p.solid([=](cairo_t* c) { gearPath(c, cx, cy, S(17)); }, ink, 1.5);
    } else if (name == "close" || name == "cross") {
        for (int s = -1; s <= 1; s += 2) {
            // With s = 1 the bar falls from top left to bottom right, with s = -1 it rises. Dark
            // edge and light core are drawn per bar, so the second bar's edge crosses over the
            // first bar.
            auto bar = [=](cairo_t* c) { cairo_move_to(c, cx - S(11), cy - s * S(11)); cairo_line_to(c, cx + S(11), cy + s * S(11)); };
            p.stroke(bar, ink.darker(0.6), 9);
            p.stroke(bar, ink, 6);
        }
    } else if (name == "back" || name == "left" || name == "next" || name == "right") {
        // The sign flips the arrow horizontally: the tip is at +15 for "next" and "right" and at
        // -15 for "back" and "left".
        const double s = (name == "back" || name == "left") ? -1 : 1;
        p.solid(Shapes::polygon({{cx + s * S(15), cy}, {cx - s * S(3), cy - S(16)}, {cx - s * S(3), cy - S(7)}, {cx - s * S(15), cy - S(7)},
                                 {cx - s * S(15), cy + S(7)}, {cx - s * S(3), cy + S(7)}, {cx - s * S(3), cy + S(16)}}),
                ink, 1.2);
    } else if (name == "plus") {
        p.solid(Shapes::combine({Shapes::roundedRect(cx - S(4.5), cy - S(15), S(9), S(30), S(2)),
                                 Shapes::roundedRect(cx - S(15), cy - S(4.5), S(30), S(9), S(2))}),
                ink, 1.0);
    } else if (name == "check") {
        // An open path of three points, meant for stroking. The dark pass at 10 under the light
        // one at 6.5 leaves an edge of 1.75.
        auto tick = [=](cairo_t* c) { cairo_move_to(c, cx - S(14), cy); cairo_line_to(c, cx - S(4), cy + S(11)); cairo_line_to(c, cx + S(15), cy - S(12)); };
        p.stroke(tick, ink.darker(0.6), 10);
        p.stroke(tick, ink, 6.5);
    } else if (name == "restart") {
        // The arc sweeps 324 degrees, from -63 to 261, leaving a gap of 36 degrees near the top.
        // The arrowhead drawn afterwards sits over the arc's start, so moving the start angle
        // means moving that triangle too.
        auto arc = [=](cairo_t* c) { cairo_new_sub_path(c); cairo_arc(c, cx, cy, S(12), -kPi * 0.35, kPi * 1.45); };
        p.stroke(arc, ink.darker(0.6), 8);
        p.stroke(arc, ink, 5);
        p.solid(Shapes::polygon({{cx + S(4), cy - S(18)}, {cx + S(17), cy - S(12)}, {cx + S(6), cy - S(4)}}), ink, 0.8);
    } else if (name == "home") {
        // Roof and walls are one polygon whose eaves jut out 5 units past the walls. The door
        // added below it ends at 4 + 11 = 15, flush with the floor.
        p.solid(Shapes::polygon({{cx, cy - S(17)}, {cx + S(17), cy - S(1)}, {cx + S(12), cy - S(1)}, {cx + S(12), cy + S(15)},
                                 {cx - S(12), cy + S(15)}, {cx - S(12), cy - S(1)}, {cx - S(17), cy - S(1)}}),
                ink, 1.2);
        p.flat(Shapes::rect(cx - S(4), cy + S(4), S(8), S(11)), P::panel);
    } else if (name == "trophy") {
        p.solid(Shapes::polygon({{cx - S(13), cy - S(15)}, {cx + S(13), cy - S(15)}, {cx + S(9), cy + S(1)}, {cx + S(3), cy + S(5)},
                                 {cx + S(3), cy + S(10)}, {cx + S(9), cy + S(15)}, {cx - S(9), cy + S(15)}, {cx - S(3), cy + S(10)},
                                 {cx - S(3), cy + S(5)}, {cx - S(9), cy + S(1)}}),
                P::uiGold, 1.4);
        // The handles bulge away from the cup: the right one takes the half circle from -90 to 90
        // degrees, the left one 90 to 270. cairo_arc sweeps towards larger angles, so the left
        // handle cannot reuse the right one's limits.
        for (int s = -1; s <= 1; s += 2)
            p.stroke([=](cairo_t* c) { cairo_new_sub_path(c); cairo_arc(c, cx + s * S(13), cy - S(8), S(5), s > 0 ? -kPi / 2 : kPi / 2, s > 0 ? kPi / 2 : 3 * kPi / 2); }, P::uiGold.darker(0.2), 2.5);
    } else if (name == "cart") {
        // One open line makes the handle, the slanted strut and the bottom rail at 6 below the
        // centre. The basket ends at 3, which leaves the rail visible between it and the wheels.
        p.stroke([=](cairo_t* c) { cairo_move_to(c, cx - S(17), cy - S(13)); cairo_line_to(c, cx - S(11), cy - S(13)); cairo_line_to(c, cx - S(6), cy + S(6)); cairo_line_to(c, cx + S(12), cy + S(6)); }, ink, 3.5);
        p.solid(Shapes::polygon({{cx - S(9), cy - S(8)}, {cx + S(16), cy - S(8)}, {cx + S(12), cy + S(3)}, {cx - S(6), cy + S(3)}}), ink, 1.0);
        p.solid(Shapes::circle(cx - S(4), cy + S(12), S(3.5)), ink, 0.8);
        p.solid(Shapes::circle(cx + S(10), cy + S(12), S(3.5)), ink, 0.8);
    } else if (name == "film") {
        p.solid(Shapes::roundedRect(cx - S(16), cy - S(11), S(24), S(22), S(3)), ink, 1.2);
        p.solid(Shapes::polygon({{cx + S(9), cy - S(3)}, {cx + S(17), cy - S(9)}, {cx + S(17), cy + S(9)}, {cx + S(9), cy + S(3)}}), ink, 0.8);
        p.flat(Shapes::polygon({{cx - S(8), cy - S(6)}, {cx + S(2), cy}, {cx - S(8), cy + S(6)}}), P::panel);
    } else if (name == "heart") {
        // Two Bezier curves run from the bottom point up the left side to the notch and back down
        // the right. The control points lie as far as 22 units out, but the curve itself stays
        // within 14.
        auto heart = [=](cairo_t* c) {
            cairo_move_to(c, cx, cy + S(15));
            cairo_curve_to(c, cx - S(22), cy, cx - S(14), cy - S(20), cx, cy - S(8));
            cairo_curve_to(c, cx + S(14), cy - S(20), cx + S(22), cy, cx, cy + S(15));
            cairo_close_path(c);
        };
        p.shadow(heart, 1.5, 1.5, 0.3);
        p.solid(heart, P::bad, 2.0);
    } else if (name == "flag") {
        p.solid(Shapes::rect(cx - S(12), cy - S(17), S(4), S(34)), P::metalLight, 0.8);
        p.solid(Shapes::polygon({{cx - S(8), cy - S(16)}, {cx + S(16), cy - S(10)}, {cx - S(8), cy - S(2)}}), P::bad, 1.2);
    } else if (name == "skull") {
        // The cranium and the jaw overlap and are passed on as one combined shape, so they are
        // shaded together.
        p.solid(Shapes::combine({Shapes::circle(cx, cy - S(3), S(14)), Shapes::roundedRect(cx - S(8), cy + S(4), S(16), S(11), S(3))}), ink, 1.5);
        p.flat(Shapes::circle(cx - S(5.5), cy - S(3), S(4)), P::carapace);
        p.flat(Shapes::circle(cx + S(5.5), cy - S(3), S(4)), P::carapace);
        // The gap between the teeth ends at 8 + 7 = 15, exactly the lower edge of the jaw.
        p.flat(Shapes::rect(cx - S(1), cy + S(8), S(2), S(7)), P::panel);
    } else if (name == "clock") {
        p.solid(Shapes::circle(cx, cy, S(16)), ink, 1.5);
        // Both hands are a single line that bends at the centre of the dial.
        p.stroke([=](cairo_t* c) { cairo_move_to(c, cx, cy - S(10)); cairo_line_to(c, cx, cy); cairo_line_to(c, cx + S(8), cy + S(5)); }, P::panel, 3.5);
    } else if (name == "shield") {
        const PathFn sh = Shapes::polygon({{cx, cy - S(17)}, {cx + S(15), cy - S(11)}, {cx + S(13), cy + S(5)}, {cx, cy + S(17)},
                                           {cx - S(13), cy + S(5)}, {cx - S(15), cy - S(11)}});
        p.solid(sh, P::brass, 1.8);
        // Only the right half gets this darker, inset facet, which folds the shield along its
        // middle.
        p.flat(Shapes::polygon({{cx, cy - S(12)}, {cx + S(10), cy - S(8)}, {cx + S(8), cy + S(4)}, {cx, cy + S(11)}}), P::brass.darker(0.2));
    } else if (name == "wave") {
        // Three bodies 10 units apart with a radius of 6.5 overlap into a crowd; the middle one is
        // raised to -4 and the outer two lowered to 3. The eyes below follow those heights, one
        // unit above each centre, and must be moved along with them.
        for (int i = 0; i < 3; ++i)
            p.solid(Shapes::circle(cx - S(10) + i * S(10), cy + (i == 1 ? -S(4) : S(3)), S(6.5)), P::carapaceLight, 1.2);
        p.flat(Shapes::circle(cx - S(10), cy + S(2), S(1.8)), P::glow);
        p.flat(Shapes::circle(cx, cy - S(5), S(1.8)), P::glow);
        p.flat(Shapes::circle(cx + S(10), cy + S(2), S(1.8)), P::glow);
    } else if (name == "friends") {
        p.solid(Shapes::circle(cx - S(7), cy - S(7), S(6)), ink, 1.0);
        p.solid(Shapes::circle(cx + S(8), cy - S(5), S(5)), ink, 1.0);
        p.solid(Shapes::roundedRect(cx - S(16), cy + S(1), S(18), S(15), S(7)), ink, 1.0);
        p.solid(Shapes::roundedRect(cx + S(1), cy + S(2), S(15), S(13), S(6)), ink, 1.0);
    } else if (name == "hand") {
        const Color skin = P::skin.lighter(0.15);
        p.shadow(Shapes::roundedRect(cx - S(10), cy - S(2), S(22), S(20), S(6)), 2, 2, 0.35);
        // The finger points up and runs down to 5 below the centre, behind the palm that is drawn
        // next and starts at -2. InterfaceArt turns the whole symbol by half a circle for the
        // tutorial.
        p.solid(Shapes::roundedRect(cx - S(4), cy - S(19), S(8), S(24), S(4)), skin, 1.0);
        p.solid(Shapes::roundedRect(cx - S(10), cy - S(2), S(22), S(20), S(6)), skin, 1.4);
        p.solid(Shapes::roundedRect(cx - S(13), cy + S(1), S(6), S(11), S(3)), skin, 0.8);
        p.solid(Shapes::roundedRect(cx - S(9), cy + S(14), S(20), S(6), S(2)), P::brass, 0.8);
    } else if (name == "arrow_up") {
        p.solid(Shapes::polygon({{cx, cy - S(17)}, {cx + S(15), cy - S(2)}, {cx + S(6), cy - S(2)}, {cx + S(6), cy + S(16)},
                                 {cx - S(6), cy + S(16)}, {cx - S(6), cy - S(2)}, {cx - S(15), cy - S(2)}}),
                P::good, 1.4);
    } else if (name == "score") {
        // A silver medal on a blue ribbon: the battle's score, not the gold star of a level's rating.
        p.solid(Shapes::polygon({{cx - S(13), cy - S(18)}, {cx - S(4), cy - S(18)}, {cx + S(3), cy - S(2)}, {cx - S(5), cy + S(1)}}),
                P::gem.darker(0.15), 1.0);
        // The right band mirrors the left one and crosses over it. Both ends lie near the centre
        // line, where the medal, painted later and reaching up to 6 above the centre, hides them.
        p.solid(Shapes::polygon({{cx + S(13), cy - S(18)}, {cx + S(4), cy - S(18)}, {cx - S(3), cy - S(2)}, {cx + S(5), cy + S(1)}}),
                P::gem, 1.0);
        p.shadow(Shapes::circle(cx, cy + S(6), S(12)), 1.5, 1.5, 0.35);
        p.solid(Shapes::circle(cx, cy + S(6), S(12)), P::metalLight, 2.0);
        p.stroke(Shapes::circle(cx, cy + S(6), S(8)), P::metalDark, 1.5);
        p.solid(Shapes::regular(cx, cy + S(6), S(5.5), 3, -90), P::metalDark, 0.8);
    }
}

} // namespace bw::art
