// bulwark-tool path: runs the game's route search on a TMX map. Fills the node map and build
// grid from the map, marks --built tiles, then searches start, vias, end (or flies with
// --flying) and prints "ok" and the route one "x,y,z" per line, or "blocked". Exit 0 for either
// answer, 2 for a bad argument or an unreadable map.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ToolCommand.h"
#include "data/GAMEDataLevel.h"
#include "platform/Files.h"
#include "map/Astar.h"
#include "map/BuildingInfoMap.h"
#include "map/NodeMap.h"
#include "platform/TmxMap.h"

namespace {

const char* const kUsage =
    "usage: bulwark-tool path --map FILE.tmx --from X,Y,Z [--via X,Y,Z ...] --to X,Y,Z [--flying]\n"
    "                         [--built X,Y ...]\n"
    "       bulwark-tool path --level N --path I [--data-dir DIR] [--built X,Y ...]\n"
    "         (the route of path I of level N, 1 to 18: ground paths through their checkpoints,\n"
    "          flight paths in flying mode)\n";

// Exactly count comma-separated integers.
bool parseInts(const char* text, size_t count, std::vector<int>& out) {
    // out holds exactly count values on success; after a failure it may hold the first few, so
    // callers must use it only when the result is true. For "3,4,0" and a count of 3, each pass
    // reads a number and the first two also step over a comma.
    out.clear();
    const char* p = text;
    for (size_t i = 0; i < count; ++i) {
        char* end = nullptr;
        long v = std::strtol(p, &end, 10);
        // end == p means no digits were found. The range test also catches overflow, since strtol
        // then returns the limit of long, and it makes the cast to int lossless.
        if (end == p || v < -1000000 || v > 1000000) return false;
        out.push_back(static_cast<int>(v));
        p = end;
        if (i + 1 < count) {
            if (*p != ',') return false;
            ++p;
        }
    }
    // Text left over means failure, so "1,2,3,4" is refused when three values are wanted.
    return *p == '\0';
}

// Returns the exit code for a bad argument, so run can report and leave in a single statement.
int bad(const std::string& message) {
    std::fprintf(stderr, "bulwark-tool path: %s\n%s", message.c_str(), kUsage);
    return 2;
}

// The node map and build grid are shared, global objects; this releases them on each return that
// follows its declaration in run.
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
    // The comma operator stores the message and then yields false as the return value; the
    // failures below use the same form.
    if (!text) return error = "cannot read " + levelFile, false;
    // Read as the game reads it, so the tool answers for what the game will play.
    const GAMEDataLevel::LevelDocument doc = GAMEDataLevel::readLevelDocument(*text);
    if (!doc.ok) return error = levelFile + " is not a usable level file", false;
    // The path number counts from 0: a level with 3 paths takes 0 to 2. The sign is tested before
    // the cast to size_t.
    if (index < 0 || static_cast<size_t>(index) >= doc.paths.size())
        return error = "level " + std::to_string(level) + " has " + std::to_string(doc.paths.size()) + " paths", false;
    const GAMEDataLevel::LevelPath& p = doc.paths[static_cast<size_t>(index)];
    if (!p.usable) return error = "path " + std::to_string(index) + " of " + levelFile + " is refused by the game", false;
    auto cell = [](const GAMEDataLevel::Cell& c) { return std::vector<int>{c.x, c.y, c.z}; };
    // Appends to lists that run has checked to be empty, so its later test for exactly one start
    // and one end also holds for level paths.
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

// Reads the arguments first, then turns a level and path number into the same variables that
// --map, --from, --via and --to fill. From there both forms share one route: load the map, build
// the grids, mark built tiles, look up the nodes, search and print.
int run(int argc, char** argv) {
    std::string mapFile, dataDir;
    int level = 0, pathIndex = -1;
    std::vector<std::vector<int>> from, vias, to, built;
    bool flying = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the values after an option and moves the outer loop's i past them. It stops at the
        // next word starting with "--", so a negative number, with its single dash, is still read
        // as a value. For --via 1,2,0 3,4,0 it adds two points and returns true; with no value at
        // all it returns false.
        auto values = [&](std::vector<std::vector<int>>& into, size_t count, bool many) -> bool {
            int taken = 0;
            while (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) {
                std::vector<int> v;
                if (!parseInts(argv[i + 1], count, v)) return false;
                into.push_back(v);
                ++i;
                ++taken;
                if (!many) break;
            }
            return taken > 0;
        };
        if (arg == "--help" || arg == "-h") {
            std::printf("%s", kUsage);
            return 0;
        } else if (arg == "--map") {
            if (i + 1 >= argc) return bad("--map needs a file");
            mapFile = argv[++i];
        } else if (arg == "--from") {
            if (!values(from, 3, false)) return bad("--from needs X,Y,Z");
        } else if (arg == "--to") {
            if (!values(to, 3, false)) return bad("--to needs X,Y,Z");
        } else if (arg == "--via") {
            if (!values(vias, 3, true)) return bad("--via needs X,Y,Z");
        } else if (arg == "--built") {
            if (!values(built, 2, true)) return bad("--built needs X,Y");
        } else if (arg == "--flying") {
            flying = true;
        } else if (arg == "--level" || arg == "--path") {
            if (i + 1 >= argc) return bad(arg + " needs a number");
            // Whole numbers in range only: a value past int must not wrap round to a valid one.
            const char* text = argv[++i];
            char* end = nullptr;
            errno = 0;
            // A long long holds values past int, so they can be seen and refused: 4294967297 would
            // become 1 if cast directly to a 32-bit int.
            const long long v = std::strtoll(text, &end, 10);
            if (end == text || *end || errno == ERANGE) return bad(arg + " needs a whole number");
            if (arg == "--level" && (v < 1 || v > 18)) return bad("--level takes 1 to 18");
            if (arg == "--path" && (v < 0 || v > 1000)) return bad("--path takes 0 to the level's path count");
            (arg == "--level" ? level : pathIndex) = static_cast<int>(v);
        } else if (arg == "--data-dir") {
            if (i + 1 >= argc) return bad("--data-dir needs a folder");
            dataDir = argv[++i];
        } else {
            return bad("unknown argument '" + arg + "'");
        }
    }
    // 0 and -1 mean "not given", which works because the parser accepts no level below 1 and no
    // path below 0. Giving --path alone therefore enters this branch and is told that a level is
    // needed.
    if (level != 0 || pathIndex >= 0) {
        if (level < 1 || level > 18) return bad("--level takes 1 to 18");
        if (pathIndex < 0) return bad("--level needs --path I");
        // Has to run before fromLevel, which writes to these same variables; afterwards the user's
        // values could not be told from the level's.
        if (!mapFile.empty() || !from.empty() || !to.empty() || !vias.empty() || flying)
            return bad("--level takes its map and route from the level file");
        std::string error;
        if (!fromLevel(level, pathIndex, dataDir, mapFile, from, vias, to, flying, error)) return bad(error);
    }
    if (mapFile.empty()) return bad("--map is required");
    if (from.size() != 1 || to.size() != 1) return bad("exactly one --from and one --to are required");
    // Cannot fail for a level's flight path, because fromLevel leaves vias empty when flying is
    // set.
    if (flying && !vias.empty()) return bad("--via has no meaning with --flying");

    auto map = bw::TmxMap::loadFile(mapFile);
    if (!map) {
        std::fprintf(stderr, "bulwark-tool path: cannot read map '%s'\n", mapFile.c_str());
        return 2;
    }
    Cleanup cleanup;
    // The guard above is already in place, so a failure here or in the next call still cleans up.
    if (!NodeMap::createMapFromTmx(*map)) return bad("the map has no path layers");
    if (!BuildingInfoMap::createBuildingInfoMapFromTmx(*map)) return bad("the map's build grid cannot be made");
    NodeMap* nodes = NodeMap::sharedMap();
    BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
    // Tiles are marked before the search so that the route takes them into account. The bounds are
    // tested against the grid's own size before each write.
    for (const auto& b : built) {
        if (b[0] < 0 || b[1] < 0 || b[0] >= grid->getColumns() || b[1] >= grid->getRows())
            return bad("--built " + std::to_string(b[0]) + "," + std::to_string(b[1]) + " lies outside the map");
        grid->setHasBuilt(b[0], b[1], true);
    }
    std::vector<pathNode*> checkpoints;
    std::vector<std::vector<int>> all;
    all.push_back(from[0]);
    all.insert(all.end(), vias.begin(), vias.end());
    all.push_back(to[0]);
    // A position with no node is a bad argument. Whether an existing node can be walked on is not
    // asked here, so that question is left to the search.
    for (const auto& c : all) {
        pathNode* n = nodes->getNode(c[0], c[1], c[2]);
        if (!n)
            return bad("no node " + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) +
                       " on the map");
        checkpoints.push_back(n);
    }

    Astar astar;
    // The flying search takes just the two ends, while the walking search gets the full list in
    // order: start, vias, end.
    bool ok = flying ? astar.findPathFlyingMode(checkpoints.front(), checkpoints.back()) : astar.findPath(checkpoints);
    if (!ok) {
        std::printf("blocked\n");
        // Blocked is a valid answer to the question asked, so scripts must read the output to tell
        // it from "ok".
        return 0;
    }
    std::printf("ok\n");
    for (const pathNode* n : astar.getPath()) std::printf("%d,%d,%d\n", n->x, n->y, n->z);
    return 0;
}

// Built at namespace scope, so its constructor receives the command name, help text and run during
// static initialization.
const bw::tool::ToolCommand::Registrar registrar{"path", "search an enemy route on a TMX map", run};

} // namespace
