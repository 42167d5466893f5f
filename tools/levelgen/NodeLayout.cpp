// NodeLayout: from ground codes and bridges to walkable cells, links and lanes (see NodeLayout.h).
#include "NodeLayout.h"

#include <algorithm>
#include <cstdio>

#include "TileCodes.h"

namespace bw::levelgen {
namespace {
// Builds a walkable graph from a design: ground cells on layer 0, bridge decks on layer 1, and
// explicit links where the two meet. The constructor does all the work and the queries only read
// the result, looking cells up by one flat index over both layers. Links between neighbours are
// not stored; they are derived on request unless an explicit link replaces them. The design is
// kept by reference and must outlive the layout.
constexpr int kCols = LevelDesign::kColumns;
constexpr int kRows = LevelDesign::kRows;
std::string cellText(const LevelDesign::Cell& c) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d,%d,%d", c.x, c.y, c.z);
    return buf;
}
} // namespace

// The order matters: bridges test the ground for a road to climb from, and curves skip the cells
// on which a bridge has written links.
NodeLayout::NodeLayout(const LevelDesign& design) : m_design(design), m_layers(design.pathLayers()) {
    m_walkable.assign(static_cast<size_t>(kCols * kRows * m_layers), 0);
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kCols; ++x)
            if (TileCodes::isWalkable(design.code(x, y))) m_walkable[static_cast<size_t>(index({x, y, 0}))] = 1;
    for (const LevelDesign::Bridge& b : design.bridges) layBridge(b);
    layCurves();
}

// Keeps the layer and checks no bounds, so the result may lie outside the map until inside() or
// walkable() has tested it.
LevelDesign::Cell NodeLayout::step(const LevelDesign::Cell& c, int dir) {
    switch (dir) {
        case Up: return {c.x, c.y - 1, c.z};
        case Down: return {c.x, c.y + 1, c.z};
        case Left: return {c.x - 1, c.y, c.z};
        default: return {c.x + 1, c.y, c.z};
    }
}

bool NodeLayout::inside(const LevelDesign::Cell& c) const {
    return c.x >= 0 && c.y >= 0 && c.z >= 0 && c.x < kCols && c.y < kRows && c.z < m_layers;
}

bool NodeLayout::walkable(const LevelDesign::Cell& c) const {
    // The bounds test comes first because a cell outside the map has no index of its own.
    return inside(c) && m_walkable[static_cast<size_t>(index(c))] != 0;
}

bool NodeLayout::buildable(int x, int y) const { return TileCodes::isBuildable(m_design.code(x, y)); }

const std::array<std::optional<LevelDesign::Cell>, 4>* NodeLayout::explicitLinks(const LevelDesign::Cell& c) const {
    auto it = m_explicit.find(index(c));
    return it == m_explicit.end() ? nullptr : &it->second;
}

const NodeLayout::SubPositions* NodeLayout::subPositions(const LevelDesign::Cell& c) const {
    auto it = m_subPositions.find(index(c));
    return it == m_subPositions.end() ? nullptr : &it->second;
}

std::vector<LevelDesign::Cell> NodeLayout::links(const LevelDesign::Cell& c) const {
    std::vector<LevelDesign::Cell> out;
    const auto* ex = explicitLinks(c);
    for (int dir : {Left, Up, Down, Right}) {
        // An explicit link replaces the automatic neighbour in its direction. Its target may be on
        // the other layer; kNoCell fails inside(), so that direction yields nothing at all.
        if (ex && (*ex)[static_cast<size_t>(dir)]) {
            const LevelDesign::Cell& t = *(*ex)[static_cast<size_t>(dir)];
            if (inside(t)) out.push_back(t);
            continue;
        }
        LevelDesign::Cell n = step(c, dir);
        if (walkable(n)) out.push_back(n);
    }
    return out;
}

// Needs a straight bridge, since the walk along the deck ends only on reaching the far cell. A
// missing road is recorded as a problem and the links are still written.
void NodeLayout::layBridge(const LevelDesign::Bridge& b) {
    LevelDesign::Cell a = b.from, z = b.to;
    const bool horizontal = a.y == z.y;  // decks are straight and at least two cells long
    // Puts the left or top end first. A bridge given from (8,4) to (5,4) becomes a deck over x 5
    // to 8, climbed from (4,4) and left at (9,4).
    if (horizontal ? a.x > z.x : a.y > z.y) std::swap(a, z);
    const int back = horizontal ? Left : Up;
    const int fwd = horizontal ? Right : Down;

    std::vector<LevelDesign::Cell> deck;
    for (LevelDesign::Cell c = a;; c = step(c, fwd)) {
        c.z = 1;
        deck.push_back(c);
        m_walkable[static_cast<size_t>(index(c))] = 1;
        if (c.x == z.x && c.y == z.y) break;
    }
    m_decks.push_back(deck);

    const LevelDesign::Cell first = deck.front(), last = deck.back();
    LevelDesign::Cell before = step(first, back), after = step(last, fwd);
    before.z = after.z = 0;
    const std::string where = m_design.sourceFile + ":" + std::to_string(b.line) + ": bridge ";
    if (!walkable(before)) m_problems.push_back(where + "has no road at " + cellText(before) + " to climb from");
    if (!walkable(after)) m_problems.push_back(where + "has no road at " + cellText(after) + " to come down to");

    auto link = [&](const LevelDesign::Cell& from, int dir, const LevelDesign::Cell& to) {
        m_explicit[index(from)][static_cast<size_t>(dir)] = to;
    };
    link(before, fwd, first);
    link(first, back, before);
    link(last, fwd, after);
    link(after, back, last);
    // A road passing under a deck end must not join the bridge road's approach.
    LevelDesign::Cell underFirst{first.x, first.y, 0}, underLast{last.x, last.y, 0};
    // The approach cell already links up to the deck. This cuts the opposite direction, in which
    // the cell under the deck would otherwise link to the approach on layer 0.
    if (walkable(underFirst)) link(underFirst, back, kNoCell);
    if (walkable(underLast)) link(underLast, fwd, kNoCell);
}

void NodeLayout::layCurves() {
    // A road cell joined to exactly one horizontal and one vertical neighbour is a bend: pull its four
    // lanes a little towards the inner corner so walkers round the bend the way the road is drawn.
    constexpr double kPull = 0.06;
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kCols; ++x) {
            LevelDesign::Cell c{x, y, 0};
            if (m_design.code(x, y) != '=' || explicitLinks(c)) continue;
            bool up = walkable(step(c, Up)), down = walkable(step(c, Down));
            bool left = walkable(step(c, Left)), right = walkable(step(c, Right));
            // Skips straight pieces, crossings, junctions and dead ends: a bend has exactly one of
            // up and down and exactly one of left and right.
            if ((up == down) || (left == right)) continue;
            double dx = left ? -kPull : kPull;
            double dy = up ? kPull : -kPull;  // sub-positions count y upwards
            SubPositions s;
            const double base[4][2] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}};
            for (size_t i = 0; i < 4; ++i) {
                // For a bend joined left and up, the first lane moves from (0.333, 0.333) to
                // (0.273, 0.393).
                s.points[i][0] = base[i][0] / 3.0 + dx;
                s.points[i][1] = base[i][1] / 3.0 + dy;
            }
            m_subPositions[index(c)] = s;
        }
}

} // namespace bw::levelgen
