// RouteCutCheck: "would building on this tile leave a ground route without a way?", with the
// same answer as marking the tile built and running Astar::findPath, but searching only when the
// tile can matter. For each checkpoint list it remembers one search on the grid as it is: the
// route, and every tile the search gave values to. A one-leg route that avoids the tile keeps its
// way (the search finds a route whenever one exists); a search that never reached the tile runs
// step for step the same with it built. Only the rest is searched again. Everything remembered is
// dropped when the build grid changes, so a check is exact whatever changed it.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "map/pathNode.h"

class BuildingInfoMap;
class NodeMap;

class RouteCutCheck {
public:
    // True when building on (col, row) leaves `checkpoints` without a route. The tile is marked
    // built only for the search and left as it was.
    bool cuts(const std::vector<pathNode*>& checkpoints, int col, int row);
    // Forgets every remembered search.
    void clear();

    // Searches run so far: remembered ones and those redone with the tile built.
    long searches() const { return m_searches; }

private:
    static constexpr uint8_t kReached = 1;
    static constexpr uint8_t kOnRoute = 2;
    // More remembered lists than this (walkers re-checked from ever new tiles) start afresh.
    static constexpr size_t kMaxEntries = 4096;

    struct Entry {
        bool open = false;
        bool oneLeg = false;
        std::vector<uint8_t> tiles;  // kReached | kOnRoute per column-major node map cell
    };

    // Drops the remembered searches when the grids are not those they were made on.
    void follow(NodeMap* nodes, BuildingInfoMap* grid);
    const Entry& entryFor(const std::vector<pathNode*>& checkpoints);

    NodeMap* m_nodes = nullptr;
    BuildingInfoMap* m_grid = nullptr;
    int m_columns = 0, m_rows = 0, m_layers = 0;
    std::vector<uint16_t> m_cells;  // the build grid the entries were searched on
    std::map<std::vector<pathNode*>, Entry> m_entries;
    long m_searches = 0;
};
