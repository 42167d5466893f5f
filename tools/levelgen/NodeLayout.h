// NodeLayout: the node map a design turns into, exactly as the map file will describe it: walkable
// cells per path layer, the explicit links written on bridge ends (and the cuts that keep a road
// under a deck apart from the bridge road), lane sub-positions on curves, and the buildable tiles.
// It also rebuilds the links the game derives from the file, so checks walk the same graph.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "LevelDesign.h"

namespace bw::levelgen {

class NodeLayout {
public:
    enum Dir { Up = 0, Down = 1, Left = 2, Right = 3 };
    static constexpr std::array<const char*, 4> kLinkNames{"upNode", "downNode", "leftNode", "rightNode"};
    // A cell that names no node: an explicit link to it keeps that direction unlinked.
    static constexpr LevelDesign::Cell kNoCell{-1, -1, -1};

    struct SubPositions {
        std::array<std::array<double, 2>, 4> points{};  // order (1,1), (2,1), (1,2), (2,2); y up
    };

    explicit NodeLayout(const LevelDesign& design);

    int layers() const { return m_layers; }
    bool inside(const LevelDesign::Cell& c) const;
    bool walkable(const LevelDesign::Cell& c) const;
    bool buildable(int x, int y) const;
    // Explicit links of a cell (empty optional: none written for that direction).
    const std::array<std::optional<LevelDesign::Cell>, 4>* explicitLinks(const LevelDesign::Cell& c) const;
    const SubPositions* subPositions(const LevelDesign::Cell& c) const;
    // Neighbours the game links this cell to (explicit links first, automatic ones otherwise),
    // in the search's expansion order: left, up, down, right. Cells outside the map are skipped.
    std::vector<LevelDesign::Cell> links(const LevelDesign::Cell& c) const;
    // Deck cells of bridge i on layer 1, in order from its first to its last cell.
    const std::vector<std::vector<LevelDesign::Cell>>& decks() const { return m_decks; }
    // Problems found while laying out (bridge ends without a road to join).
    const std::vector<std::string>& problems() const { return m_problems; }

    int index(const LevelDesign::Cell& c) const {
        return (c.z * LevelDesign::kRows + c.y) * LevelDesign::kColumns + c.x;
    }

private:
    static LevelDesign::Cell step(const LevelDesign::Cell& c, int dir);
    void layBridge(const LevelDesign::Bridge& b);
    void layCurves();

    const LevelDesign& m_design;
    int m_layers = 1;
    std::vector<char> m_walkable;  // indexed by index()
    std::map<int, std::array<std::optional<LevelDesign::Cell>, 4>> m_explicit;
    std::map<int, SubPositions> m_subPositions;
    std::vector<std::vector<LevelDesign::Cell>> m_decks;
    std::vector<std::string> m_problems;
};

} // namespace bw::levelgen
