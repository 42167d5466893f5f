// RouteSearch: checks a level's routes on the links NodeLayout rebuilds, with no turret built.
// `connected` is a plain breadth-first search per leg; `gameRoute` follows the battle's own ground
// search rules (step cost 10, Manhattan estimate, latest-added wins ties, and cells closed by an
// earlier checkpoint leg stay closed), so a checkpoint order the game cannot route is caught here.
#pragma once

#include <vector>

#include "NodeLayout.h"

namespace bw::levelgen {

class RouteSearch {
public:
    explicit RouteSearch(const NodeLayout& layout) : m_layout(layout) {}

    // Cells from `from` to `to` along links, or empty when `to` cannot be reached.
    std::vector<LevelDesign::Cell> connected(const LevelDesign::Cell& from, const LevelDesign::Cell& to) const;
    // The route the game's search finds through `checkpoints` in order; empty when it finds none.
    std::vector<LevelDesign::Cell> gameRoute(const std::vector<LevelDesign::Cell>& checkpoints) const;

private:
    const NodeLayout& m_layout;
};

} // namespace bw::levelgen
