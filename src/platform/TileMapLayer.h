// TileMapLayer: one tile layer of a TileMap as a node: its tiles drawn as batched quads with the
// layer's opacity, visibility and offset. Its local z-order is the layer's index among the map's
// tile layers, which the battle map turns into drawing depths.
#pragma once

#include "platform/Node.h"
#include "platform/TileLayerBatch.h"
#include "platform/TmxLayer.h"

namespace bw {

class TileMapLayer : public Node {
public:
    TileMapLayer(const TmxLayer& layer, Size tileSize, std::vector<TilesetImage> tilesets);

    const std::string& layerName() const { return m_layerName; }
    uint32_t tileGidAt(int x, int y) const { return m_batch.tileAt(x, y); }
    bool setTileGid(int x, int y, uint32_t gid) { return m_batch.setTile(x, y, gid); }
    size_t quadCount() { return m_batch.quadCount(); }
    int skippedTiles() { return m_batch.skippedTiles(); }

    void draw(Renderer& renderer, const Affine& worldTransform) override;

private:
    std::string m_layerName;
    TileLayerBatch m_batch;
};

} // namespace bw
