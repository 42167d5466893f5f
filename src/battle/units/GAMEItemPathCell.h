// Where the items that lie on the enemies' way may go: a walkable node-map cell on any path layer.
#pragma once

namespace GAMEItemPathCell {
bool isWalkable(int x, int y);
}
