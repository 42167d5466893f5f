// TmxLayer: one tile layer of a TMX map, decoded to cells in row-major order from the top-left.
// Layers from group layers are flattened: opacity and visibility combine with their groups' and
// offsets add up. Pure data; drawing belongs to the tiled-map node.
#pragma once

#include <string>
#include <vector>

#include "platform/TmxCell.h"
#include "platform/TmxProperties.h"

namespace bw {

struct TmxLayer {
    int id = 0;
    std::string name;
    int width = 0;
    int height = 0;
    int zOrder = 0;  // index among the map's tile layers, in file order
    float opacity = 1.0f;
    bool visible = true;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    TmxProperties properties;
    std::vector<TmxCell> cells;  // width * height

    // The cell at column x, row y (row 0 at the top); an empty cell outside the layer.
    TmxCell cellAt(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {};
        return cells[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

} // namespace bw
