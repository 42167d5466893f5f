// RouteCutCheck against the plain search with the tile built: on every shipped level, for every
// buildable tile, the level's ground paths and walkers from tiles along them (to the exit, and
// through the checkpoints still ahead), on the empty grid and on one with turrets standing.
#include "map/RouteCutCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "TestGrid.h"
#include "map/Astar.h"
#include "map/BuildingInfoMap.h"
#include "map/NodeMap.h"
#include "platform/Log.h"
#include "platform/TmxMap.h"

namespace {

bool literalCuts(const std::vector<pathNode*>& route, int col, int row) {
    BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
    const bool was = grid->isHasBuilt(col, row);
    grid->setHasBuilt(col, row, true);
    const bool open = Astar().findPath(route);
    grid->setHasBuilt(col, row, was);
    return !open;
}

// The level's ground paths as checkpoint lists on freshly built shared grids.
std::vector<std::vector<pathNode*>> loadLevel(int level) {
    const std::string base = BULWARK_GENERATED_DIR;
    auto tmx = bw::TmxMap::loadFile(base + "/maps/level" + std::to_string(level) + ".tmx");
    if (!tmx || !NodeMap::createMapFromTmx(*tmx) || !BuildingInfoMap::createBuildingInfoMapFromTmx(*tmx)) return {};
    std::ifstream in(base + "/level/level" + std::to_string(level) + "/level" + std::to_string(level) + ".json");
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    std::vector<std::vector<pathNode*>> paths;
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("path")) return paths;
    NodeMap* map = NodeMap::sharedMap();
    for (const auto& p : doc["path"].GetArray()) {
        if (p.HasMember("isFlightPath") && p["isFlightPath"].IsTrue()) continue;
        std::vector<pathNode*> cps{map->getNode(p["srcx"].GetInt(), p["srcy"].GetInt(), p["srcz"].GetInt())};
        if (p.HasMember("middlepoint"))
            for (const auto& m : p["middlepoint"].GetArray())
                cps.push_back(map->getNode(m["x"].GetInt(), m["y"].GetInt(), m["z"].GetInt()));
        cps.push_back(map->getNode(p["desx"].GetInt(), p["desy"].GetInt(), p["desz"].GetInt()));
        paths.push_back(cps);
    }
    return paths;
}

// Walkers on every fourth tile of each path's route: one leg to the exit, and the checkpoints
// still ahead (as the battle re-plans an enemy).
std::vector<std::vector<pathNode*>> walkers(const std::vector<std::vector<pathNode*>>& paths) {
    std::vector<std::vector<pathNode*>> out;
    for (const auto& cps : paths) {
        Astar search;
        if (!search.findPath(cps)) continue;
        const std::vector<pathNode*> route = search.getPath();
        for (size_t i = 1; i + 1 < route.size(); i += 4) {
            out.push_back({route[i], cps.back()});
            std::vector<pathNode*> ahead{route[i]};
            // Checkpoints not yet passed: those after the last one at or before i on the route.
            size_t next = 1;
            for (size_t k = 0; k <= i; ++k)
                if (next + 1 < cps.size() && route[k] == cps[next]) ++next;
            ahead.insert(ahead.end(), cps.begin() + static_cast<long>(next), cps.end());
            out.push_back(ahead);
        }
    }
    return out;
}

TEST(RouteCutCheck, SameAnswerAsTheLiteralSearchOnEveryShippedLevel) {
    const bw::LogLevel logLevel = bw::Log::level();
    bw::Log::setLevel(bw::LogLevel::Off);
    for (int level = 1; level <= 18; ++level) {
        const auto paths = loadLevel(level);
        ASSERT_FALSE(paths.empty()) << "level " << level << " (build the assets)";
        auto routes = paths;
        const auto walking = walkers(paths);
        routes.insert(routes.end(), walking.begin(), walking.end());
        BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
        std::vector<std::pair<int, int>> tiles;
        for (int col = 0; col < grid->getColumns(); ++col)
            for (int row = 0; row < grid->getRows(); ++row)
                if (grid->isCanBuild(col, row)) tiles.push_back({col, row});

        RouteCutCheck check;
        int cutting = 0, builtTurrets = 0;
        for (int pass = 0; pass < 2; ++pass) {
            for (const auto& [col, row] : tiles) {
                if (grid->isHasBuilt(col, row)) continue;
                for (size_t r = 0; r < routes.size(); ++r) {
                    const bool expected = literalCuts(routes[r], col, row);
                    ASSERT_EQ(check.cuts(routes[r], col, row), expected)
                        << "level " << level << " pass " << pass << " tile " << col << "," << row << " route " << r;
                    cutting += expected;
                }
            }
            // Second pass: every third tile that cuts no level path gets a turret, as a player
            // walling the roads in would build.
            if (pass == 0)
                for (size_t t = 0; t < tiles.size(); t += 3) {
                    bool cuts = false;
                    for (const auto& p : paths) cuts = cuts || literalCuts(p, tiles[t].first, tiles[t].second);
                    if (cuts) continue;
                    grid->setHasBuilt(tiles[t].first, tiles[t].second, true);
                    ++builtTurrets;
                }
        }
        EXPECT_GT(builtTurrets, 0) << "level " << level;
        EXPECT_GT(check.searches(), 0);
        (void)cutting;
    }
    bw::Log::setLevel(logLevel);
    NodeMap::deleteMap();
    BuildingInfoMap::deleteBuildingInfoMap();
}

// A fixture where the shortcuts and the searches meet: a one-leg route, a two-leg route whose
// second leg must not re-enter the first one's closed tiles, and a grid change between checks.
TEST(RouteCutCheck, FollowsTheGridAndSearchesWhereTheTileMatters) {
    TestGrid::build({{
        ".......",
        ".#####.",
        ".......",
    }});
    BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 3; ++y) grid->setCanBuild(x, y, true);
    const std::vector<pathNode*> across{TestGrid::node(0, 0), TestGrid::node(6, 0)};
    const std::vector<pathNode*> round{TestGrid::node(0, 0), TestGrid::node(6, 2), TestGrid::node(0, 2)};
    RouteCutCheck check;
    struct Case {
        int col, row;
    };
    for (const Case c : {Case{3, 0}, Case{3, 2}, Case{0, 1}, Case{6, 1}, Case{0, 2}, Case{6, 0}}) {
        EXPECT_EQ(check.cuts(across, c.col, c.row), literalCuts(across, c.col, c.row)) << c.col << "," << c.row;
        EXPECT_EQ(check.cuts(round, c.col, c.row), literalCuts(round, c.col, c.row)) << c.col << "," << c.row;
    }
    // The bottom row off the top route cuts nothing; with the top row walled that changes.
    EXPECT_FALSE(check.cuts(across, 3, 2));
    grid->setHasBuilt(3, 0, true);
    EXPECT_TRUE(literalCuts(across, 3, 2));
    EXPECT_TRUE(check.cuts(across, 3, 2)) << "the remembered route went through a tile now built";
    EXPECT_FALSE(grid->isHasBuilt(3, 2)) << "the checked tile is left free";
    EXPECT_FALSE(check.cuts(across, 3, 0)) << "a built tile is checked as it stands: the bottom row is open";
    EXPECT_TRUE(grid->isHasBuilt(3, 0));
    NodeMap::deleteMap();
    BuildingInfoMap::deleteBuildingInfoMap();
}

} // namespace
