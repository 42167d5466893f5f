// InterfaceArt: the screens' pieces (see InterfaceArt.h).
#include "InterfaceArt.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "ArtOutput.h"
#include "IconArt.h"
#include "artkit/Painter.h"
#include "artkit/Palette.h"

namespace bw::art {

namespace {

constexpr double kPi = 3.14159265358979323846;
using P = Palette;
// Everything describe adds goes to this one sheet, except the guide's portrait, which becomes an
// image of its own.
const char* kSheet = "images/pictures1";

// The name becomes part of the sprite's file name, and the face is the base colour from which
// button derives its pressed and disabled looks.
struct Style {
    const char* name;
    Color face;
};
// One row here yields six sprites in describe: two sizes in three states. The names end up in file
// names, so renaming a row renames its sprites.
const Style kStyles[] = {{"green", P::good.darker(0.12)}, {"red", P::bad.darker(0.08)}, {"blue", P::gem.darker(0.2)},
                         {"brass", P::brass}, {"slate", P::panelLight}};

// Normal maps to an empty suffix, so the plain sprite is "btn_green.png" and its siblings are
// "btn_green_pressed.png" and "btn_green_disabled.png".
const char* stateSuffix(InterfaceArt::State s) {
    return s == InterfaceArt::State::Pressed ? "_pressed" : s == InterfaceArt::State::Disabled ? "_disabled" : "";
}

void speechBox(cairo_t* cr, int w, int h) {
    Painter p(cr, 1);
    // The body is centred in the frame (an empty band above balances the tail below), so text
    // centred on the sprite sits in the middle of the body.
    const double tail = 46;
    auto box = [=](cairo_t* c) {
        // For the 460 x 404 sprite the body spans 52 to 352 vertically, so its middle is 202, half
        // the frame's height. The tail's tip lies at 398, 6 pixels above the bottom edge.
        const double x = 6, y = 6 + tail, bw = w - 12, bh = h - 12 - 2 * tail, r = 26;
        cairo_new_sub_path(c);
        // cairo_arc joins each corner to the previous point with a straight line, so the sides
        // need no calls of their own. This holds only while the corners keep their clockwise
        // order.
        cairo_arc(c, x + bw - r, y + r, r, -kPi / 2, 0);
        cairo_arc(c, x + bw - r, y + bh - r, r, 0, kPi / 2);
        // The tail interrupts the bottom edge, which is walked from right to left. It leaves at 32
        // percent of the width, dips to 16 and returns at 20, so the tip leans left of its base.
        cairo_line_to(c, x + bw * 0.32, y + bh);
        cairo_line_to(c, x + bw * 0.16, y + bh + tail);
        cairo_line_to(c, x + bw * 0.2, y + bh);
        cairo_arc(c, x + r, y + bh - r, r, kPi / 2, kPi);
        cairo_arc(c, x + r, y + r, r, kPi, 3 * kPi / 2);
        cairo_close_path(c);
    };
    p.shadow(box, 4, 4, 0.4);
    p.gradient(box, P::panel.withAlpha(0.96), 0.1);
    // Wide dark stroke first, narrow brass second: the 1.5 pixels left uncovered on both sides
    // form the border's dark edges. Panels, cards and counters use the same pair of strokes.
    p.stroke(box, P::brass.darker(0.5), 6);
    p.stroke(box, P::brass, 3);
}

// A raised disc seen at an angle: a dark ellipse at 12 below the centre, and the same ellipse at 6
// as the top face, which gives a visible thickness of 6 pixels. Pressing shifts the whole marker
// down by 2 and darkens the top; locking swaps brass for stone and adds a padlock.
void levelMarker(cairo_t* cr, int w, int h, bool locked, bool pressed) {
    Painter p(cr, 1);
    const double cx = w / 2.0, cy = h / 2.0 + (pressed ? 2 : 0);
    const Color stone = locked ? P::stoneMid : P::brass;
    p.shadow(Shapes::ellipse(cx, cy + 10, 34, 24), 3, 3, 0.4);
    p.solid(Shapes::ellipse(cx, cy + 12, 34, 24), stone.darker(0.35), 1.5);
    p.solid(Shapes::ellipse(cx, cy + 6, 34, 24), pressed ? stone.darker(0.12) : stone, 2.5);
    p.solid(Shapes::ellipse(cx, cy + 6, 25, 17), locked ? P::stoneDark : P::panel, 1.5);
    if (locked) IconArt::draw(cr, "lock", cx, cy + 4, 30);
}

void flagFrame(cairo_t* cr, int w, int h, int frame) {
    Painter p(cr, 1);
    // Frames count from 1, so the sine gives 3, 0, -3 and 0 pixels for frames 1 to 4, and the
    // cycle loops without a jump.
    const double wave = std::sin(frame * kPi / 2) * 3;
    p.shadow(Shapes::rect(10, 6, 4, h - 10.0), 2, 1.5, 0.35);
    p.solid(Shapes::rect(10, 6, 4, h - 10.0), P::metalLight, 0.8, 1.5);
    // The two control points move in opposite directions, which makes the S-shaped ripple. The
    // lower edge repeats the same offsets at the same x, so the cloth keeps its height of 20, and
    // the end points do not depend on wave, so the flag stays on its pole.
    auto flag = [=](cairo_t* c) {
        cairo_move_to(c, 14, 8);
        cairo_curve_to(c, 24, 8 + wave, 32, 8 - wave, w - 4.0, 12);
        cairo_line_to(c, w - 4.0, 32);
        cairo_curve_to(c, 32, 28 - wave, 24, 28 + wave, 14, 28);
        cairo_close_path(c);
    };
    p.solid(flag, P::gem.darker(0.25), 1.5);
    // the colony's mark: a small brass wall with three merlons
    p.flat(Shapes::combine({Shapes::rect(21, 18, 12, 6), Shapes::rect(21, 15, 3, 3), Shapes::rect(25.5, 15, 3, 3),
                            Shapes::rect(30, 15, 3, 3)}),
           P::uiGold);
    p.solid(Shapes::circle(12, 6, 3.5), P::uiGold, 0.8, 1.5);
}

// A larger size gives more coins: 5, 8, 11, 14 and 17 for sizes 1 to 5. Positions come from a
// small generator seeded by the size alone, so a given size produces the same heap on every run.
void coinPile(cairo_t* cr, int w, int h, int size) {
    const int coins = 2 + size * 3;
    unsigned seed = 17u * static_cast<unsigned>(size);
    for (int i = 0; i < coins; ++i) {
        // The unsigned arithmetic wraps around by definition, which the generator relies on; a
        // signed seed would make the overflow undefined.
        seed = seed * 1103515245u + 12345u;
        // Bits 16 to 23 are used because the low bits of such a generator repeat after very few
        // steps. The result lies between -0.5 and 0.5.
        const double jx = (((seed >> 16) & 0xFF) / 255.0 - 0.5);
        // The first half of the coins forms the bottom row, the next third the middle, the rest
        // the top. With 5 coins integer division gives rows of 2, 2 and 1; with 17 it gives 8, 6
        // and 3.
        const int row = i < coins / 2 ? 0 : i < coins * 5 / 6 ? 1 : 2;
        // Every row up is 12 pixels narrower, so the heap tapers: at a width of 130 the spreads
        // are 71.5, 59.5 and 47.5.
        const double x = w / 2.0 + jx * (w * 0.55 - row * 12);
        // Rows sit 15 pixels apart and the i % 3 term lifts coins by 0, 3 or 6 to break up
        // straight lines. Higher rows are drawn later and so lie over the lower ones.
        const double y = h - 26 - row * 15 - (i % 3) * 3;
        IconArt::draw(cr, "coin", x, y, 34);
    }
    if (size >= 4) IconArt::draw(cr, "gem", w * 0.78, h * 0.3, 28);
}

// Sixteen wedges of light fade out towards the rim of a square sprite, so one side length is
// enough. The round glow is painted last, over the point where the wedges meet.
void halo(cairo_t* cr, int w) {
    const double c = w / 2.0;
    for (int i = 0; i < 16; ++i) {
        // The rays start 22.5 degrees apart and are 7.5 degrees wide, leaving gaps of 15.
        const double a0 = 2 * kPi * i / 16, a1 = a0 + kPi / 24;
        cairo_pattern_t* pat = cairo_pattern_create_radial(c, c, 0, c, c, c);
        // The first stop is at 0.2, so the inner fifth of the radius keeps the full 0.85 opacity
        // before the fade begins.
        P::uiGold.withAlpha(0.85).addStop(pat, 0.2);
        P::uiGold.withAlpha(0.0).addStop(pat, 1.0);
        cairo_set_source(cr, pat);
        // Starting at the centre turns the arc into a closed wedge; with the arc alone, closing
        // the path would fill just a thin sliver at the rim.
        cairo_move_to(cr, c, c);
        cairo_arc(cr, c, c, c, a0, a1);
        cairo_close_path(cr);
        cairo_fill(cr);
        // The context holds its own reference to the pattern while it is the source, so this
        // releases only the one from creation. Without it a pattern would leak on every turn.
        cairo_pattern_destroy(pat);
    }
    Painter(cr, 1).glow(c, c, c * 0.45, P::fire1.withAlpha(0.8));
}

// A null fill draws the empty track, a colour draws the matching fill. The fill is inset by 3
// pixels against the track's 1, so when both sprites of one size are laid over each other the
// brass border stays visible.
void bar(cairo_t* cr, int w, int h, const Color* fill) {
    Painter p(cr, 1);
    // A radius of half the height makes the ends half circles: 12 for a bar 26 pixels high.
    const PathFn shape = Shapes::roundedRect(1, 1, w - 2.0, h - 2.0, (h - 2) / 2.0);
    if (!fill) {
        p.gradient(shape, P::panel.darker(0.35), 0.1);
        p.stroke(shape, P::brass.darker(0.3), 2);
        return;
    }
    const PathFn inner = Shapes::roundedRect(3, 3, w - 6.0, h - 6.0, (h - 6) / 2.0);
    p.gradient(inner, *fill, 0.2);
    p.flat(Shapes::roundedRect(6, 4, w - 12.0, (h - 8) / 2.5, 2), P::white.withAlpha(0.35));
}

// Selection changes just the colour and width of the border. The shapes stay the same, so the two
// sprites can be swapped in place.
void slot(cairo_t* cr, int w, int h, bool selected) {
    Painter p(cr, 1);
    const PathFn s = Shapes::roundedRect(3, 3, w - 6.0, h - 6.0, 14);
    p.gradient(s, P::panel.darker(0.25), 0.08);
    p.stroke(s, selected ? P::uiGold : P::brass.darker(0.2), selected ? 4 : 2.5);
    p.stroke(Shapes::roundedRect(7, 7, w - 14.0, h - 14.0, 10), P::black.withAlpha(0.35), 2);
}

// The tutorial's guide: a colony commander, head and shoulders, facing right (flipX turns her).
void commander(cairo_t* cr, int w, int h) {
    // Heights are measured up from the bottom edge and widths from the centre line, so the figure
    // stands on the lower edge of the picture. The drawing order matters: coat, neck, head, hair,
    // face and then helmet, each hiding the joins of what lies beneath.
    Painter p(cr, 3);
    const double cx = w * 0.5;
    const Color skin = P::skin, coat = P::uniform, hair = P::hair;
    // shoulders and coat with brass epaulettes
    const PathFn body = Shapes::roundedRect(cx - 130, h - 150, 260, 190, 70);
    // The body starts 150 pixels above the bottom but is 190 high, so its lower 40 pixels fall
    // outside the picture and the rounded bottom corners are not seen.
    p.shadow(body, 4, 4, 0.35);
    p.solid(body, coat, 4);
    p.solid(Shapes::polygon({{cx - 40, h - 150}, {cx + 40, h - 150}, {cx, h - 80}}), P::text.darker(0.1), 2);
    for (int s = -1; s <= 1; s += 2)
        p.solid(Shapes::roundedRect(cx + s * 95 - 35, h - 150, 70, 26, 10), P::brass, 2);
    p.solid(Shapes::star(cx + 60, h - 95, 16, 7, 5), P::uiGold, 1.5);
    // neck and head
    p.solid(Shapes::roundedRect(cx - 28, h - 200, 56, 70, 20), skin.darker(0.08), 2);
    const PathFn head = Shapes::ellipse(cx, h - 250, 78, 88);
    p.shadow(head, 4, 4, 0.3);
    p.solid(head, skin, 4);
    p.solid(Shapes::ellipse(cx - 58, h - 290, 34, 60), hair, 3); // hair at the back
    // eyes looking right, a confident smile
    for (int s = -1; s <= 1; s += 2) {
        // Both eyes are centred 10 pixels right of the middle, and their highlights 3 further,
        // which turns the gaze to the right.
        p.flat(Shapes::ellipse(cx + 10 + s * 28, h - 255, 9, 12), P::panel);
        p.flat(Shapes::circle(cx + 13 + s * 28, h - 259, 3), P::white);
        p.stroke([=](cairo_t* c) { cairo_move_to(c, cx - 4 + s * 28, h - 280); cairo_line_to(c, cx + 22 + s * 28, h - 284); }, hair, 2.5);
    }
    // With y pointing down, the angles from 0.35 to 2.6 trace the lower part of the circle, so the
    // mouth curves up at its ends.
    p.stroke([=](cairo_t* c) { cairo_new_sub_path(c); cairo_arc(c, cx + 12, h - 225, 24, 0.35, 2.6); }, skin.darker(0.45), 2.5);
    // helmet with brass trim and a visor pushed up
    const PathFn helmet = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        // From 189 to 351 degrees the arc passes over the top of the head. Closing the path adds
        // the straight lower edge about 284 pixels above the bottom, and the brass trim drawn
        // next, from 292 to 268, covers it.
        cairo_arc(c, cx, h - 270, 86, 3.3, 6.12);
        cairo_close_path(c);
    };
    p.solid(helmet, P::metal, 4);
    p.solid(Shapes::roundedRect(cx - 92, h - 292, 184, 24, 10), P::brass, 2);
    p.solid(Shapes::roundedRect(cx - 60, h - 352, 120, 30, 12), P::energy.darker(0.3).withAlpha(0.9), 2);
    p.glow(cx + 30, h - 342, 24, P::white.withAlpha(0.4));
}

} // namespace

// The frame keeps 2 pixels free at the left and top and 6 at the right and bottom, which makes
// room for the shadow offset by 4. A 420 x 300 panel therefore spans 2 to 414 across and 2 to 294
// down.
void InterfaceArt::panel(cairo_t* cr, double x, double y, double w, double h, double radius) {
    Painter p(cr, 1);
    const PathFn outer = Shapes::roundedRect(x + 2, y + 2, w - 8, h - 8, radius);
    p.shadow(outer, 4, 4, 0.45);
    p.gradient(outer, P::panel, 0.08);
    // lighter inner field, then the brass border with a dark edge on both sides
    p.gradient(Shapes::roundedRect(x + 12, y + 12, w - 28, h - 28, radius * 0.6), P::panelLight.darker(0.15), 0.06);
    p.stroke(outer, P::brass.darker(0.55), 7);
    p.stroke(outer, P::brass, 3.5);
    // A thin, pale line shifted by a pixel or so against the brass acts as a bevel, so it must
    // follow the two border strokes.
    p.stroke(Shapes::roundedRect(x + 4, y + 3, w - 12, h - 12, radius), P::brass.lighter(0.4).withAlpha(0.6), 1);
    // Rivets in the four corners. The loop keeps the temporary vector alive until it ends, and the
    // offsets follow the frame's uneven margins.
    for (auto [bx, by] : std::vector<Point>{{x + 14, y + 14}, {x + w - 20, y + 14}, {x + 14, y + h - 20}, {x + w - 20, y + h - 20}})
        p.solid(Shapes::circle(bx, by, 3.5), P::brass, 0.8, 1.2);
}

// A button is a darker lip with a raised face over it, a sheen and an optional icon. Pressing
// darkens the face and lowers it towards the lip; disabling drains its colour and weakens sheen
// and icon without moving anything. An empty icon name leaves the face bare, as for the text
// buttons.
void InterfaceArt::button(cairo_t* cr, int w, int h, Color face, State state, const std::string& icon, bool round) {
    Painter p(cr, 1);
    const double lip = 5;
    const double drop = state == State::Pressed ? 2 : 0;
    Color c = face;
    if (state == State::Pressed) c = face.darker(0.16);
    if (state == State::Disabled) c = face.desaturated();
    // Lip, face, shadow and clip come from this one shape at different heights, so their edges
    // agree. The corner radius is capped at 18; the cap gives way below a height of 50, where (h -
    // 5) / 2.5 gets smaller.
    auto shape = [&](double dy) {
        return round ? Shapes::ellipse(w / 2.0, (h - lip) / 2.0 + dy, w / 2.0 - 3, (h - lip) / 2.0 - 3)
                     : Shapes::roundedRect(3, 3 + dy, w - 6.0, h - lip - 6.0, std::min(18.0, (h - lip) / 2.5));
    };
    // The shadow belongs to the lip, the lowest layer, so it stays put when the face is pressed.
    p.shadow(shape(lip), 1.5, 2, 0.35);
    p.solid(shape(lip), c.darker(0.42), 1.0); // the lip under the raised face
    // A pressed face sinks by 3 pixels in total while the lip stays, so the visible rim shrinks
    // from 5 to 2. The face must come after the lip to cover it.
    p.solid(shape(drop + (state == State::Pressed ? 1 : 0)), c, 2.5);
    // a soft sheen on the upper half
    cairo_save(cr);
    // Calling the path function directly lays the outline into the context, where cairo_clip turns
    // it into the clip. The surrounding save and restore confine that clip to the sheen.
    shape(drop)(cr);
    cairo_clip(cr);
    // The ellipse is centred near the top edge of the face, and the clip cuts away what sticks out
    // beyond it.
    p.flat(Shapes::ellipse(w / 2.0, 4 + drop, w * 0.42, (h - lip) * 0.28), P::white.withAlpha(state == State::Disabled ? 0.08 : 0.16));
    cairo_restore(cr);
    if (!icon.empty()) {
        // The icon is drawn into a group and painted as one picture. Fading its layers one by one
        // would let the outlines and fills underneath show through on a disabled button.
        cairo_push_group(cr);
        // The icon is centred on the face, not on the sprite, and sinks with it. On an 88 x 92
        // button it is 48.4 pixels in size, centred at height 44.
        IconArt::draw(cr, icon, w / 2.0, (h - lip) / 2.0 + drop + 0.5, std::min(w, h) * 0.55);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, state == State::Disabled ? 0.55 : 1.0);
    }
}

// Each entry pairs a file name and pixel size with a callback that paints into a context of that
// size. The callbacks capture by value, so they do not depend on loop variables or locals of this
// function. File names are what the layouts look up, so changing one breaks its users.
void InterfaceArt::describe(ArtOutput& out) {
    SpriteSheetBuilder& s = out.sheet(kSheet);
    const State states[3] = {State::Normal, State::Pressed, State::Disabled};

    // Wide and small text buttons in every style and state.
    for (const Style& st : kStyles) {
        for (State state : states) {
            const Color face = st.face;
            // Style, size and state are joined into the name: the small pressed red button is
            // "images/btn_red_small_pressed.png".
            s.add(std::string("images/btn_") + st.name + stateSuffix(state) + ".png", 220, 80,
                  [=](cairo_t* cr) { button(cr, 220, 80, face, state, "", false); });
            s.add(std::string("images/btn_") + st.name + "_small" + stateSuffix(state) + ".png", 150, 62,
                  [=](cairo_t* cr) { button(cr, 150, 62, face, state, "", false); });
        }
    }
    // Round icon buttons.
    const char* roundIcons[] = {"close", "back", "next", "left", "right", "gear", "note", "speaker", "play", "pause",
                                "ff", "trophy", "star", "friends", "cart", "film", "plus", "restart", "home", "check",
                                "cross"};
    // The 21 symbols in three states give 63 sprites. A name that IconArt::draw does not know
    // would still produce a button, but with an empty face.
    for (const char* icon : roundIcons) {
        for (State state : states) {
            // The icon is a char pointer, so it is turned into a string before comparing; a plain
            // == would compare addresses. Closing symbols get a red face, confirming and adding
            // ones green, the rest slate.
            const Color face = std::string(icon) == "close" || std::string(icon) == "cross" ? P::bad.darker(0.1)
                               : std::string(icon) == "check"                              ? P::good.darker(0.12)
                               : std::string(icon) == "plus"                               ? P::good.darker(0.12)
                                                                                           : P::panelLight.lighter(0.08);
            const std::string ic = icon;
            s.add("images/btn_round_" + ic + stateSuffix(state) + ".png", 88, 92,
                  [=](cairo_t* cr) { button(cr, 88, 92, face, state, ic, true); });
        }
    }
    // Frames the screens name.
    const Color slate = P::panelLight.lighter(0.08);
    s.add("images/tankuang_bnt_yinyue.png", 88, 92, [=](cairo_t* cr) { button(cr, 88, 92, slate, State::Normal, "note", true); });
    // The "off" sprite repeats the "on" button and adds the bar, so toggling changes nothing else.
    // The bar's centre and size of 48 roughly match where button places its icon; change them
    // together.
    s.add("images/tankuang_bnt_yinyue_close.png", 88, 92, [=](cairo_t* cr) {
        button(cr, 88, 92, slate, State::Normal, "note", true);
        IconArt::strike(cr, 44, 43, 48);
    });
    s.add("images/tankuang_bnt_shengyin.png", 88, 92, [=](cairo_t* cr) { button(cr, 88, 92, slate, State::Normal, "speaker", true); });
    s.add("images/tankuang_bnt_shengyin_close.png", 88, 92, [=](cairo_t* cr) {
        button(cr, 88, 92, slate, State::Normal, "speaker", true);
        IconArt::strike(cr, 44, 43, 48);
    });
    s.add("images/turret_bnt_select.png", 132, 56, [](cairo_t* cr) { button(cr, 132, 56, P::good.darker(0.12), State::Normal, "plus", false); });
    s.add("images/turret_bnt_unlock.png", 132, 56, [](cairo_t* cr) { button(cr, 132, 56, P::brass, State::Normal, "lock", false); });
    for (int lv = 1; lv <= 3; ++lv) {
        for (int sel = 0; sel < 2; ++sel) {
            char name[64];
            std::snprintf(name, sizeof name, "images/shop_bnt_lv%d%s.png", lv, sel ? "_select" : "");
            s.add(name, 76, 64, [lv, sel](cairo_t* cr) {
                // The selected variant uses the pressed state, so it appears pushed in as well as
                // gold.
                button(cr, 76, 64, sel ? P::uiGold : P::panelLight.lighter(0.08), sel ? State::Pressed : State::Normal, "", false);
                // one to three chevrons: the upgrade level without words
                Painter p(cr, 1);
                for (int i = 0; i < lv; ++i) {
                    // The last term keeps the stack centred whatever its height: the chevrons
                    // start at 27 for level 1, at 31.5 and 22.5 for level 2, and at 36, 27 and 18
                    // for level 3, so the mean stays 27. The 2 pixels for a selected button follow
                    // its lowered face.
                    const double y = 36 - i * 9.0 + (sel ? 2 : 0) - (3 - lv) * 4.5;
                    auto chevron = [=](cairo_t* c) { cairo_move_to(c, 24, y); cairo_line_to(c, 38, y - 8); cairo_line_to(c, 52, y); };
                    p.stroke(chevron, P::panel.darker(0.4), 7);
                    p.stroke(chevron, sel ? P::white : P::uiGold, 4);
                }
            });
        }
    }
    s.add("images/select_lubiao.png", 96, 96, [](cairo_t* cr) { levelMarker(cr, 96, 96, false, false); });
    s.add("images/select_lubiao_pressed.png", 96, 96, [](cairo_t* cr) { levelMarker(cr, 96, 96, false, true); });
    s.add("images/select_lubiao_disable.png", 96, 96, [](cairo_t* cr) { levelMarker(cr, 96, 96, true, false); });
    for (int f = 1; f <= 4; ++f) {
        char name[64];
        std::snprintf(name, sizeof name, "images/select_qizi_%d.png", f);
        s.add(name, 48, 70, [f](cairo_t* cr) { flagFrame(cr, 48, 70, f); }, false);
    }
    s.add("images/currency_xing.png", 48, 48, [](cairo_t* cr) { IconArt::draw(cr, "star", 24, 24, 44); }, false);
    s.add("images/help_xian_kuang.png", 460, 404, [](cairo_t* cr) { speechBox(cr, 460, 404); }, false);
    // The hand points down, the way the tutorial's arrow does.
    s.add("images/help_hand.png", 80, 80, [](cairo_t* cr) {
        // The origin is moved to the middle of the sprite before turning, and the symbol is then
        // drawn at zero. Turning about the corner would swing it out of the picture.
        cairo_translate(cr, 40, 40);
        cairo_rotate(cr, kPi);
        IconArt::draw(cr, "hand", 0, 0, 72);
    }, false);
    s.add("images/help_arrow.png", 64, 72, [](cairo_t* cr) {
        cairo_translate(cr, 32, 36);
        cairo_rotate(cr, kPi);
        IconArt::draw(cr, "arrow_up", 0, 0, 64);
    }, false);

    out.image("images/help_role.png", 320, 420, [](cairo_t* cr) { commander(cr, 320, 420); });

    // Frame around the map thumbnail of the difficulty popup (1300 x 750 crop at 0.29).
    s.add("images/ui_thumb_frame.png", 400, 240, [](cairo_t* cr) {
        Painter p(cr, 1);
        const PathFn outer = Shapes::roundedRect(3, 3, 394, 234, 14);
        // With the even-odd rule the inner rectangle, which lies inside the outer one, counts
        // twice and stays empty, leaving a window for the map. The winding rule is put back so
        // later fills behave as usual. The window of 376 x 218 fits a thumbnail of 377 x 217.5.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        p.flat(Shapes::combine({outer, Shapes::rect(12, 11, 376, 218)}), P::brass);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        p.stroke(outer, P::brass.darker(0.55), 3);
        p.stroke(Shapes::rect(12, 11, 376, 218), P::brass.darker(0.55), 2);
    }, false);
    // Difficulty emblems: one, two or three stars on a shield (Casual, Tough, Heroic).
    const char* levels[] = {"casual", "tough", "heroic"};
    // The colours match the names above by position, and the index also sets the number of stars,
    // so the two arrays must keep the same length and order.
    const Color shields[] = {P::good.darker(0.15), P::uiGold.darker(0.1), P::bad};
    for (int d = 0; d < 3; ++d) {
        const Color c = shields[d];
        s.add(std::string("images/difficulty_") + levels[d] + ".png", 96, 104, [c, d](cairo_t* cr) {
            Painter p(cr, 1);
            const PathFn sh = Shapes::polygon({{10, 10}, {86, 10}, {84, 60}, {48, 96}, {12, 60}});
            p.shadow(sh, 3, 3, 0.4);
            p.solid(sh, c, 2.5);
            p.stroke(Shapes::polygon({{17, 17}, {79, 17}, {77, 57}, {48, 87}, {19, 57}}), P::text.withAlpha(0.6), 2);
            for (int k = 0; k <= d; ++k) {
                // The stars are spaced 22 pixels apart around the middle: one at 48, two at 37 and
                // 59, three at 26, 48 and 70.
                const double x = 48 + (k - d / 2.0) * 22;
                IconArt::draw(cr, "star", x, 46, 24);
            }
        }, false);
    }
    // A card behind each shop offer.
    s.add("images/shop_goods_bg.png", 210, 250, [](cairo_t* cr) {
        Painter p(cr, 1);
        const PathFn card = Shapes::roundedRect(4, 4, 200, 240, 18);
        p.shadow(card, 3, 3, 0.4);
        p.gradient(card, P::panelLight, 0.1);
        p.stroke(card, P::brass.darker(0.5), 5);
        p.stroke(card, P::brass, 2.5);
        // A dark, recessed field in the upper part of the card; the lower part stays plain.
        p.gradient(Shapes::roundedRect(16, 16, 176, 130, 12), P::panel.darker(0.2), 0.08);
    }, false);
    // Victory and defeat emblems for the end-of-battle layouts.
    s.add("images/victory_emblem.png", 220, 200, [](cairo_t* cr) {
        Painter p(cr, 1);
        for (int side = -1; side <= 1; side += 2)
            for (int i = 0; i < 6; ++i) {
                // The angle runs from 99 to 198 degrees in six steps, so the leaves climb down
                // from near the top to below the middle. The cosine is negative there, so side -1
                // makes the right branch and side 1 the left.
                const double a = 3.14159265 * (0.55 + 0.11 * i), r = 78;
                // The 40 added here is taken off again when the leaf is drawn, so the real heights
                // go from about 35 down to 136.
                const double x = 110 + side * r * std::cos(a), y = 112 + r * std::sin(a) * -1 + 40;
                p.solid(Shapes::ellipse(x, y - 40, 9, 16), P::good.darker(0.2), 1.0, 1.5);
            }
        // The star follows the wreath because it overlaps the inner leaves.
        IconArt::draw(cr, "star", 110, 92, 150);
    });
    s.add("images/defeat_emblem.png", 200, 200, [](cairo_t* cr) {
        Painter p(cr, 1);
        const PathFn sh = Shapes::polygon({{30, 24}, {170, 24}, {166, 110}, {100, 182}, {34, 110}});
        p.shadow(sh, 4, 4, 0.45);
        p.solid(sh, P::stoneMid, 3);
        // The crack starts on the shield's top edge and ends at its bottom corner (100, 182), so
        // it splits the shield completely. If the outline changes, these two points have to
        // follow.
        auto crack = [](cairo_t* c) {
            cairo_move_to(c, 96, 24);
            cairo_line_to(c, 110, 64);
            cairo_line_to(c, 90, 96);
            cairo_line_to(c, 108, 130);
            cairo_line_to(c, 100, 182);
        };
        p.stroke(crack, P::panel.darker(0.5), 7);
        p.stroke(crack, P::stoneDark.darker(0.3), 3);
        p.glow(130, 60, 22, P::glow.withAlpha(0.35));
    });

    // Standalone symbols for layouts (48 px).
    for (const auto& name : IconArt::names()) {
        // The hand gets no "icon_" sprite; it is already exported, turned downwards, as the
        // tutorial's pointer.
        if (name == "hand") continue;
        s.add("images/icon_" + name + ".png", 48, 48, [name](cairo_t* cr) { IconArt::draw(cr, name, 24, 24, 42); }, false);
    }
    // The full and the empty big star have equal canvas, centre and size, so one can be laid
    // exactly over the other.
    s.add("images/ui_star_big.png", 112, 112, [](cairo_t* cr) { IconArt::draw(cr, "star", 56, 56, 104); }, false);
    s.add("images/ui_star_big_empty.png", 112, 112, [](cairo_t* cr) { IconArt::draw(cr, "star_empty", 56, 56, 104); }, false);

    // Panels, plates, counters, bars and slots.
    s.add("images/ui_panel_small.png", 420, 300, [](cairo_t* cr) { panel(cr, 0, 0, 420, 300); }, false);
    s.add("images/ui_panel_medium.png", 640, 440, [](cairo_t* cr) { panel(cr, 0, 0, 640, 440, 22); }, false);
    s.add("images/ui_panel_large.png", 880, 580, [](cairo_t* cr) { panel(cr, 0, 0, 880, 580, 26); }, false);
    s.add("images/ui_panel_inner.png", 300, 140, [](cairo_t* cr) {
        Painter p(cr, 1);
        const PathFn f = Shapes::roundedRect(3, 3, 294, 134, 14);
        p.gradient(f, P::panel.darker(0.3), 0.06);
        p.stroke(f, P::black.withAlpha(0.4), 2);
        p.stroke(Shapes::roundedRect(4, 5, 292, 132, 14), P::brass.withAlpha(0.35), 1);
    }, false);
    s.add("images/ui_title_plate.png", 380, 72, [](cairo_t* cr) {
        Painter p(cr, 1);
        const PathFn plate = Shapes::polygon({{20, 6}, {360, 6}, {376, 36}, {360, 66}, {20, 66}, {4, 36}});
        p.shadow(plate, 3, 3, 0.4);
        p.solid(plate, P::brass.darker(0.1), 2.5);
        p.stroke(Shapes::polygon({{26, 13}, {354, 13}, {367, 36}, {354, 59}, {26, 59}, {13, 36}}), P::panel.withAlpha(0.5), 2);
    }, false);
    s.add("images/ui_counter_bg.png", 210, 54, [](cairo_t* cr) {
        Painter p(cr, 1);
        const PathFn pill = Shapes::roundedRect(3, 5, 204, 44, 22);
        p.gradient(pill, P::panel.darker(0.2), 0.08);
        p.stroke(pill, P::brass.darker(0.4), 5);
        p.stroke(pill, P::brass, 2.5);
    }, false);
    // The lambdas below copy these colours, and the address handed to bar is that of the copy
    // inside the lambda, so the pointer stays valid for as long as the callback exists.
    const Color green = P::good, gold = P::uiGold, blue = P::gem, red = P::bad;
    s.add("images/ui_bar_bg.png", 280, 26, [](cairo_t* cr) { bar(cr, 280, 26, nullptr); }, false);
    s.add("images/ui_bar_fill_green.png", 280, 26, [=](cairo_t* cr) { bar(cr, 280, 26, &green); }, false);
    s.add("images/ui_bar_fill_gold.png", 280, 26, [=](cairo_t* cr) { bar(cr, 280, 26, &gold); }, false);
    s.add("images/ui_bar_fill_blue.png", 280, 26, [=](cairo_t* cr) { bar(cr, 280, 26, &blue); }, false);
    s.add("images/ui_bar_fill_red.png", 280, 26, [=](cairo_t* cr) { bar(cr, 280, 26, &red); }, false);
    // The settings' volume sliders: a brass knob over a bar track with a gold fill.
    s.add("images/ui_slider_knob.png", 44, 44, [](cairo_t* cr) {
        Painter p(cr, 1);
        p.shadow(Shapes::circle(22, 22, 17), 2, 2, 0.4);
        p.solid(Shapes::circle(22, 22, 17), P::brass, 2.5);
        p.solid(Shapes::circle(22, 22, 9), P::brass.darker(0.3), 1.2);
        p.flat(Shapes::circle(17, 16, 4), P::white.withAlpha(0.45));
    }, false);
    s.add("images/shop_jindutiao1.png", 560, 30, [](cairo_t* cr) { bar(cr, 560, 30, nullptr); }, false);
    s.add("images/ui_slot.png", 100, 100, [](cairo_t* cr) { slot(cr, 100, 100, false); }, false);
    s.add("images/ui_slot_selected.png", 100, 100, [](cairo_t* cr) { slot(cr, 100, 100, true); }, false);
    s.add("images/ui_halo.png", 256, 256, [](cairo_t* cr) { halo(cr, 256); }, false);
    // A paged view's dots: one a page, the current one lit.
    s.add("images/ui_page_dot.png", 28, 28, [](cairo_t* cr) {
        // Both dots use a 28 pixel canvas and the same centre although the lit one is larger, with
        // a radius of 10.5 against 7.5, so the row does not shift when the page changes.
        Painter(cr, 1).solid(Shapes::circle(14, 14, 7.5), P::panelLight.lighter(0.45), 2.0);
    }, false);
    s.add("images/ui_page_dot_on.png", 28, 28, [](cairo_t* cr) {
        Painter(cr, 1).solid(Shapes::circle(14, 14, 10.5), P::uiGold, 2.0);
    }, false);
    s.add("images/ui_ribbon.png", 520, 96, [](cairo_t* cr) {
        Painter p(cr, 1);
        for (int sgn = -1; sgn <= 1; sgn += 2) {
            // The outer edge of a tail; subtracting sgn times a distance moves inwards on either
            // side. The left tail spans 6 to 76 with its notch at 28, the right one 444 to 514
            // with its notch at 492. The band from 56 to 464 is painted over their inner 20
            // pixels.
            const double x = sgn < 0 ? 6 : 514;
            p.solid(Shapes::polygon({{x, 30}, {x - sgn * 70, 30}, {x - sgn * 70, 84}, {x, 84}, {x - sgn * 22, 57}}), P::bad.darker(0.35), 1.5);
        }
        p.shadow(Shapes::rect(56, 12, 408, 60), 3, 3, 0.4);
        p.solid(Shapes::rect(56, 12, 408, 60), P::bad, 2.0);
        p.stroke(Shapes::rect(64, 19, 392, 46), P::uiGold.withAlpha(0.7), 1.5);
    }, false);
    // Waiting spinner (screen_wait): a brass ring with a bright head; the layout turns it.
    s.add("images/ui_spinner.png", 96, 96, [](cairo_t* cr) {
        Painter p(cr, 1);
        for (int i = 0; i < 12; ++i) {
            // The twelve dots start at the top and go clockwise. Radius grows from 4 to 7.85 and
            // opacity from 0.3 to 1, so the bright head is the last dot, just left of the top,
            // with the tail behind it in a clockwise turn.
            const double a = -kPi / 2 + 2 * kPi * i / 12;
            p.solid(Shapes::circle(48 + 34 * std::cos(a), 48 + 34 * std::sin(a), 4 + i * 0.35),
                    P::brass.mix(P::fire1, i / 11.0).withAlpha(0.3 + 0.7 * i / 11.0), 0.8, 1.2);
        }
    }, false);
    // The sprite is one even tone of black, so stretching it over a screen does not alter its
    // look.
    s.add("images/ui_dim.png", 8, 8, [](cairo_t* cr) { cairo_set_source_rgba(cr, 0, 0, 0, 0.63); cairo_paint(cr); }, false);
    // The number serves as both file suffix and heap size; from 4 on, coinPile adds a gem.
    for (int k = 1; k <= 5; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, "images/shop_gold_%d.png", k);
        s.add(name, 130, 110, [k](cairo_t* cr) { coinPile(cr, 130, 110, k); });
    }
}

} // namespace bw::art
