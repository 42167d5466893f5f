// TmxMap: a Tiled map (TMX) read into plain data: size, tile size, orientation, tilesets
// (embedded or external .tsx), tile layers in every Tiled encoding, object groups and
// properties. Built on pugixml and zlib. It draws nothing and loads no image; the tiled-map
// node does that. A malformed or unreadable file logs one line and yields no map.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/TmxLayer.h"
#include "platform/TmxObjectGroup.h"
#include "platform/TmxProperties.h"
#include "platform/TmxTileset.h"

namespace bw {

class TmxMap {
public:
    enum class Orientation { Orthogonal, Isometric, Staggered, Hexagonal, Unknown };

    // Limits that keep a hostile file from asking for absurd amounts of memory or time. Our maps
    // are a few layers of 26 x 15 tiles of 50 pixels.
    static constexpr int kMaxSide = 16384;                 // tiles
    static constexpr int kMaxTileSide = 1024;              // pixels, map and tileset tiles
    static constexpr long long kMaxCells = 1LL << 18;      // per layer
    static constexpr long long kMaxTotalCells = 1LL << 20; // all layers together
    static constexpr int kMaxDrawnSide = 16384;            // pixels: tiles times tile size
    static constexpr long long kMaxDrawnPixels = 1LL << 25;
    static constexpr size_t kMaxFileBytes = 64u << 20;

    // Reads a map file. Every file it names (tilesets, their pictures, object templates) is
    // resolved relative to the file that names it, as Tiled does, and must stay inside rootDir:
    // the game passes its data folder; by default it is the map's own folder.
    static std::optional<TmxMap> loadFile(const std::string& path, const std::string& rootDir = {});
    // Parses a document held in memory. External tilesets and templates are read relative to
    // baseDir and must stay inside it; with an empty baseDir a map that names one is refused
    // (nothing is read from disk).
    static std::optional<TmxMap> loadFromMemory(const void* data, size_t size, const std::string& baseDir = {},
                                                const std::string& sourceName = "(memory)");

    Orientation orientation = Orientation::Unknown;
    std::string orientationName;  // as written in the file
    std::string renderOrder;
    int width = 0;       // in tiles
    int height = 0;      // in tiles
    int tileWidth = 0;   // in pixels
    int tileHeight = 0;  // in pixels
    TmxProperties properties;
    std::vector<TmxTileset> tilesets;          // in file order (ascending first gid)
    std::vector<TmxLayer> layers;              // tile layers, flattened, in file order
    std::vector<TmxObjectGroup> objectGroups;  // flattened, in file order

    // Within int: the reader bounds the drawn size.
    int pixelWidth() const { return width * tileWidth; }
    int pixelHeight() const { return height * tileHeight; }

    const TmxLayer* findLayer(const std::string& name) const;
    const TmxObjectGroup* findObjectGroup(const std::string& name) const;
    // The tileset a global id belongs to (the last one whose first gid is not above it).
    const TmxTileset* tilesetForGid(uint32_t gid) const;

    // The object's lower-left corner in the engine's bottom-up map space:
    // (x, map pixel height - y - object height).
    Vec2 bottomUpPosition(const TmxObject& object) const;

    static const char* orientationText(Orientation orientation);
};

} // namespace bw
