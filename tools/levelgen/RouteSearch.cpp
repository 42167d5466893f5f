// RouteSearch: breadth-first connectivity and a replica of the game's checkpoint search.
#include "RouteSearch.h"

#include <algorithm>
#include <cstdlib>
#include <deque>

namespace bw::levelgen {

// Both searches walk the links of the node layout and return the cells from start to goal, or an
// empty list when there is no way. This one spreads breadth-first, so its route has the fewest
// steps, and a cell asked to reach itself gives a route of one cell. The other goes through a list
// of checkpoints leg by leg and keeps its closed cells and parents between legs. Both rebuild the
// route backwards from the goal and then reverse it.
std::vector<LevelDesign::Cell> RouteSearch::connected(const LevelDesign::Cell& from,
                                                      const LevelDesign::Cell& to) const {
    if (!m_layout.inside(from) || !m_layout.inside(to)) return {};
    const size_t n = static_cast<size_t>(LevelDesign::kColumns * LevelDesign::kRows * m_layout.layers());
    // Here -2 marks a cell not reached yet and -1 the start, so the walk back knows where to stop.
    std::vector<int> parent(n, -2);
    std::vector<LevelDesign::Cell> cellOf(n);
    std::deque<LevelDesign::Cell> queue{from};
    parent[static_cast<size_t>(m_layout.index(from))] = -1;
    cellOf[static_cast<size_t>(m_layout.index(from))] = from;
    while (!queue.empty()) {
        LevelDesign::Cell c = queue.front();
        queue.pop_front();
        if (c == to) break;
        for (const LevelDesign::Cell& next : m_layout.links(c)) {
            size_t i = static_cast<size_t>(m_layout.index(next));
            if (parent[i] != -2) continue;
            parent[i] = m_layout.index(c);
            cellOf[i] = next;
            queue.push_back(next);
        }
    }
    if (parent[static_cast<size_t>(m_layout.index(to))] == -2) return {};
    std::vector<LevelDesign::Cell> route;
    for (int i = m_layout.index(to); i != -1; i = parent[static_cast<size_t>(i)]) route.push_back(cellOf[static_cast<size_t>(i)]);
    std::reverse(route.begin(), route.end());
    return route;
}

// Needs at least two checkpoints, all inside the map. The scores and parents live across legs,
// which lets the final walk back run through the joins between legs.
std::vector<LevelDesign::Cell> RouteSearch::gameRoute(const std::vector<LevelDesign::Cell>& checkpoints) const {
    if (checkpoints.size() < 2) return {};
    for (const auto& c : checkpoints)
        if (!m_layout.inside(c)) return {};
    const size_t n = static_cast<size_t>(LevelDesign::kColumns * LevelDesign::kRows * m_layout.layers());
    std::vector<int> g(n, 0), h(n, 0), f(n, 0), parent(n, -1);
    std::vector<LevelDesign::Cell> cellOf(n);
    std::vector<int> open, closed;
    auto idx = [&](const LevelDesign::Cell& c) {
        int i = m_layout.index(c);
        cellOf[static_cast<size_t>(i)] = c;
        return i;
    };
    auto inList = [](const std::vector<int>& l, int i) { return std::find(l.begin(), l.end(), i) != l.end(); };

    for (size_t leg = 0; leg + 1 < checkpoints.size(); ++leg) {
        const LevelDesign::Cell end = checkpoints[leg + 1];
        const int endIdx = idx(end);
        // Two equal checkpoints in a row need no search, and the leg is passed over.
        if (checkpoints[leg] == end) continue;
        open.push_back(idx(checkpoints[leg]));
        bool found = false;
        while (true) {
            // Lowest F; among equals the one added last.
            size_t best = 0;
            // The comparison includes equality, so a later entry replaces an earlier one with the
            // same score. The list is never empty here: a leg starts with one entry and the loop
            // leaves when none remain.
            for (size_t k = 0; k < open.size(); ++k)
                if (f[static_cast<size_t>(open[k])] <= f[static_cast<size_t>(open[best])]) best = k;
            const int c = open[best];
            closed.push_back(c);
            open.erase(std::remove(open.begin(), open.end(), c), open.end());
            if (inList(closed, endIdx)) {
                found = true;
                break;
            }
            const LevelDesign::Cell cc = cellOf[static_cast<size_t>(c)];
            for (const LevelDesign::Cell& nb : m_layout.links(cc)) {
                const int ni = idx(nb);
                if (inList(closed, ni)) continue;
                const size_t u = static_cast<size_t>(ni);
                const int gg = g[static_cast<size_t>(c)] + 10;
                if (!inList(open, ni)) {
                    g[u] = gg;
                    parent[u] = c;
                    // With the goal at (5,3), a neighbour at (3,2) is estimated at 10 * (2 + 1) =
                    // 30; reached at cost 30 it scores 60.
                    h[u] = 10 * (std::abs(end.x - nb.x) + std::abs(end.y - nb.y));
                    f[u] = h[u] + gg;
                    open.push_back(ni);
                } else if (gg + h[u] < f[u]) {
                    parent[u] = c;
                }
            }
            if (open.empty()) break;
        }
        if (!found) return {};
        // Only the open list is emptied between legs; the closed list stays, so cells used earlier
        // are not entered again.
        open.clear();
    }
    std::vector<LevelDesign::Cell> route;
    int i = idx(checkpoints.back());
    // The counter bounds the walk back by the number of cells, so it ends even if the parents form
    // a loop.
    for (size_t guard = 0; i != -1 && guard <= n; ++guard) {
        route.push_back(cellOf[static_cast<size_t>(i)]);
        i = parent[static_cast<size_t>(i)];
    }
    std::reverse(route.begin(), route.end());
    return route;
}

} // namespace bw::levelgen
