/*
 * Asks each layer in turn for a walkable node at x, y; one is enough, and without a map none is.
 */
#include "battle/units/GAMEItemPathCell.h"

#include "map/NodeMap.h"
#include "map/pathNode.h"

namespace GAMEItemPathCell {

bool isWalkable(int x, int y) {
    NodeMap* map = NodeMap::sharedMap();
    if (!map) return false;
    for (int z = 0; z < map->getZ(); ++z) {
        const pathNode* n = map->getNode(x, y, z);
        if (n && n->walkable) return true;
    }
    return false;
}

} // namespace GAMEItemPathCell
