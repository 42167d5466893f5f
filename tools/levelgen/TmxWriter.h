// TmxWriter: writes "maps/levelN.tmx" with pugixml: an orthogonal 26x15 map of 50 px tiles with
// the world's tileset, tile layers "ground0".. (CSV), object groups "pathNodes0".. (one object per
// walkable cell, with lane and link properties) and "buildingInfo" (one object per buildable tile
// with "zorder"), and the map property "superTurretPos". Opens unchanged in the Tiled editor.
#pragma once

#include <string>

#include "LevelDesign.h"
#include "MapTiles.h"
#include "NodeLayout.h"

namespace bw::levelgen {

class TmxWriter {
public:
    struct Tileset {
        std::string name;
        std::string image;  // file name beside the map
        int tileCount = 0;
        int columns = 0;
        int imageWidth = 0;
        int imageHeight = 0;
        int spacing = 0;
        int margin = 0;
    };

    // Each object is a 30x30 rectangle inset 10 px into its cell, so the cell comes out the same
    // whether a reader measures an object from its top or from its bottom edge.
    static constexpr int kObjectInset = 10;
    static constexpr int kObjectSize = 30;

    static bool write(const std::string& path, const LevelDesign& design, const NodeLayout& layout,
                      const MapTiles& tiles, const Tileset& tileset, std::string& error);
    // The super turret's place in map coordinates (y up): the centre of the 2x2 'S' block.
    static std::string superTurretPos(const LevelDesign& design);
};

} // namespace bw::levelgen
