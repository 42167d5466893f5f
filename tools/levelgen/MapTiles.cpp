// MapTiles: see MapTiles.h.
#include "MapTiles.h"

#include <algorithm>

namespace bw::levelgen {
namespace {
constexpr int kCols = LevelDesign::kColumns;
constexpr int kRows = LevelDesign::kRows;
const int kDx[4] = {0, 0, -1, 1};  // up, down, left, right
const int kDy[4] = {-1, 1, 0, 0};
} // namespace

MapTiles::MapTiles(const LevelDesign& d, const NodeLayout& layout, TileAtlas& atlas) {
    // Road cells that a deck end joins (the road is drawn running on into the deck).
    std::vector<uint8_t> joins(static_cast<size_t>(kCols * kRows), 0);
    std::vector<int> deckLayer(static_cast<size_t>(kCols * kRows), 0);
    for (const auto& deck : layout.decks()) {
        const bool horizontal = deck.size() > 1 && deck[0].y == deck[1].y;
        for (const LevelDesign::Cell& end : {deck.front(), deck.back()})
            for (int dir = 0; dir < 4; ++dir) {
                LevelDesign::Cell n{end.x + kDx[dir], end.y + kDy[dir], 0};
                const auto* ex = layout.inside(n) ? layout.explicitLinks(n) : nullptr;
                const auto& back = ex ? (*ex)[static_cast<size_t>(dir ^ 1)] : std::optional<LevelDesign::Cell>{};
                if (back && *back == end)
                    joins[static_cast<size_t>(n.y * kCols + n.x)] |= static_cast<uint8_t>(1u << (dir ^ 1));
            }
        for (size_t i = 0; i < deck.size(); ++i) {
            TerrainPainter::DeckTile t;
            t.world = d.world;
            t.horizontal = horizontal;
            t.part = deck.size() == 1 ? 3 : i == 0 ? 0 : i + 1 == deck.size() ? 2 : 1;
            deckLayer[static_cast<size_t>(deck[i].y * kCols + deck[i].x)] = atlas.deck(t) + 1;
        }
    }

    // The colony's wall: up to two tiles either side of each gate, across the road's direction,
    // over plain ground and decorations only (not over water, cliffs, roads or build plots).
    std::vector<int> wallFacing(static_cast<size_t>(kCols * kRows), -1);
    std::vector<uint8_t> wallSides(static_cast<size_t>(kCols * kRows), 0);
    auto wallable = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= kCols || y >= kRows || layout.walkable({x, y, 0})) return false;
        const char c = d.code(x, y);
        return c == '.' || c == 'T' || c == 'b' || c == 'r' || c == 'k' || c == 's' || c == 'd' || c == 'n' || c == 'g';
    };
    auto road = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < kCols && y < kRows && layout.walkable({x, y, 0}) && d.code(x, y) == '=';
    };
    // Columns 2-23 and rows 1-13 show on every screen from 4:3 up; the map's border may not.
    auto seenEverywhere = [](int x, int y) { return x >= 2 && x <= 23 && y >= 1 && y <= 13; };
    std::vector<int> gateFacing(static_cast<size_t>(kCols * kRows), -1);
    for (const LevelDesign::Path& p : d.paths) {
        if (p.flight || p.end.z != 0 || d.code(p.end.x, p.end.y) != '=') continue;
        int facing = -1;
        for (int dir = 0; dir < 4 && facing < 0; ++dir) {
            const int nx = p.end.x + kDx[dir], ny = p.end.y + kDy[dir];
            if (nx >= 0 && ny >= 0 && nx < kCols && ny < kRows && layout.walkable({nx, ny, 0})) facing = dir ^ 1;
        }
        if (facing < 0) continue;
        // The gate stands back along a straight road from an exit on the border, where every
        // screen shows it; the road runs on through it to the exit.
        int gx = p.end.x, gy = p.end.y;
        while (!seenEverywhere(gx, gy)) {
            const int back = facing ^ 1, nx = gx + kDx[back], ny = gy + kDy[back];
            const int across = facing < 2 ? 2 : 0;
            if (!road(nx, ny) || road(nx + kDx[across], ny + kDy[across]) || road(nx + kDx[across + 1], ny + kDy[across + 1]))
                break;
            gx = nx;
            gy = ny;
        }
        gateFacing[static_cast<size_t>(gy * kCols + gx)] = facing;
        const int sides[2] = {facing < 2 ? 2 : 0, facing < 2 ? 3 : 1};
        for (int side : sides) {
            int x = gx, y = gy;
            for (int k = 1; k <= 2; ++k) {
                const int nx = x + kDx[side], ny = y + kDy[side];
                if (!wallable(nx, ny)) break;
                const size_t here = static_cast<size_t>(ny * kCols + nx);
                wallFacing[here] = facing;
                wallSides[here] |= static_cast<uint8_t>(1u << (side ^ 1));  // towards the gate
                if (k > 1) wallSides[static_cast<size_t>(y * kCols + x)] |= static_cast<uint8_t>(1u << side);
                x = nx;
                y = ny;
            }
        }
    }

    std::vector<int> ground(static_cast<size_t>(kCols * kRows), 0);
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kCols; ++x) {
            TerrainPainter::GroundTile t;
            t.world = d.world;
            // Beyond the border the nearest inside tile continues, the same for every tile asking.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int cx = std::clamp(x + dx, 0, kCols - 1), cy = std::clamp(y + dy, 0, kRows - 1);
                    t.around[static_cast<size_t>((dy + 1) * 3 + dx + 1)] = d.code(cx, cy);
                }
            t.variant = static_cast<int>((static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u ^
                                          static_cast<unsigned>(d.number) * 83492791u) % 3u);
            t.joinsDeck = joins[static_cast<size_t>(y * kCols + x)];
            if (wallFacing[static_cast<size_t>(y * kCols + x)] >= 0) {
                t.marker = TerrainPainter::GroundTile::Marker::Wall;
                t.facing = wallFacing[static_cast<size_t>(y * kCols + x)];
                t.wallSides = wallSides[static_cast<size_t>(y * kCols + x)];
            }
            for (const LevelDesign::Path& p : d.paths) {
                if (p.flight || d.code(x, y) != '=') continue;
                if (p.start.x != x || p.start.y != y || p.start.z != 0) continue;
                t.marker = TerrainPainter::GroundTile::Marker::Entrance;
                // Face along the road, towards the road after the entrance.
                for (int dir = 0; dir < 4; ++dir) {
                    const int nx = x + kDx[dir], ny = y + kDy[dir];
                    if (nx < 0 || ny < 0 || nx >= kCols || ny >= kRows || !layout.walkable({nx, ny, 0})) continue;
                    t.facing = dir;
                    break;
                }
            }
            if (const int gate = gateFacing[static_cast<size_t>(y * kCols + x)]; gate >= 0) {
                t.marker = TerrainPainter::GroundTile::Marker::Exit;
                t.facing = gate;
            }
            ground[static_cast<size_t>(y * kCols + x)] = atlas.ground(t) + 1;
        }
    m_layers.push_back(std::move(ground));
    if (layout.layers() > 1) m_layers.push_back(std::move(deckLayer));
}

void MapTiles::remap(const std::vector<int>& oldToNew) {
    for (auto& layer : m_layers)
        for (int& gid : layer)
            if (gid > 0) gid = oldToNew[static_cast<size_t>(gid - 1)] + 1;
}

} // namespace bw::levelgen
