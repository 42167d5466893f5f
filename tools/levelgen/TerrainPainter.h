// TerrainPainter: draws one 50x50 terrain tile with cairo from what the tile needs to know: the
// tile codes of its 3x3 neighbourhood (so edges and corners meet their neighbours seamlessly),
// a detail variant and the world's palette; and the bridge deck tiles of path layer 1. Every
// tile is a pure function of its key, which is what lets TileAtlas share identical tiles.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <cairo.h>

#include "LevelDesign.h"

namespace bw::levelgen {

class TerrainPainter {
public:
    struct GroundTile {
        LevelDesign::World world = LevelDesign::World::Frontier;
        std::array<char, 9> around{};  // codes row by row, [4] is the tile itself
        int variant = 0;               // 0..2, picks the small details
        uint8_t joinsDeck = 0;         // bit per direction (up, down, left, right): a bridge deck joins here
        enum class Marker { None, Entrance, Exit, Wall };
        Marker marker = Marker::None;  // where a ground path starts (a burrow) or ends (the colony's gate),
                                       // and the colony's wall either side of a gate
        int facing = 3;                // direction the road runs on from a marked tile: 0 up .. 3 right
                                       // (for a wall tile: that of its gate)
        uint8_t wallSides = 0;         // wall tiles: bit per direction (up, down, left, right) the wall runs on
        std::string key() const;
    };
    struct DeckTile {
        LevelDesign::World world = LevelDesign::World::Frontier;
        bool horizontal = true;
        int part = 1;  // 0 first cell, 1 middle, 2 last cell
        std::string key() const;
    };

    static void drawGround(cairo_t* cr, const GroundTile& tile);
    static void drawDeck(cairo_t* cr, const DeckTile& tile);
};

} // namespace bw::levelgen
