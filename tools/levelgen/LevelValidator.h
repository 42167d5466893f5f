// LevelValidator: the rules every generated level must meet before any file is written: paths
// start, pass their checkpoints and end on walkable cells that connect in order (and that the
// game's own search can route), flight paths enter from the map border, buildable tiles and the
// super turret lie in the visible safe area, and the waves name existing kinds on fitting paths.
#pragma once

#include <string>
#include <vector>

#include "LevelDesign.h"
#include "NodeLayout.h"

namespace bw::levelgen {

class LevelValidator {
public:
    // Returns the problems found, each a full sentence naming the design file; empty when valid.
    std::vector<std::string> check(const LevelDesign& design, const NodeLayout& layout) const;

    static bool isGroundEnemy(int id) { return id >= 14 && id <= 28; }
    static bool isFlyingEnemy(int id) { return id == 41 || id == 43; }
    static bool onBorder(const LevelDesign::Cell& c) {
        return c.x == 0 || c.y == 0 || c.x == LevelDesign::kColumns - 1 || c.y == LevelDesign::kRows - 1;
    }
    static bool inSafeArea(int x, int y) {
        return x >= LevelDesign::kSafeMinX && x <= LevelDesign::kSafeMaxX && y >= LevelDesign::kSafeMinY &&
               y <= LevelDesign::kSafeMaxY;
    }
};

} // namespace bw::levelgen
