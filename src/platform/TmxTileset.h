// TmxTileset: one tileset of a TMX map, embedded or loaded from an external .tsx file: its first
// global id, tile geometry and the sheet image it cuts tiles from. Pure data: no texture.
#pragma once

#include <cstdint>
#include <string>

#include "platform/TmxProperties.h"

namespace bw {

struct TmxTileset {
    uint32_t firstGid = 1;
    std::string name;
    std::string source;  // the .tsx path as the map names it; empty when embedded
    int tileWidth = 0;
    int tileHeight = 0;
    int spacing = 0;
    int margin = 0;
    int tileCount = 0;
    int columns = 0;
    int tileOffsetX = 0;
    int tileOffsetY = 0;
    std::string imageSource;  // relative to the map's folder (a .tsx folder is prefixed)
    int imageWidth = 0;
    int imageHeight = 0;
    TmxProperties properties;

    bool containsGid(uint32_t gid) const {
        return gid >= firstGid && (tileCount <= 0 || gid < firstGid + static_cast<uint32_t>(tileCount));
    }
};

} // namespace bw
