// BattleArt: battle pieces (see BattleArt.h).
#include "BattleArt.h"

#include <cmath>
#include <cstdio>

#include "ArtOutput.h"
#include "IconArt.h"
#include "InterfaceArt.h"
#include "artkit/Painter.h"
#include "artkit/Palette.h"

namespace bw::art {

namespace {

constexpr double kPi = 3.14159265358979323846;
using P = Palette;

// The tile is square, with w as both sides. The alternate look changes only the green of the fill
// and inner line; the white outline is shared, so the two frames can replace each other without a
// shift.
void hintTile(cairo_t* cr, int w, bool alternate) {
    Painter p(cr, 1);
    const Color c = alternate ? P::good.lighter(0.25) : P::good;
    const PathFn tile = Shapes::roundedRect(3, 3, w - 6.0, w - 6.0, 8);
    p.flat(tile, c.withAlpha(0.32));
    p.stroke(tile, P::white.withAlpha(0.75), 2.5);
    p.stroke(Shapes::roundedRect(8, 8, w - 16.0, w - 16.0, 5), c.withAlpha(0.5), 1.5);
}

void pathArrow(cairo_t* cr, int w, int h) {
    Painter p(cr, 1);
    const double cy = h / 2.0;
    // The notch in the tail and the point of the head are both 9 units deep, so the slanted edges
    // run parallel. At 26 x 20 the notch is at (12, 10) and the tip at (23, 10).
    const PathFn chevron = Shapes::polygon({{3, 3}, {w - 12.0, 3}, {w - 3.0, cy}, {w - 12.0, h - 3.0}, {3, h - 3.0}, {12, cy}});
    p.shadow(chevron, 1.5, 1, 0.35);
    p.solid(chevron, P::uiGold.lighter(0.2), 1.0, 1.5);
}

// One function draws both layers of the bar: the dark trough when fill is false, the green part
// when it is true. They share a canvas size so that one can lie over the other.
void healthBar(cairo_t* cr, int w, int h, bool fill) {
    Painter p(cr, 1);
    if (!fill) {
        // With the half-pixel inset, the 1-unit stroke covers exactly the outermost pixel row and
        // column instead of smearing over two.
        const PathFn bg = Shapes::roundedRect(0.5, 0.5, w - 1.0, h - 1.0, 2.5);
        p.flat(bg, P::panel.darker(0.5));
        p.stroke(bg, P::black.withAlpha(0.8), 1);
        return;
    }
    // The larger inset keeps the green inside the trough's border: on a 40 x 7 canvas it is 37 x
    // 4.
    const PathFn bar = Shapes::roundedRect(1.5, 1.5, w - 3.0, h - 3.0, 1.5);
    p.gradient(bar, P::good, 0.25);
    p.flat(Shapes::rect(2, 1.5, w - 4.0, 1.2), P::white.withAlpha(0.45));
}

void rangeDisc(cairo_t* cr, int w, Color c) {
    const double r = w / 2.0 - 1;
    // The disc is faint over most of its area, brightens towards 97% of the radius and then falls
    // to zero alpha, so the filled circle has no hard edge.
    cairo_pattern_t* pat = cairo_pattern_create_radial(w / 2.0, w / 2.0, 0, w / 2.0, w / 2.0, r);
    c.withAlpha(0.12).addStop(pat, 0.0);
    c.withAlpha(0.22).addStop(pat, 0.85);
    c.withAlpha(0.45).addStop(pat, 0.97);
    c.withAlpha(0.0).addStop(pat, 1.0);
    cairo_set_source(cr, pat);
    cairo_arc(cr, w / 2.0, w / 2.0, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
    // For w = 256 the radius is 127 and this line covers 122.5 to 125.5, over the brightest stop
    // of the gradient, which lies at about 123.
    Painter(cr, 1).stroke(Shapes::circle(w / 2.0, w / 2.0, r - 3), c.lighter(0.3).withAlpha(0.85), 3);
}

// Items, drawn on a 110 px square (the bar shows them at 0.6, the map at the catalogue scale).
void item(cairo_t* cr, int id, int s) {
    Painter p(cr, 2.2);
    // Only the centre follows s. The offsets and radii below are fixed units laid out for a 110
    // square, so another size moves the item but does not scale it.
    const double c = s / 2.0;
    switch (id) {
    case 1: { // full-screen clear: a strike beacon with a red core
        p.shadow(Shapes::circle(c, c + 4, 36), 3, 3, 0.4);
        p.solid(Shapes::circle(c, c + 4, 36), P::metalDark, 1.5);
        p.solid(Shapes::circle(c, c + 2, 27), P::metal, 1.5);
        p.glow(c, c, 30, P::fire3.withAlpha(0.85));
        p.solid(Shapes::star(c, c + 1, 20, 8, 8), P::fire2, 1.0);
        p.solid(Shapes::circle(c, c + 1, 8), P::fire1, 0.8);
        break;
    }
    case 2: { // slowing device: a frost canister venting mist
        p.shadow(Shapes::roundedRect(c - 20, c - 26, 40, 56, 10), 3, 3, 0.4);
        p.solid(Shapes::roundedRect(c - 20, c - 20, 40, 52, 10), P::metalLight, 1.8);
        p.solid(Shapes::rect(c - 20, c - 4, 40, 10), P::frostDeep, 1.0);
        p.solid(Shapes::roundedRect(c - 10, c - 30, 20, 12, 4), P::metalDark, 1.0);
        // The middle puff sits 6 higher than the outer two: i % 2 is 1 only for i = 1.
        for (int i = 0; i < 3; ++i) p.glow(c - 18 + i * 18, c - 34 - (i % 2) * 6, 14, P::frostPale.withAlpha(0.75));
        break;
    }
    case 3: { // land mine: a flat disc with a red light
        p.shadow(Shapes::ellipse(c, c + 6, 38, 30), 3, 3, 0.45);
        p.solid(Shapes::ellipse(c, c + 10, 38, 28), P::soilDark, 1.2);
        p.solid(Shapes::ellipse(c, c + 4, 38, 28), P::metalDark.mix(P::grassDark, 0.3), 1.8);
        // Six bolts, 60 degrees apart, on an ellipse rather than a circle so that they follow the
        // flattened disc.
        for (int i = 0; i < 6; ++i) {
            const double a = 2 * kPi * i / 6;
            p.solid(Shapes::circle(c + 26 * std::cos(a), c + 4 + 19 * std::sin(a), 3.2), P::metal, 0.6, 1.2);
        }
        p.solid(Shapes::ellipse(c, c + 2, 14, 10), P::metalLight, 1.0);
        p.glow(c, c, 14, P::bad.withAlpha(0.7));
        p.solid(Shapes::circle(c, c, 6), P::bad, 0.8);
        break;
    }
    case 4: { // time machine: a brass hourglass in a ring
        p.shadow(Shapes::circle(c, c, 40), 3, 3, 0.35);
        p.solid(Shapes::ring(c, c, 40, 33), P::brass, 1.2);
        p.solid(Shapes::polygon({{c - 18, c - 26}, {c + 18, c - 26}, {c + 4, c}, {c + 18, c + 26}, {c - 18, c + 26}, {c - 4, c}}),
                P::frostPale.withAlpha(0.9), 1.0);
        // The upper sand narrows down to the neck and the lower heap narrows up towards it.
        p.flat(Shapes::polygon({{c - 9, c - 18}, {c + 9, c - 18}, {c, c - 4}}), P::sand);
        p.flat(Shapes::polygon({{c - 12, c + 22}, {c + 12, c + 22}, {c, c + 10}}), P::sand);
        p.solid(Shapes::roundedRect(c - 24, c - 32, 48, 8, 3), P::brass, 0.8);
        p.solid(Shapes::roundedRect(c - 24, c + 24, 48, 8, 3), P::brass, 0.8);
        // the arrow turning back
        p.stroke([=](cairo_t* k) { cairo_new_sub_path(k); cairo_arc_negative(k, c, c, 46, -0.6, -2.2); }, P::energy, 4);
        break;
    }
    case 5: case 6: case 7: { // supply crates: large, medium, small
        // The half-width drives the whole crate: id 5 gives 80 x 60, id 7 gives 52 x 39. The width
        // of the bands and the size of the coins stay fixed.
        const double sz = id == 5 ? 40 : id == 6 ? 33 : 26;
        const PathFn crate = Shapes::roundedRect(c - sz, c - sz * 0.7 + 6, sz * 2, sz * 1.5, 5);
        p.shadow(crate, 3, 3, 0.4);
        p.solid(crate, P::soil, 1.8);
        p.flat(Shapes::rect(c - sz, c - 2, sz * 2, 7), P::soilDark);
        p.flat(Shapes::rect(c - 4, c - sz * 0.7 + 6, 8, sz * 1.5), P::soilDark);
        // The bands reach the crate's edges and paint over its outline, so the outline is drawn
        // again on top.
        p.outline(crate, P::soil);
        const int coins = id == 5 ? 3 : id == 6 ? 2 : 1;
        // Coins are 24 apart and centred as a row: three sit at -24, 0 and 24 from the centre, two
        // at -12 and 12, one at 0.
        for (int i = 0; i < coins; ++i) IconArt::draw(cr, "coin", c - (coins - 1) * 12 + i * 24, c - sz * 0.7, 30);
        break;
    }
    case 8: { // gold-absorbing device: a magnet pylon pulling coins
        p.shadow(Shapes::roundedRect(c - 28, c + 8, 56, 24, 6), 3, 3, 0.4);
        p.solid(Shapes::roundedRect(c - 28, c + 8, 56, 24, 6), P::metalDark, 1.4);
        // One closed outline of an upside-down U: over the outer arc, down the right leg, back
        // along the inner arc in the opposite direction, then down and around the left leg.
        // Drawing the inner arc the same way round would cross the shape.
        auto magnet = [=](cairo_t* k) {
            cairo_new_sub_path(k);
            cairo_arc(k, c, c - 4, 26, kPi, 2 * kPi);
            cairo_line_to(k, c + 26, c + 14);
            cairo_line_to(k, c + 12, c + 14);
            cairo_line_to(k, c + 12, c - 4);
            cairo_arc_negative(k, c, c - 4, 12, 2 * kPi, kPi);
            cairo_line_to(k, c - 12, c + 14);
            cairo_line_to(k, c - 26, c + 14);
            cairo_close_path(k);
        };
        p.solid(magnet, P::bad, 1.8);
        // The pole tips are 14 wide, the same as the legs (26 - 12), and start 8 above the leg
        // ends.
        p.solid(Shapes::rect(c - 26, c + 6, 14, 9), P::metalLight, 0.8);
        p.solid(Shapes::rect(c + 12, c + 6, 14, 9), P::metalLight, 0.8);
        IconArt::draw(cr, "coin", c - 32, c - 36, 22);
        IconArt::draw(cr, "coin", c + 34, c - 30, 18);
        break;
    }
    // An unknown id leaves the canvas transparent.
    default: break;
    }
}

void superBase(cairo_t* cr, int s) {
    Painter p(cr, 2);
    const double c = s / 2.0;
    p.shadow(Shapes::regular(c, c + 8, 84, 8, 22.5), 4, 4, 0.45);
    // A darker copy 10 units lower shows below the top plate and reads as its thickness. The 22.5
    // degree turn puts flat sides, not corners, on the axes.
    p.solid(Shapes::regular(c, c + 10, 84, 8, 22.5), P::metalDark.darker(0.3), 1.2);
    p.solid(Shapes::regular(c, c, 84, 8, 22.5), P::metalDark.lighter(0.1), 2.0);
    p.stroke(Shapes::regular(c, c, 72, 8, 22.5), P::gold, 3);
    // The studs start at angle 0, so they sit at the middle of the octagon's sides. There the gold
    // line is only 72 * cos(22.5°), about 66.5, from the centre, which puts the studs just outside
    // it.
    for (int i = 0; i < 8; ++i) {
        const double a = 2 * kPi * i / 8;
        p.solid(Shapes::circle(c + 72 * std::cos(a), c + 72 * std::sin(a), 4.5), P::gold, 0.6, 1.2);
    }
}

// charge runs from 0 (idle) to 1 (full) and changes only the core's colour and the two glows, so
// the frames line up. Above 1 the glow alphas would soon pass 1.
void superCannon(cairo_t* cr, int s, double charge) {
    Painter p(cr, 2);
    const double c = s / 2.0;
    // barrel pointing up the screen, where its shells leave from
    p.shadow(Shapes::roundedRect(c - 20, c - 84, 40, 90, 14), 4, 3, 0.4);
    // The barrel goes on before the round body, which then covers its lower end.
    p.solid(Shapes::roundedRect(c - 20, c - 84, 40, 90, 14), P::metal, 1.6);
    for (int i = 0; i < 3; ++i) p.solid(Shapes::rect(c - 24, c - 74 + i * 18, 48, 7), P::gold, 0.8, 1.4);
    p.solid(Shapes::circle(c, c, 46), P::metalLight.darker(0.05), 2.6);
    p.solid(Shapes::ring(c, c, 34, 22), P::gold, 1.2);
    // From idle to full, the core glow grows from radius 26 to 38 and its alpha from 0.5 to 0.95.
    p.glow(c, c, 26 + 12 * charge, P::energy.withAlpha(0.5 + 0.45 * charge));
    p.solid(Shapes::circle(c, c, 14), P::energy.mix(P::white, charge * 0.6), 1.0);
    p.glow(c, c - 84, 10 + 22 * charge, P::energy.withAlpha(0.3 + 0.6 * charge));
}

void energyRing(cairo_t* cr, int s) {
    Painter p(cr, 2);
    const double c = s / 2.0;
    // The gradient starts at the ring's inner radius, so stops 0 to 1 span just the band. For s =
    // 196 that is about 70.6 to 96, with the white line near 84.6. Both ends have zero alpha,
    // which softens the two edges.
    cairo_pattern_t* pat = cairo_pattern_create_radial(c, c, c * 0.72, c, c, c - 2);
    P::energy.withAlpha(0.0).addStop(pat, 0.0);
    P::energy.addStop(pat, 0.3);
    P::white.addStop(pat, 0.55);
    P::energy.addStop(pat, 0.8);
    P::energyViolet.withAlpha(0.0).addStop(pat, 1.0);
    cairo_set_source(cr, pat);
    Shapes::ring(c, c, c - 2, c * 0.72)(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(pat);
}

void crosshair(cairo_t* cr, int s) {
    Painter p(cr, 1);
    const double c = s / 2.0;
    // Each line is stroked twice, a dark 6 under a red 3, leaving a 1.5 dark border that keeps it
    // readable on any ground.
    p.stroke(Shapes::circle(c, c, c - 10), P::bad.darker(0.5), 6);
    p.stroke(Shapes::circle(c, c, c - 10), P::bad, 3);
    for (int i = 0; i < 4; ++i) {
        const double a = kPi / 2 * i;
        // The ticks cross the circle: for s = 120 they run from radius 38 to 58, with the circle
        // at 50.
        auto tick = [=](cairo_t* k) { cairo_move_to(k, c + std::cos(a) * (c - 22), c + std::sin(a) * (c - 22)); cairo_line_to(k, c + std::cos(a) * (c - 2), c + std::sin(a) * (c - 2)); };
        p.stroke(tick, P::bad.darker(0.5), 6);
        p.stroke(tick, P::bad, 3);
    }
    p.flat(Shapes::circle(c, c, 4), P::bad);
}

} // namespace

std::string BattleArt::itemIconName(int itemId) {
    // Entry 0 is a filler so that the id indexes the table directly. The order must match the
    // cases in item().
    static const char* names[] = {"", "quanpingqingchu", "jiansuzhuangzhi", "dilei", "nizhuanshijian",
                                  "junxuwuzi_da", "junxuwuzi_zhong", "junxuwuzi_xiao", "xijinzhuangzhi"};
    // Ids outside the table give an empty string instead of reading past its end.
    if (itemId < 1 || itemId > 8) return {};
    return std::string("images/item_") + names[itemId] + ".png";
}

// Nothing is drawn here: each call stores a name, a size and a drawing function that runs later,
// after this function has returned. Locals such as slate must therefore be captured by value. The
// size given to add() and the one inside the lambda must be changed together.
void BattleArt::describe(ArtOutput& out) {
    SpriteSheetBuilder& s = out.sheet("images/pictures2");
    const Color slate = P::panelLight.lighter(0.08);
    using S = InterfaceArt::State;
    s.add("images/play_bnt_play.png", 76, 80, [=](cairo_t* cr) { InterfaceArt::button(cr, 76, 80, P::good.darker(0.12), S::Normal, "play", true); });
    s.add("images/play_bnt_zenting.png", 76, 80, [=](cairo_t* cr) { InterfaceArt::button(cr, 76, 80, slate, S::Normal, "pause", true); });
    s.add("images/play_bnt_qianjin.png", 76, 80, [=](cairo_t* cr) { InterfaceArt::button(cr, 76, 80, slate, S::Normal, "ff", true); });
    s.add("images/play_bnt_qianjin_1.png", 76, 80, [=](cairo_t* cr) { InterfaceArt::button(cr, 76, 80, P::brass.darker(0.2), S::Pressed, "ff2", true); });
    s.add("images/play_bnt_qianjin_2.png", 76, 80, [=](cairo_t* cr) { InterfaceArt::button(cr, 76, 80, P::brass.darker(0.35), S::Pressed, "ff3", true); });
    s.add("images/play_bnt_setting.png", 76, 80, [=](cairo_t* cr) { InterfaceArt::button(cr, 76, 80, slate, S::Normal, "gear", true); });
    // The final false turns trimming off, so the frame keeps its full 50 x 50 canvas and its
    // centre.
    s.add("images/play_tiled_tip_1.png", 50, 50, [](cairo_t* cr) { hintTile(cr, 50, false); }, false);
    s.add("images/play_tiled_tip_2.png", 50, 50, [](cairo_t* cr) { hintTile(cr, 50, true); }, false);
    s.add("images/play_map_path_arrow.png", 26, 20, [](cairo_t* cr) { pathArrow(cr, 26, 20); }, false);
    // Go by the flag, not the name: the frame named filled holds the dark trough, and the one
    // named normal holds the green bar.
    s.add("images/enemy_health_bar_filled.png", 40, 7, [](cairo_t* cr) { healthBar(cr, 40, 7, false); }, false);
    s.add("images/enemy_health_bar_normal.png", 40, 7, [](cairo_t* cr) { healthBar(cr, 40, 7, true); }, false);
    // A new item needs a table entry and a wider range check in itemIconName(), a case in item()
    // and a higher limit here.
    for (int id = 1; id <= 8; ++id) s.add(itemIconName(id), 110, 110, [id](cairo_t* cr) { item(cr, id, 110); }, false);

    // Super turret: base, cannon (idle and charged looks), energy ring, shell, aim marker.
    s.add("images/super_turret_base.png", 200, 200, [](cairo_t* cr) { superBase(cr, 200); }, false);
    for (int k = 1; k <= 4; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, "images/super_turret_cannon_%d.png", k);
        // k = 1 to 4 gives charges 0, 1/3, 2/3 and 1; the 3.0 keeps the division from truncating
        // to whole numbers.
        s.add(name, 200, 200, [k](cairo_t* cr) { superCannon(cr, 200, (k - 1) / 3.0); }, false);
    }
    s.add("images/super_turret_enery.png", 196, 196, [](cairo_t* cr) { energyRing(cr, 196); }, false);
    s.add("images/super_turret_zidan.png", 18, 18, [](cairo_t* cr) {
        Painter p(cr, 1);
        p.glow(9, 9, 9, P::energy);
        p.flat(Shapes::circle(9, 9, 4), P::white);
    }, false);
    s.add("images/super_turret_aim.png", 120, 120, [](cairo_t* cr) { crosshair(cr, 120); }, false);

    // Turret menu buttons and HUD furniture.
    s.add("images/turret_menu_levelup.png", 84, 88, [](cairo_t* cr) { InterfaceArt::button(cr, 84, 88, P::good.darker(0.12), S::Normal, "arrow_up", true); });
    s.add("images/turret_menu_levelup_disabled.png", 84, 88, [](cairo_t* cr) { InterfaceArt::button(cr, 84, 88, P::good.darker(0.12), S::Disabled, "arrow_up", true); });
    s.add("images/turret_menu_sold.png", 84, 88, [](cairo_t* cr) { InterfaceArt::button(cr, 84, 88, P::brass, S::Normal, "coin", true); });
    s.add("images/turret_menu_plate.png", 120, 40, [](cairo_t* cr) {
        Painter p(cr, 1);
        // The corner radius is half the height of 36, so the ends are full half circles.
        const PathFn plate = Shapes::roundedRect(2, 2, 116, 36, 18);
        p.gradient(plate, P::panel.withAlpha(0.92), 0.08);
        p.stroke(plate, P::brass, 2);
    }, false);
    s.add("images/play_top_bar.png", 620, 64, [](cairo_t* cr) {
        Painter p(cr, 1);
        // The bar ends at y = 60 of 64, leaving room below for the shadow.
        const PathFn bar = Shapes::roundedRect(2, 2, 616, 58, 20);
        p.shadow(bar, 3, 3, 0.4);
        p.gradient(bar, P::panel.withAlpha(0.94), 0.08);
        p.stroke(bar, P::brass.darker(0.5), 5);
        p.stroke(bar, P::brass, 2.5);
    }, false);
    // Both slots share one drawing. The turret slot is 16 taller and gets a dark strip near its
    // bottom, from y = 84 to 104.
    for (const char* kind : {"turret", "item"}) {
        const bool isTurret = std::string(kind) == "turret";
        s.add(std::string("images/play_") + kind + "_slot.png", 96, isTurret ? 112 : 96, [isTurret](cairo_t* cr) {
            Painter p(cr, 1);
            const PathFn slot = Shapes::roundedRect(3, 3, 90, isTurret ? 106 : 90, 14);
            p.shadow(slot, 2, 2, 0.35);
            p.gradient(slot, P::panel.withAlpha(0.9), 0.08);
            p.stroke(slot, P::brass, 2.5);
            if (isTurret) p.flat(Shapes::roundedRect(10, 84, 76, 20, 8), P::black.withAlpha(0.35));
        }, false);
    }
    s.add("images/play_jindu_bg.png", 180, 18, [](cairo_t* cr) {
        Painter p(cr, 1);
        p.gradient(Shapes::roundedRect(1, 1, 178, 16, 8), P::panel.darker(0.4), 0.1);
        p.stroke(Shapes::roundedRect(1, 1, 178, 16, 8), P::brass.darker(0.3), 1.5);
    }, false);
    // Same canvas as the background above and also untrimmed, so laid on top it lines up with a
    // 2-unit margin all round.
    s.add("images/play_jindu_fill.png", 180, 18, [](cairo_t* cr) {
        Painter p(cr, 1);
        p.gradient(Shapes::roundedRect(3, 3, 174, 12, 6), P::uiGold, 0.2);
    }, false);

    // These two go out as standalone pictures, not as frames of the sheet, and differ only in
    // colour.
    out.image("images/play_yuan_green.png", 256, 256, [](cairo_t* cr) { rangeDisc(cr, 256, P::good); });
    out.image("images/play_yuan_red.png", 256, 256, [](cairo_t* cr) { rangeDisc(cr, 256, P::bad); });
}

} // namespace bw::art
