// pathNode: one cell of the node map: its coordinates (column, row from the top, path layer), its
// walkable links, the lane points enemies use inside the tile, and the values the A* search
// writes. Owned by NodeMap; everyone else holds plain pointers. Draws nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Geometry.h"

class Astar;
class NodeMap;

// Cache-line aligned so that the fields a search touches sit in one line.
class alignas(64) pathNode {
public:
    pathNode(int x_, int y_, int z_) : x(x_), y(y_), z(z_) {}
    virtual ~pathNode() = default;

    pathNode(const pathNode&) = delete;
    pathNode& operator=(const pathNode&) = delete;

    const int x;
    const int y;
    const int z;

    // Search values (cost from the first start, estimate to the leg's end, their sum).
    int G = 0;
    int H = 0;
    int F = 0;

private:
    friend class Astar;
    friend class NodeMap;

    // Bookkeeping of the fast search, kept beside the values it reads so that one cache line
    // holds everything a search touches on a neighbour. A node is closed, open or carries
    // fresh search values only when its mark equals the node map's current generation, so
    // nothing is cleared per search.
    uint32_t m_closedMark = 0;
    uint32_t m_openMark = 0;
    uint32_t m_valuesMark = 0;
    pathNode* m_openNext = nullptr;  // next older node of the same F in the open list

public:
    pathNode* parent = nullptr;

    pathNode* up = nullptr;
    pathNode* down = nullptr;
    pathNode* left = nullptr;
    pathNode* right = nullptr;

    // Lane points as fractions of the tile, in the order (1,1), (2,1), (1,2), (2,2).
    std::vector<bw::Vec2> subPositions;

    bool walkable = false;
    bool explicitUp = false;
    bool explicitDown = false;
    bool explicitLeft = false;
    bool explicitRight = false;
};
