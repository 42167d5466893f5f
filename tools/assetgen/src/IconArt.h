// IconArt: the small symbols the interface and the battle share: gold coin, blue gem, star, lock,
// music note, speaker, play, pause, fast-forward, gear and the rest. Each draws centred on
// (cx, cy) within a square of `size` pixels, in the house style (outline, highlight, shade).
#pragma once

#include <cairo.h>
#include <string>
#include <vector>

namespace bw::art {

class IconArt {
public:
    // Symbol names understood by draw(): coin, gem, star, star_empty, lock, note, speaker, play,
    // pause, ff, ff2, gear, close, back, next, left, right, plus, check, cross, restart, home,
    // trophy, cart, film, heart, flag, skull, clock, shield, wave, friends, hand, arrow_up.
    static const std::vector<std::string>& names();
    static void draw(cairo_t* cr, const std::string& name, double cx, double cy, double size);
    // A diagonal red bar over a symbol (the "off" look of music and sound).
    static void strike(cairo_t* cr, double cx, double cy, double size);
};

} // namespace bw::art
