// pathNode: one cell of the node map: its coordinates (column, row from the top, path layer), its
// walkable links, the lane points enemies use inside the tile, and the values the A* search
// writes. Owned by NodeMap; everyone else holds plain pointers. Draws nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Geometry.h"

class Astar;
class NodeMap;

class pathNode {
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

    pathNode* up = nullptr;
    pathNode* down = nullptr;
    pathNode* left = nullptr;
    pathNode* right = nullptr;
    pathNode* parent = nullptr;

    // Lane points as fractions of the tile, in the order (1,1), (2,1), (1,2), (2,2).
    std::vector<bw::Vec2> subPositions;

    bool walkable = false;
    bool explicitUp = false;
    bool explicitDown = false;
    bool explicitLeft = false;
    bool explicitRight = false;

private:
    friend class Astar;
    friend class NodeMap;

    // Bookkeeping of the heap-based search: a node is closed, open or carries fresh values only
    // when its mark equals the node map's current generation, so nothing is cleared per search.
    uint32_t m_closedMark = 0;
    uint32_t m_openMark = 0;
    uint32_t m_valuesMark = 0;
    uint32_t m_openOrder = 0;
};
