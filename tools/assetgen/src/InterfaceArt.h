// InterfaceArt: the screens' pieces in the shared sheet "images/pictures1": dark slate panels with
// brass borders, buttons in normal / pressed (one shade darker, 2 px lower) / disabled
// (desaturated) looks, round icon buttons, the frames the screens name ("images/tankuang_bnt_*",
// "images/shop_bnt_lv%d*", "images/turret_bnt_*", "images/select_lubiao*", ...), counters, bars,
// slots, stars, the tutorial speech box and hand. Names are listed in docs/art-names.md.
#pragma once

#include <cairo.h>
#include <string>

#include "artkit/Color.h"

namespace bw::art {

class ArtOutput;

class InterfaceArt {
public:
    enum class State { Normal, Pressed, Disabled };

    static void describe(ArtOutput& out);

    // Slate panel with a brass border filling (x, y, w, h).
    static void panel(cairo_t* cr, double x, double y, double w, double h, double radius = 18);
    // Raised button face on a w x h canvas (the lip takes the bottom 5 px); `icon` may be empty.
    static void button(cairo_t* cr, int w, int h, Color face, State state, const std::string& icon, bool round);
};

} // namespace bw::art
