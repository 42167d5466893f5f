/*
 * Adapts a parsed tile layer to the node tree: the constructor copies its placement and look into
 * node state and packs its cells into raw ids for the batch. Drawing then hands the batch the
 * node's displayed colour and opacity.
 */
#include "platform/TileMapLayer.h"

#include <cmath>

#include "platform/TmxCell.h"

namespace bw {

TileMapLayer::TileMapLayer(const TmxLayer& layer, Size tileSize, std::vector<TilesetImage> tilesets)
    : m_layerName(layer.name) {
    setName(layer.name);
    setContentSize({tileSize.width * static_cast<float>(layer.width), tileSize.height * static_cast<float>(layer.height)});
    // Tiled's offsets point right and down; ours are y-up.
    setPosition(layer.offsetX, -layer.offsetY);
    setVisible(layer.visible);
    // Clamped first so the result fits a byte; 0.5 becomes 127.5 and rounds to 128.
    setOpacity(static_cast<uint8_t>(std::lround(std::clamp(layer.opacity, 0.0f, 1.0f) * 255.0f)));
    std::vector<uint32_t> gids;
    gids.reserve(layer.cells.size());
    for (const TmxCell& c : layer.cells) {
        // Puts the split-off flags back into the id's top bits, the form the batch reads: gid 5
        // flipped horizontally becomes 0x80000005.
        uint32_t raw = c.gid;
        if (c.flippedHorizontally) raw |= TileLayerBatch::kFlipHorizontal;
        if (c.flippedVertically) raw |= TileLayerBatch::kFlipVertical;
        if (c.flippedDiagonally) raw |= TileLayerBatch::kFlipDiagonal;
        gids.push_back(raw);
    }
    m_batch.setLayer(layer.width, layer.height, tileSize, std::move(gids), std::move(tilesets));
}

void TileMapLayer::draw(Renderer& renderer, const Affine& worldTransform) {
    m_batch.draw(renderer, worldTransform, displayedColor(), displayedOpacity());
}

} // namespace bw
