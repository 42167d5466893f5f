// TileLayerBatch: draws one orthogonal tile-map layer as batched quads (one draw call per
// tileset used). Takes the layer's global tile ids (rows from the top, Tiled's flip bits
// honoured) and the tilesets' pictures; the TileMap node owns one per layer and calls draw.
// Parsing maps is not its business.
#pragma once

#include "platform/Geometry.h"
#include "platform/RenderTypes.h"
#include "platform/Texture2D.h"

#include <cstdint>
#include <vector>

namespace bw {

class Renderer;
class ShaderProgram;

struct TilesetImage {
    TexturePtr texture;
    uint32_t firstGid = 1;
    int tileWidth = 0, tileHeight = 0;
    int spacing = 0, margin = 0;
    int columns = 0;   // 0: from the picture's width
    int tileCount = 0; // 0: from the picture's size
    Vec2 drawOffset;   // Tiled's tileoffset (x right, y down)
};

class TileLayerBatch {
public:
    static constexpr uint32_t kFlipHorizontal = 0x80000000u;
    static constexpr uint32_t kFlipVertical = 0x40000000u;
    static constexpr uint32_t kFlipDiagonal = 0x20000000u;
    static constexpr uint32_t kGidMask = 0x1FFFFFFFu;

    // gids: width x height ids, row by row from the top; 0 is an empty cell. Ids that match no
    // tileset are skipped (counted in skippedTiles()).
    void setLayer(int width, int height, Size mapTileSize, std::vector<uint32_t> gids,
                  std::vector<TilesetImage> tilesets);
    uint32_t tileAt(int x, int y) const;
    // False for a cell outside the layer.
    bool setTile(int x, int y, uint32_t gid);

    void draw(Renderer& renderer, const Affine& worldTransform, Color3 color, uint8_t opacity,
              const ShaderProgram* program = nullptr);
    size_t quadCount();
    int skippedTiles();

private:
    void rebuild();

    int m_width = 0, m_height = 0;
    Size m_tileSize;
    std::vector<uint32_t> m_gids;
    std::vector<TilesetImage> m_tilesets;
    std::vector<std::vector<Quad>> m_local; // per tileset, layer space
    std::vector<Quad> m_scratch;
    bool m_dirty = true;
    int m_skipped = 0;
};

} // namespace bw
