// TestGrid: text pictures to node maps (see the header).
#include "TestGrid.h"

#include <gtest/gtest.h>

#include "map/BuildingInfoMap.h"
#include "map/NodeMap.h"

// Fills the shared maps from layers[z][y][x], taking the sizes from the first picture and its
// first row, so no later picture or row may be smaller. A failed ASSERT only leaves this function;
// the calling test goes on. node and describe then serve to pick cells and print routes.
void TestGrid::build(const std::vector<std::vector<std::string>>& layers) {
    const int Z = static_cast<int>(layers.size());
    const int Y = static_cast<int>(layers[0].size());
    const int X = static_cast<int>(layers[0][0].size());
    ASSERT_TRUE(NodeMap::createMap(X, Y, Z));
    ASSERT_TRUE(BuildingInfoMap::createBuildingInfoMap(X, Y));
    NodeMap* map = NodeMap::sharedMap();
    for (int z = 0; z < Z; ++z) {
        for (int y = 0; y < Y; ++y) {
            for (int x = 0; x < X; ++x) {
                char c = layers[z][y][x];
                map->getNode(x, y, z)->walkable = c != '#';
                // The build grid has no layers, so a 'B' in any picture marks that x, y for all of
                // them.
                if (c == 'B') BuildingInfoMap::sharedBuildingInfoMap()->setHasBuilt(x, y, true);
            }
        }
    }
    map->linkAutomatically();
}

pathNode* TestGrid::node(int x, int y, int z) { return NodeMap::sharedMap()->getNode(x, y, z); }

std::string TestGrid::describe(const std::vector<pathNode*>& route) {
    std::string out;
    for (const pathNode* n : route) {
        if (!out.empty()) out += ' ';
        out += std::to_string(n->x) + "," + std::to_string(n->y) + "," + std::to_string(n->z);
    }
    return out;
}
