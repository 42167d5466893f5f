// TileAtlas: the tileset of one world. Hands out a tile index per distinct tile key, drawing each
// new tile once with TerrainPainter, and writes all tiles as one PNG sheet for the maps' tileset.
// Owns the cairo surfaces of its tiles; knows nothing about maps or levels.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <cairo.h>

#include "TerrainPainter.h"

namespace bw::levelgen {

class TileAtlas {
public:
    static constexpr int kColumns = 16;

    TileAtlas() = default;
    TileAtlas(const TileAtlas&) = delete;
    TileAtlas& operator=(const TileAtlas&) = delete;
    ~TileAtlas();

    int ground(const TerrainPainter::GroundTile& tile);
    int deck(const TerrainPainter::DeckTile& tile);

    int count() const { return static_cast<int>(m_tiles.size()); }
    int rows() const { return (count() + kColumns - 1) / kColumns; }
    int imageWidth() const { return kColumns * 50; }
    int imageHeight() const { return rows() * 50; }
    // The sheet as written: at least one row, so an empty atlas still makes a picture.
    int sheetHeight() const { return imageHeight() > 0 ? imageHeight() : 50; }
    // The tileset's tilecount as Tiled reads the sheet: every cell, the unused ones at the end of
    // the last row included (a smaller count is corrected when the map is opened).
    int sheetCells() const { return kColumns * (sheetHeight() / 50); }
    cairo_surface_t* tile(int index) const { return m_tiles[static_cast<size_t>(index)]; }
    // Orders the sheet by tile key (terrain by terrain, so it reads well in the Tiled editor) and
    // returns, for every old index, its new one.
    std::vector<int> sortByKey();
    // Writes the sheet; false (with `error`) when cairo cannot write it.
    bool writePng(const std::string& path, std::string& error) const;

private:
    template <class Draw>
    int add(const std::string& key, Draw draw);

    std::map<std::string, int> m_index;
    std::vector<cairo_surface_t*> m_tiles;
};

} // namespace bw::levelgen
