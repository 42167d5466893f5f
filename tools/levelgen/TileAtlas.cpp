// TileAtlas: see TileAtlas.h.
#include "TileAtlas.h"

#include <algorithm>

namespace bw::levelgen {

// Tiles are drawn on demand into 50x50 cairo surfaces held in m_tiles, while m_index maps each key
// to its position there. The ground and deck calls both go through add, which draws only when the
// key is new. sortByKey rewrites both members together, so indices handed out earlier must go
// through the table it returns before they are used again.
TileAtlas::~TileAtlas() {
    for (cairo_surface_t* s : m_tiles) cairo_surface_destroy(s);
}

template <class Draw>
int TileAtlas::add(const std::string& key, Draw draw) {
    auto it = m_index.find(key);
    if (it != m_index.end()) return it->second;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 50, 50);
    cairo_t* cr = cairo_create(s);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const int index = count();
    m_tiles.push_back(s);
    m_index.emplace(key, index);
    return index;
}

int TileAtlas::ground(const TerrainPainter::GroundTile& tile) {
    return add(tile.key(), [&](cairo_t* cr) { TerrainPainter::drawGround(cr, tile); });
}

int TileAtlas::deck(const TerrainPainter::DeckTile& tile) {
    return add(tile.key(), [&](cairo_t* cr) { TerrainPainter::drawDeck(cr, tile); });
}

std::vector<int> TileAtlas::sortByKey() {
    std::vector<int> oldToNew(m_tiles.size());
    std::vector<cairo_surface_t*> sorted;
    sorted.reserve(m_tiles.size());
    // Keys b, a, c added in that order held 0, 1, 2 and come out as {1, 0, 2}. The index is taken
    // by reference, so m_index follows the new order too.
    for (auto& [key, index] : m_index) {  // std::map walks the keys in order
        oldToNew[static_cast<size_t>(index)] = static_cast<int>(sorted.size());
        sorted.push_back(m_tiles[static_cast<size_t>(index)]);
        index = static_cast<int>(sorted.size()) - 1;
    }
    m_tiles = std::move(sorted);
    return oldToNew;
}

bool TileAtlas::writePng(const std::string& path, std::string& error) const {
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, imageWidth(), sheetHeight());
    cairo_t* cr = cairo_create(sheet);
    for (int i = 0; i < count(); ++i) {
        const int x = cellOrigin(i % kColumns), y = cellOrigin(i / kColumns);
        cairo_set_source_surface(cr, m_tiles[static_cast<size_t>(i)], x, y);
        // Padding repeats the edge texels beyond the source, which fills the ring of the 52x52
        // rectangle. Tile 0 covers texels 0 to 51 and tile 1 starts at 52, so rings touch without
        // overlapping.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_rectangle(cr, x - kMargin, y - kMargin, 50 + 2 * kMargin, 50 + 2 * kMargin);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_status_t st = cairo_surface_write_to_png(sheet, path.c_str());
    cairo_surface_destroy(sheet);
    if (st != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + path + ": " + cairo_status_to_string(st);
        return false;
    }
    return true;
}

} // namespace bw::levelgen
