// Palette: the one colour table of the whole game, as the art direction fixes it. Every drawing of
// the generator takes its colours from here (plus highlight/shade derived with Color), so the
// turrets, the swarm and the interface read as one product.
#pragma once

#include "artkit/Color.h"

namespace bw::art {

struct Palette {
    // ground
    static constexpr Color grass = Color::hex(0x6FA84B), grassDark = Color::hex(0x5B8F3C),
                           grassLight = Color::hex(0x8CC05F);
    static constexpr Color soil = Color::hex(0x9C7A4F), soilDark = Color::hex(0x7E5F3A);
    static constexpr Color sand = Color::hex(0xD9C38B), sandDark = Color::hex(0xC4A96A);
    static constexpr Color road = Color::hex(0xB89B6E), roadDark = Color::hex(0xA3845A), roadEdge = Color::hex(0x7E6646);
    static constexpr Color water = Color::hex(0x3E8CC2), waterLight = Color::hex(0x5FA9D9), foam = Color::hex(0xCFEAF7);
    static constexpr Color stone = Color::hex(0x8E8E8E), stoneMid = Color::hex(0x6F6F73), stoneDark = Color::hex(0x4E4E55);
    static constexpr Color snow = Color::hex(0xEAF3F8), ice = Color::hex(0xC9DCE8), iceDark = Color::hex(0x9FC3DA);
    // colony metal
    static constexpr Color metalDark = Color::hex(0x6B7785), metal = Color::hex(0x8C98A6), metalLight = Color::hex(0xC1CAD3);
    static constexpr Color bronze = Color::hex(0xB07A3A), silver = Color::hex(0xC8CDD3), gold = Color::hex(0xE2B33C);
    // swarm
    static constexpr Color carapace = Color::hex(0x5B2A6E), carapaceLight = Color::hex(0x7C3B8F),
                           carapaceDark = Color::hex(0x3A1E4A);
    static constexpr Color glow = Color::hex(0x9BF24A), glowBright = Color::hex(0xE8FF6A);
    static constexpr Color flyer = Color::hex(0x2E6F7A), flyerLight = Color::hex(0x49A7B5);
    // fire
    static constexpr Color fire1 = Color::hex(0xFFE08A), fire2 = Color::hex(0xFFB347), fire3 = Color::hex(0xFF6A2B),
                           fire4 = Color::hex(0xC9331E);
    // frost
    static constexpr Color frost = Color::hex(0x9BE7FF), frostDeep = Color::hex(0x5CC8F0), frostPale = Color::hex(0xE6FAFF);
    // energy
    static constexpr Color energy = Color::hex(0x7FE8FF), energyViolet = Color::hex(0xB36BFF), white = Color::hex(0xFFFFFF);
    // interface
    static constexpr Color panel = Color::hex(0x2B3140), panelLight = Color::hex(0x3A4256), brass = Color::hex(0xC9A45C),
                           text = Color::hex(0xF4EBD0), good = Color::hex(0x6BD36B), bad = Color::hex(0xE5533D),
                           uiGold = Color::hex(0xF2C14E), gem = Color::hex(0x4FC3F7);
    // sky and people (backgrounds, the tutorial guide, the pointing hand)
    static constexpr Color sky = Color::hex(0x4F86B8), skyHorizon = Color::hex(0xF3D9A4), skyDusk = Color::hex(0x3A4256);
    static constexpr Color skin = Color::hex(0xE9B98F), hair = Color::hex(0x5A3A22), uniform = Color::hex(0x3F5A3A);
    static constexpr Color black = Color::hex(0x000000);
};

} // namespace bw::art
