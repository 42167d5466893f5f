// NodeMap: the three-dimensional grid of pathNode cells (columns x rows x path layers) that says
// where enemies walk and how cells link, as one shared instance recreated per battle. Filled
// from a TMX map's "pathNodes%d" object groups, with automatic links on each layer. Depends on
// pathNode and the TMX data; knows nothing about buildings or the search's rules.
#pragma once

#include <cstddef>

#include "map/PathSearchScratch.h"
#include "map/pathNode.h"

namespace bw {
class TmxMap;
}

class NodeMap {
public:
    // Upper bound on cells, far above any battle map, so a bad file cannot exhaust memory.
    static constexpr long long kMaxCells = 1LL << 18;

    // Replaces the shared map by a new X x Y x Z one; false (and no shared map) when the
    // dimensions are not positive or too large.
    static bool createMap(int X, int Y, int Z);
    static void deleteMap();
    static NodeMap* sharedMap();

    // createMap with the TMX map's columns, rows and (object groups - 1) layers, then fill it
    // from the "pathNodes%d" groups and link automatically.
    static bool createMapFromTmx(const bw::TmxMap& map);

    ~NodeMap();
    NodeMap(const NodeMap&) = delete;
    NodeMap& operator=(const NodeMap&) = delete;

    int getX() const { return m_X; }
    int getY() const { return m_Y; }
    int getZ() const { return m_Z; }

    pathNode* getNode(int x, int y, int z) const {
        if (x < 0 || y < 0 || z < 0 || x >= m_X || y >= m_Y || z >= m_Z) return nullptr;
        return &m_cells[(static_cast<size_t>(x) * m_Y + y) * m_Z + z];
    }

    // One-way links from (x, y, z) to (x2, y2, z2); ignored unless both cells exist.
    void setNodesUpNode(int x, int y, int z, int x2, int y2, int z2);
    void setNodesDownNode(int x, int y, int z, int x2, int y2, int z2);
    void setNodesLeftNode(int x, int y, int z, int x2, int y2, int z2);
    void setNodesRightNode(int x, int y, int z, int x2, int y2, int z2);

    // Clears parent, G, H and F of every cell; links, flags and lane points stay.
    void refreshValues();

    // Marks cells walkable and reads lane points and explicit links from "pathNodes%d" groups.
    void fillFromTmx(const bw::TmxMap& map);
    // Links every cell to its walkable neighbours on the same layer, leaving explicit directions.
    void linkAutomatically();

    PathSearchScratch& searchScratch() { return m_scratch; }
    // Next generation for search marks; on wrap-around every node's marks are cleared first.
    uint32_t nextSearchGeneration();
    uint32_t nextLegGeneration();

private:
    NodeMap(int X, int Y, int Z, pathNode* cells);
    void clearMarks();
    size_t cellCount() const { return static_cast<size_t>(m_X) * m_Y * m_Z; }

    static NodeMap* s_sharedMap;

    int m_X;
    int m_Y;
    int m_Z;
    pathNode* m_cells;  // one block of cellCount() nodes, built in place
    PathSearchScratch m_scratch;
};
