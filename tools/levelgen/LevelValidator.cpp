// LevelValidator: see LevelValidator.h.
#include "LevelValidator.h"

#include <algorithm>
#include <cstdio>

#include "RouteSearch.h"
#include "TileCodes.h"

namespace bw::levelgen {
namespace {
std::string cellText(const LevelDesign::Cell& c) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "(%d,%d,%d)", c.x, c.y, c.z);
    return buf;
}
} // namespace

// Collects every problem instead of stopping at the first, starting with those the layout found.
// The design must have a full ground of 15 rows by 26 codes, as DesignParser guarantees, because
// code() indexes the rows without checking their size.
std::vector<std::string> LevelValidator::check(const LevelDesign& d, const NodeLayout& layout) const {
    std::vector<std::string> out = layout.problems();
    auto at = [&](int line) { return d.sourceFile + ":" + std::to_string(line) + ": "; };
    const std::string file = d.sourceFile + ": ";
    RouteSearch search(layout);

    for (size_t i = 0; i < d.paths.size(); ++i) {
        const LevelDesign::Path& p = d.paths[i];
        const std::string name = "path " + std::to_string(i);
        if (p.flight) {
            if (d.mode != 0) out.push_back(at(p.line) + name + ": flight paths are only for mode 0 (bursts walk every path)");
            if (!onBorder(p.start)) out.push_back(at(p.line) + name + ": a flight path must start on the map border, not at " + cellText(p.start));
            if (p.start.z != 0 || p.end.z != 0) out.push_back(at(p.line) + name + ": flight paths fly on layer 0");
            continue;
        }
        // The walk is start, checkpoints in file order, then end. The checks below go from cells
        // to legs to the whole route, and each stage is skipped when an earlier one failed, so one
        // mistake isn't reported again as its own consequences.
        std::vector<LevelDesign::Cell> stops{p.start};
        stops.insert(stops.end(), p.checkpoints.begin(), p.checkpoints.end());
        stops.push_back(p.end);
        bool cellsOk = true;
        for (const auto& c : stops)
            if (!layout.walkable(c)) {
                out.push_back(at(p.line) + name + ": " + cellText(c) + " is not a walkable cell");
                cellsOk = false;
            }
        if (!cellsOk) continue;
        bool legsOk = true;
        // Tests each pair of neighbouring stops by itself, so the message can name the leg that is
        // cut off. Passing does not yet prove that the game finds a route, because its own search
        // treats the legs as dependent on each other.
        for (size_t k = 0; k + 1 < stops.size(); ++k)
            if (search.connected(stops[k], stops[k + 1]).empty()) {
                out.push_back(at(p.line) + name + ": no walkable connection from " + cellText(stops[k]) + " to " +
                              cellText(stops[k + 1]));
                legsOk = false;
            }
        if (!legsOk) continue;
        const std::vector<LevelDesign::Cell> route = search.gameRoute(stops);
        if (route.empty()) {
            out.push_back(at(p.line) + name +
                          ": the cells connect, but the game's search (which never re-enters cells closed by an "
                          "earlier checkpoint leg) finds no route; move or drop a checkpoint");
            continue;
        }
        // A leg whose checkpoint an earlier leg already closed ends at once, and the route skips it.
        size_t reached = 0;
        // Counts how many stops occur in the route in the right order. For stops A, B, C and a
        // route that runs A, C without B, `reached` stays at 1 and B is the stop reported.
        for (const LevelDesign::Cell& c : route)
            if (reached < stops.size() && c == stops[reached]) ++reached;
        if (reached < stops.size())
            out.push_back(at(p.line) + name + ": the game's route misses checkpoint " + cellText(stops[reached]) +
                          ": a later checkpoint lies on the way to an earlier one, so its leg ends at once; "
                          "reorder or move the checkpoints");
    }

    // The bounds start beyond the map on both sides, so the first 'S' tile sets all four of them.
    int superCells = 0, minX = 99, minY = 99, maxX = -1, maxY = -1;
    for (int y = 0; y < LevelDesign::kRows; ++y)
        for (int x = 0; x < LevelDesign::kColumns; ++x) {
            char c = d.code(x, y);
            if (TileCodes::isBuildable(c) && !inSafeArea(x, y))
                out.push_back(file + "buildable tile (" + std::to_string(x) + "," + std::to_string(y) +
                              ") lies outside the safe area (columns 4-21, rows 2-12)");
            if (c == 'S') {
                ++superCells;
                minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
    // Four tiles whose bounds span exactly one step each way must fill a 2x2 block. Tiles at
    // columns 10-11 and rows 5-6 pass, while four in a row span 3 by 0 and fail. With no 'S' at
    // all the count fails first, so the untouched bounds are not used.
    if (superCells != 4 || maxX - minX != 1 || maxY - minY != 1)
        out.push_back(file + "the super turret needs exactly one 2x2 block of 'S' tiles");
    else if (!inSafeArea(minX, minY) || !inSafeArea(maxX, maxY))
        out.push_back(file + "the super turret's 'S' block lies outside the safe area (columns 4-21, rows 2-12)");

    // Deck b is taken to belong to bridge b, so the layout must keep its decks in the order of the
    // design's bridges for the reported line to be right.
    for (size_t b = 0; b < layout.decks().size(); ++b)
        for (const auto& c : layout.decks()[b])
            if (TileCodes::isBuildable(d.code(c.x, c.y)))
                out.push_back(at(d.bridges[b].line) + "a bridge deck covers buildable tile " + cellText(c));

    if (d.mode == 0) {
        if (d.waves.empty()) out.push_back(file + "mode 0 needs at least one 'wave'");
    } else {
        if (!d.waves.empty()) out.push_back(file + "modes 1 and 2 spawn random bursts and take no 'wave' lines");
        if (d.needKill <= 0) out.push_back(file + "modes 1 and 2 need a kill target ('kill N')");
        if (d.mode == 1 && d.timeSeconds <= 0) out.push_back(file + "mode 1 needs a time limit ('time N')");
        if (d.rounds <= 0) out.push_back(file + "modes 1 and 2 need 'rounds N'");
    }
    for (const LevelDesign::Round& r : d.waves)
        for (const LevelDesign::Group& g : r.groups) {
            // The parser lets through any integer as a path number, negative ones included, so
            // this must come before `d.paths` is indexed below.
            if (g.path < 0 || static_cast<size_t>(g.path) >= d.paths.size()) {
                out.push_back(at(r.line) + "path " + std::to_string(g.path) + " does not exist");
                continue;
            }
            const bool flight = d.paths[static_cast<size_t>(g.path)].flight;
            // A known enemy must match its path's kind: walkers on ground paths, flyers on flight
            // paths. An id in neither group is reported as unknown, whichever path it uses.
            if (isGroundEnemy(g.enemyId)) {
                if (flight) out.push_back(at(r.line) + "walking enemy " + std::to_string(g.enemyId) + " sent on flight path " + std::to_string(g.path));
            } else if (isFlyingEnemy(g.enemyId)) {
                if (!flight) out.push_back(at(r.line) + "flying enemy " + std::to_string(g.enemyId) + " sent on ground path " + std::to_string(g.path));
            } else {
                out.push_back(at(r.line) + "enemy id " + std::to_string(g.enemyId) + " is not a kind of the game (14-28, 41, 43)");
            }
        }
    return out;
}

} // namespace bw::levelgen
