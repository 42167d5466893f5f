/*
 * Settles a tile from a remembered search where it can and from a trial search otherwise. cuts has
 * follow drop entries that no longer match the live grid, then takes from entryFor the search made
 * with the tile free and reads that entry's flags for the tile. When the flags leave the answer
 * open, the tile is marked built, searched and put back.
 */
#include "map/RouteCutCheck.h"

#include <algorithm>
#include <cstring>

#include "map/Astar.h"
#include "map/BuildingInfoMap.h"
#include "map/NodeMap.h"

void RouteCutCheck::clear() {
    m_entries.clear();
    m_nodes = nullptr;
    m_grid = nullptr;
    m_cells.clear();
}

void RouteCutCheck::follow(NodeMap* nodes, BuildingInfoMap* grid) {
    const size_t cells = static_cast<size_t>(grid->getColumns()) * grid->getRows();
    // The size test must come before memcmp: && stops there, so the compare cannot read past the
    // end of m_cells.
    const bool same = nodes == m_nodes && grid == m_grid && nodes->getX() == m_columns && nodes->getY() == m_rows &&
                      nodes->getZ() == m_layers && m_cells.size() == cells &&
                      std::memcmp(m_cells.data(), grid->cellWords(), cells * sizeof(uint16_t)) == 0;
    // Tested before a new entry is added, so the map can reach 4097 entries; the next call then
    // empties it.
    if (same && m_entries.size() <= kMaxEntries) return;
    m_entries.clear();
    m_nodes = nodes;
    m_grid = grid;
    m_columns = nodes->getX();
    m_rows = nodes->getY();
    m_layers = nodes->getZ();
    m_cells.assign(grid->cellWords(), grid->cellWords() + cells);
}

const RouteCutCheck::Entry& RouteCutCheck::entryFor(const std::vector<pathNode*>& checkpoints) {
    auto found = m_entries.find(checkpoints);
    if (found != m_entries.end()) return found->second;
    Entry& e = m_entries[checkpoints];
    e.oneLeg = checkpoints.size() == 2;
    e.tiles.assign(static_cast<size_t>(m_columns) * m_rows, 0);
    Astar search(m_nodes, m_grid);
    e.open = search.findPath(checkpoints);
    ++m_searches;
    // The search leaves its values in the shared nodes, so copy them out before another search
    // overwrites them. Layers are merged: a tile counts as reached if its node on any layer was.
    // With 10 rows, column 2, row 3 is index 23.
    for (int x = 0; x < m_columns; ++x)
        for (int y = 0; y < m_rows; ++y)
            for (int z = 0; z < m_layers; ++z)
                if (search.isReached(m_nodes->getNode(x, y, z))) e.tiles[static_cast<size_t>(x) * m_rows + y] |= kReached;
    if (e.open)
        for (pathNode* n : search.getPath())
            if (n->x >= 0 && n->y >= 0 && n->x < m_columns && n->y < m_rows)
                e.tiles[static_cast<size_t>(n->x) * m_rows + n->y] |= kOnRoute;
    return e;
}

bool RouteCutCheck::cuts(const std::vector<pathNode*>& checkpoints, int col, int row) {
    NodeMap* nodes = NodeMap::sharedMap();
    BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
    // Without both maps or two checkpoints there is no route to keep, which counts as cut.
    if (!nodes || !grid || checkpoints.size() < 2) return true;
    const bool inside = col >= 0 && row >= 0 && col < grid->getColumns() && row < grid->getRows() &&
                        col < nodes->getX() && row < nodes->getY();
    if (inside && !grid->isHasBuilt(col, row)) {
        follow(nodes, grid);
        const Entry& e = entryFor(checkpoints);
        const uint8_t tile = e.tiles[static_cast<size_t>(col) * m_rows + row];
        // A one-leg search fails exactly when no way exists, and a way that avoids the tile stays.
        if (e.oneLeg && e.open && !(tile & kOnRoute)) return false;
        // Nothing the search looked at changes: it takes the same steps to the same answer.
        if (!(tile & kReached)) return !e.open;
    }
    // Remembered so that a tile that was already built stays built afterwards. A tile outside the
    // grid is never marked, and the search then runs on the grid as it is.
    const bool wasBuilt = inside && grid->isHasBuilt(col, row);
    if (inside) grid->setHasBuilt(col, row, true);
    Astar search(nodes, grid);
    const bool open = search.findPath(checkpoints);
    ++m_searches;
    if (inside && !wasBuilt) grid->setHasBuilt(col, row, false);
    return !open;
}
