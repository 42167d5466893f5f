/*
 * Keeps a grid of raw tile ids and turns it into textured quads on demand. Changing the grid only
 * raises m_dirty; the next visible draw, or a query for the quad or skip count, runs rebuild
 * first. The rebuilt quads stay in layer space, grouped by tileset, and draw transforms and tints
 * copies of them, so moving or fading a layer needs no rebuild.
 */
#include "platform/TileLayerBatch.h"

#include "platform/QuadGeometry.h"
#include "platform/Renderer.h"

#include <algorithm>
#include <utility>

namespace bw {

// Negative sizes become 0, and the id list is padded with empty cells or cut to width x height.
// The other methods index m_gids without checking its length, so this must hold.
void TileLayerBatch::setLayer(int width, int height, Size mapTileSize, std::vector<uint32_t> gids,
                              std::vector<TilesetImage> tilesets) {
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    m_tileSize = mapTileSize;
    m_gids = std::move(gids);
    m_gids.resize(size_t(m_width) * size_t(m_height), 0);
    m_tilesets = std::move(tilesets);
    m_dirty = true;
}

uint32_t TileLayerBatch::tileAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    return m_gids[size_t(y) * size_t(m_width) + size_t(x)];
}

// True means the cell exists, not that it changed: writing the id already there leaves the built
// quads valid.
bool TileLayerBatch::setTile(int x, int y, uint32_t gid) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return false;
    uint32_t& cell = m_gids[size_t(y) * size_t(m_width) + size_t(x)];
    if (cell != gid) {
        cell = gid;
        m_dirty = true;
    }
    return true;
}

size_t TileLayerBatch::quadCount() {
    if (m_dirty) rebuild();
    size_t n = 0;
    for (const auto& q : m_local) n += q.size();
    return n;
}

int TileLayerBatch::skippedTiles() {
    if (m_dirty) rebuild();
    return m_skipped;
}

void TileLayerBatch::rebuild() {
    m_dirty = false;
    m_skipped = 0;
    // m_local runs parallel to m_tilesets; draw uses the same index for both.
    m_local.assign(m_tilesets.size(), {});
    for (int row = 0; row < m_height; ++row) {
        for (int col = 0; col < m_width; ++col) {
            const uint32_t raw = m_gids[size_t(row) * size_t(m_width) + size_t(col)];
            const uint32_t gid = raw & kGidMask;
            if (gid == 0) continue;
            // The tileset with the largest first id not above the tile's id.
            int best = -1;
            // With first ids 1 and 101, gid 150 picks the second tileset and gid 100 the first.
            // The list need not be sorted; on equal first ids the earlier one wins.
            for (size_t i = 0; i < m_tilesets.size(); ++i)
                if (m_tilesets[i].firstGid <= gid && (best < 0 || m_tilesets[i].firstGid > m_tilesets[size_t(best)].firstGid))
                    best = int(i);
            if (best < 0 || !m_tilesets[size_t(best)].texture || m_tilesets[size_t(best)].tileWidth <= 0 ||
                m_tilesets[size_t(best)].tileHeight <= 0) {
                ++m_skipped;
                continue;
            }
            const TilesetImage& ts = m_tilesets[size_t(best)];
            // 64-bit arithmetic throughout: a hostile tileset's sizes times a large tile index
            // overflow int. A tile whose picture lies outside the sheet is skipped.
            const long long texW = ts.texture->pixelWidth(), texH = ts.texture->pixelHeight();
            const long long tileW = ts.tileWidth, tileH = ts.tileHeight;
            const long long spacing = std::max(0, ts.spacing), margin = std::max(0, ts.margin);
            // The last tile in a row has no gap after it, so one spacing is added before dividing.
            // A 272 pixel sheet with margin 1, spacing 2 and 32 pixel tiles gives (272 - 2 + 2) /
            // 34 = 8 columns.
            const long long columns =
                ts.columns > 0 ? ts.columns : std::max(1LL, (texW - 2 * margin + spacing) / (tileW + spacing));
            const long long rows = std::max(1LL, (texH - 2 * margin + spacing) / (tileH + spacing));
            const long long count = ts.tileCount > 0 ? ts.tileCount : columns * rows;
            const long long index = static_cast<long long>(gid) - static_cast<long long>(ts.firstGid);
            // In that sheet index 10 is column 2, row 1: left = 1 + 2 * 34 = 69, top = 1 + 34 =
            // 35.
            const long long left = margin + (index % columns) * (tileW + spacing);
            const long long top = margin + (index / columns) * (tileH + spacing);
            if (index >= count || left + tileW > texW || top + tileH > texH) {
                ++m_skipped;
                continue;
            }
            const float px = float(left), py = float(top);
            // Cells are counted from the top; a tall tile stands on its cell's bottom edge.
            const float x = float(col) * m_tileSize.width + ts.drawOffset.x;
            // Rows count down but y grows up: in a layer 10 rows high with 32 pixel cells, row 0
            // lands at y = 288. The offset's y points down, hence the minus.
            const float y = float(m_height - 1 - row) * m_tileSize.height - ts.drawOffset.y;
            Quad q;
            fillQuad(q, Affine::identity(), Rect(x, y, float(ts.tileWidth), float(ts.tileHeight)),
                     texRegionForPixels(px, py, float(ts.tileWidth), float(ts.tileHeight), float(texW), float(texH)),
                     {255, 255, 255}, 255);
            // The diagonal flip swaps two opposite texture corners and must come before the other
            // flips, since the order changes the result: diagonal then horizontal is a quarter
            // turn clockwise.
            if (raw & kFlipDiagonal) {
                std::swap(q.tr.u, q.bl.u);
                std::swap(q.tr.v, q.bl.v);
            }
            flipQuad(q, (raw & kFlipHorizontal) != 0, (raw & kFlipVertical) != 0);
            m_local[size_t(best)].push_back(q);
        }
    }
}

void TileLayerBatch::draw(Renderer& renderer, const Affine& world, Color3 color, uint8_t opacity,
                          const ShaderProgram* program) {
    // An invisible layer returns before the rebuild, so m_dirty stays set for a later draw.
    if (opacity == 0) return;
    if (m_dirty) rebuild();
    for (size_t t = 0; t < m_local.size(); ++t) {
        const auto& local = m_local[t];
        if (local.empty()) continue;
        // One scratch buffer serves each tileset in turn, so its contents last only until the next
        // pass of the loop.
        m_scratch.resize(local.size());
        for (size_t i = 0; i < local.size(); ++i) {
            Quad& q = m_scratch[i];
            q = local[i];
            for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
                Vec2 p = world.apply({v->x, v->y});
                v->x = p.x;
                v->y = p.y;
                setVertexColor(*v, color, opacity);
            }
        }
        // The texture is not null here: rebuild adds quads only to tilesets that have one.
        renderer.drawQuads(m_tilesets[t].texture.get(), program, BlendMode::Normal, m_scratch.data(), m_scratch.size());
    }
}

} // namespace bw
