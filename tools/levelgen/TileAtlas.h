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
    // Each tile on the sheet is ringed by one texel repeating its own edge: a map drawn scaled
    // filters linearly, and without the ring the edge of a cell blends in the tile beside it on
    // the sheet, drawing seams that cut plain ground into cells like building plots.
    static constexpr int kMargin = 1;
    static constexpr int kSpacing = 2;

    TileAtlas() = default;
    TileAtlas(const TileAtlas&) = delete;
    TileAtlas& operator=(const TileAtlas&) = delete;
    ~TileAtlas();

    int ground(const TerrainPainter::GroundTile& tile);
    int deck(const TerrainPainter::DeckTile& tile);

    int count() const { return static_cast<int>(m_tiles.size()); }
    int rows() const { return (count() + kColumns - 1) / kColumns; }
    int imageWidth() const { return span(kColumns); }
    // The sheet as written: at least one row, so an empty atlas still makes a picture.
    int sheetRows() const { return rows() > 0 ? rows() : 1; }
    int sheetHeight() const { return span(sheetRows()); }
    // The tileset's tilecount as Tiled reads the sheet: every cell, the unused ones at the end of
    // the last row included (a smaller count is corrected when the map is opened).
    int sheetCells() const { return kColumns * sheetRows(); }
    // Top-left texel of a tile's cell on the sheet.
    static int cellOrigin(int cell) { return kMargin + cell * (50 + kSpacing); }
    cairo_surface_t* tile(int index) const { return m_tiles[static_cast<size_t>(index)]; }
    // Orders the sheet by tile key (terrain by terrain, so it reads well in the Tiled editor) and
    // returns, for every old index, its new one.
    std::vector<int> sortByKey();
    // Writes the sheet; false (with `error`) when cairo cannot write it.
    bool writePng(const std::string& path, std::string& error) const;

private:
    static int span(int cells) { return 2 * kMargin + cells * 50 + (cells - 1) * kSpacing; }
    template <class Draw>
    int add(const std::string& key, Draw draw);

    std::map<std::string, int> m_index;
    std::vector<cairo_surface_t*> m_tiles;
};

} // namespace bw::levelgen
