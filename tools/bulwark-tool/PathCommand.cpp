// bulwark-tool path: runs the game's route search on a TMX map. Fills the node map and build
// grid from the map, marks --built tiles, then searches start, vias, end (or flies with
// --flying) and prints "ok" and the route one "x,y,z" per line, or "blocked". Exit 0 for either
// answer, 2 for a bad argument or an unreadable map.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ToolCommand.h"
#include "app/CommandLine.h"
#include "data/GAMEDataLevel.h"
#include "platform/Files.h"
#include "map/Astar.h"
#include "map/BuildingInfoMap.h"
#include "map/NodeMap.h"
#include "platform/TmxMap.h"

namespace {

// Exactly count comma-separated integers.
bool parseInts(const char* text, size_t count, std::vector<int>& out) {
    // Earlier contents are dropped. On failure out may hold the numbers read so far, so callers
    // should use it after a true result.
    out.clear();
    const char* p = text;
    for (size_t i = 0; i < count; ++i) {
        char* end = nullptr;
        long v = std::strtol(p, &end, 10);
        // No digits at all, as between the commas of "3,,0", leaves end at p. A number too long
        // for long comes back as its largest or smallest value, which the range test refuses, and
        // the range also makes the cast to int exact.
        if (end == p || v < -1000000 || v > 1000000) return false;
        out.push_back(static_cast<int>(v));
        p = end;
        // A comma is needed between numbers but not after the last, so "1,2,3," stops at the final
        // comma and fails the end test below.
        if (i + 1 < count) {
            if (*p != ',') return false;
            ++p;
        }
    }
    // Anything left over, a fourth number or a trailing space included, makes the text invalid.
    return *p == '\0';
}

// Returns the exit code so that a caller can print and leave in one statement.
int bad(const std::string& message) {
    std::fprintf(stderr, "bulwark-tool path: %s\n", message.c_str());
    return 2;
}

// A cell "X,Y,Z" (count 3) or a tile "X,Y" (count 2), each coordinate -1000000 to 1000000.
CLI::Validator coordinates(size_t count) {
    const std::string shape = count == 3 ? "X,Y,Z" : "X,Y";
    // CLI11 takes an empty result as accepted and any other text as the error to show. The lambda
    // captures count and shape by value because it runs during parsing, after this function has
    // returned.
    return CLI::Validator(
        [count, shape](std::string& value) -> std::string {
            std::vector<int> v;
            if (!parseInts(value.c_str(), count, v)) return "'" + value + "' is not " + shape + " (whole numbers from -1000000 to 1000000)";
            return {};
        },
        shape);
}

// The results of parseInts are not looked at, because the option validators have already accepted
// each text with the same count. Every row therefore has exactly count numbers.
std::vector<std::vector<int>> cells(const std::vector<std::string>& texts, size_t count) {
    std::vector<std::vector<int>> out;
    for (const auto& t : texts) parseInts(t.c_str(), count, out.emplace_back());
    return out;
}

// A level of 0 means that --level was not given, since the option itself accepts 1 to 18. from and
// to are lists so that run can tell an absent option from a given one.
struct PathOptions {
    std::string mapFile, dataDir;
    int level = 0, pathIndex = -1;
    std::vector<std::string> from, vias, to, built;
    bool flying = false;
};

// The command line, all of it.
void declare(CLI::App& cmd, PathOptions& o) {
    // Not marked as required, because --level supplies the map instead; run checks that one of
    // them did.
    CLI::Option* map = cmd.add_option("--map", o.mapFile, "the TMX map to search on");
    CLI::Option* from = cmd.add_option("--from", o.from, "start cell")->check(coordinates(3))->expected(1);
    CLI::Option* via = cmd.add_option("--via", o.vias, "checkpoints, in order (walkers only)")->check(coordinates(3));
    CLI::Option* to = cmd.add_option("--to", o.to, "end cell")->check(coordinates(3))->expected(1);
    CLI::Option* flying = cmd.add_flag("--flying", o.flying, "fly straight from start to end");
    cmd.add_option("--built", o.built, "tiles with a turret on them")->check(coordinates(2));
    CLI::Option* level = bw::cli::wholeIn(cmd.add_option("--level", o.level, "take map and route from this level"), 1, 18);
    CLI::Option* path = bw::cli::wholeIn(cmd.add_option("--path", o.pathIndex, "the level's path to follow"), 0, 1000);
    cmd.add_option("--data-dir", o.dataDir, "folder searched first for the level's files");
    // The two options are tied both ways, so neither is accepted alone. That lets run test the
    // level and take the path index as given.
    level->needs(path);
    path->needs(level);
    // --built is left out on purpose of this list, so a level's own route can be tried with
    // turrets on it.
    level->excludes(map)->excludes(from)->excludes(to)->excludes(via)->excludes(flying);
    cmd.footer("Either --map FILE.tmx --from X,Y,Z [--via X,Y,Z ...] --to X,Y,Z [--flying], or --level N --path I\n"
               "(the route of path I of level N: ground paths through their checkpoints, flight paths in\n"
               "flying mode). Prints \"ok\" and the route one \"x,y,z\" a line, or \"blocked\".");
}

// Frees the shared node map and build grid on every way out of run once it has been created.
struct Cleanup {
    ~Cleanup() {
        NodeMap::deleteMap();
        BuildingInfoMap::deleteBuildingInfoMap();
    }
};

// Fills map, start, checkpoints, end and the flying flag from path `index` of level `level`.
bool fromLevel(int level, int index, const std::string& dataDir, std::string& mapFile, std::vector<std::vector<int>>& from,
               std::vector<std::vector<int>>& vias, std::vector<std::vector<int>>& to, bool& flying, std::string& error) {
    bw::Files files;
    files.prependSearchPath(dataDir);
    const std::string levelFile = "level/level" + std::to_string(level) + "/level" + std::to_string(level) + ".json";
    auto text = files.readText(levelFile);
    // The comma expression stores the message and then yields false, so each failure here is a
    // single statement.
    if (!text) return error = "cannot read " + levelFile, false;
    // Read as the game reads it, so the tool answers for what the game will play.
    const GAMEDataLevel::LevelDocument doc = GAMEDataLevel::readLevelDocument(*text);
    if (!doc.ok) return error = levelFile + " is not a usable level file", false;
    // Paths are numbered from 0: a level with 3 paths takes 0 to 2, and 3 gives the message with
    // the count.
    if (index < 0 || static_cast<size_t>(index) >= doc.paths.size())
        return error = "level " + std::to_string(level) + " has " + std::to_string(doc.paths.size()) + " paths", false;
    const GAMEDataLevel::LevelPath& p = doc.paths[static_cast<size_t>(index)];
    if (!p.usable) return error = "path " + std::to_string(index) + " of " + levelFile + " is refused by the game", false;
    auto cell = [](const GAMEDataLevel::Cell& c) { return std::vector<int>{c.x, c.y, c.z}; };
    // Appending relies on from and to being empty, which holds because --level excludes --from and
    // --to. run then finds exactly one of each.
    from.push_back(cell(p.src));
    to.push_back(cell(p.des));
    flying = p.isFlight;
    // Flying enemies fly straight from start to end; the checkpoints are for walkers.
    if (!flying)
        for (const auto& m : p.middle) vias.push_back(cell(m));
    mapFile = files.fullPath("maps/level" + std::to_string(level) + ".tmx");
    if (mapFile.empty()) return error = "cannot find maps/level" + std::to_string(level) + ".tmx", false;
    return true;
}

// Sorts out where the route comes from first, then loads the map, builds the grids, marks the
// turrets and searches. Bad input leaves with 2 before any search.
int run(const PathOptions& o) {
    std::string mapFile = o.mapFile;
    const std::string& dataDir = o.dataDir;
    const int level = o.level, pathIndex = o.pathIndex;
    std::vector<std::vector<int>> from = cells(o.from, 3), vias = cells(o.vias, 3), to = cells(o.to, 3),
                                  built = cells(o.built, 2);
    bool flying = o.flying;
    if (level != 0) {
        std::string error;
        if (!fromLevel(level, pathIndex, dataDir, mapFile, from, vias, to, flying, error)) return bad(error);
    }
    if (mapFile.empty()) return bad("--map is required");
    // After --level this holds already; the test is for the --map form, where either option may
    // have been left out.
    if (from.size() != 1 || to.size() != 1) return bad("exactly one --from and one --to are required");
    if (flying && !vias.empty()) return bad("--via has no meaning with --flying");

    auto map = bw::TmxMap::loadFile(mapFile);
    if (!map) {
        std::fprintf(stderr, "bulwark-tool path: cannot read map '%s'\n", mapFile.c_str());
        return 2;
    }
    // Created before the grids are made, so a failure between the two steps below still releases
    // the first.
    Cleanup cleanup;
    if (!NodeMap::createMapFromTmx(*map)) return bad("the map has no path layers");
    if (!BuildingInfoMap::createBuildingInfoMapFromTmx(*map)) return bad("the map's build grid cannot be made");
    NodeMap* nodes = NodeMap::sharedMap();
    BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
    for (const auto& b : built) {
        // Checked against the size of the loaded map before the grid is written, so a tile off the
        // map is a bad argument and not a stray write. Marking has to be finished before the
        // search starts.
        if (b[0] < 0 || b[1] < 0 || b[0] >= grid->getColumns() || b[1] >= grid->getRows())
            return bad("--built " + std::to_string(b[0]) + "," + std::to_string(b[1]) + " lies outside the map");
        grid->setHasBuilt(b[0], b[1], true);
    }
    std::vector<pathNode*> checkpoints;
    std::vector<std::vector<int>> all;
    all.push_back(from[0]);
    all.insert(all.end(), vias.begin(), vias.end());
    all.push_back(to[0]);
    for (const auto& c : all) {
        pathNode* n = nodes->getNode(c[0], c[1], c[2]);
        // The searches below are thus given real nodes. Whether a node is walkable is not tested
        // here; that is left to the search.
        if (!n)
            return bad("no node " + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) +
                       " on the map");
        checkpoints.push_back(n);
    }

    Astar astar;
    // Flying uses the two ends alone, which is why --via was refused with it above. Walking takes
    // the whole list in order.
    bool ok = flying ? astar.findPathFlyingMode(checkpoints.front(), checkpoints.back()) : astar.findPath(checkpoints);
    if (!ok) {
        std::printf("blocked\n");
        // A blocked route is a valid answer and not an error, so the exit code is 0; scripts must
        // read the output to tell the two apart.
        return 0;
    }
    std::printf("ok\n");
    // The nodes belong to the shared map, so they are printed before cleanup runs at the return.
    for (const pathNode* n : astar.getPath()) std::printf("%d,%d,%d\n", n->x, n->y, n->z);
    return 0;
}

// Constructed during static initialisation, which is how the command gets its name, help text and
// its declare and run functions registered without a call from elsewhere in this file.
const bw::tool::ToolCommand::Registrar registrar{"path", "search an enemy route on a TMX map",
                                                 bw::tool::ToolCommand::withOptions(declare, run)};

} // namespace
