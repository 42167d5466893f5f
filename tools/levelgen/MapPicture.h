// MapPicture: the level's picture for the level screens, rendered from the map's own tile layers
// at 1300x750 with cairo; written as PNG by cairo or as JPEG through SDL2_image, by file extension.
#pragma once

#include <string>

#include "MapTiles.h"
#include "TileAtlas.h"

namespace bw::levelgen {

class MapPicture {
public:
    static bool write(const std::string& path, const MapTiles& tiles, const TileAtlas& atlas, std::string& error);
};

} // namespace bw::levelgen
