// MapTiles: the tile layers of one level: "ground0" (terrain and decoration, drawn under layer-0
// walkers) and, for levels with bridges, "ground1" (the decks, drawn between the two path layers).
// Values are tile ids of the world's TileAtlas plus one (the map's gids), 0 for an empty cell.
#pragma once

#include <vector>

#include "LevelDesign.h"
#include "NodeLayout.h"
#include "TileAtlas.h"

namespace bw::levelgen {

class MapTiles {
public:
    MapTiles(const LevelDesign& design, const NodeLayout& layout, TileAtlas& atlas);

    int layerCount() const { return static_cast<int>(m_layers.size()); }
    // gid at (x, y) of tile layer `layer`, row-major from the top-left.
    int gid(int layer, int x, int y) const {
        return m_layers[static_cast<size_t>(layer)][static_cast<size_t>(y * LevelDesign::kColumns + x)];
    }

    // Follows a reordering of the atlas (new index of every old one).
    void remap(const std::vector<int>& oldToNew);

private:
    std::vector<std::vector<int>> m_layers;
};

} // namespace bw::levelgen
