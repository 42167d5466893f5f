// TestGrid: builds the shared node map and build grid from text pictures for the map tests:
// one picture per path layer, rows from the top; '.' walkable, '#' not walkable, 'B' walkable
// with something built on the tile. Cells are linked automatically on each layer.
#pragma once

#include <string>
#include <vector>

class pathNode;

class TestGrid {
public:
    static void build(const std::vector<std::vector<std::string>>& layers);
    static pathNode* node(int x, int y, int z = 0);
    // The route as "x,y,z x,y,z ..." for readable expectations.
    static std::string describe(const std::vector<pathNode*>& route);
};
