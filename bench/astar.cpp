// A* benchmarks: the game's heap-based Astar against the literal list-based reference search,
// single searches and full drop checks (every ground path plus 300 walking enemies searching to
// the exit with a candidate tile built), on the 26x15 maze battle fixture and a 60x40 open map.
// The Speedup rows time both on the same work and report reference time / game time. The Level
// rows repeat the drop check on each shipped level (its own ground paths, 300 walkers).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include <rapidjson/document.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ReferenceAstar.h"
#include "map/Astar.h"
#include "map/BuildingInfoMap.h"
#include "map/NodeMap.h"
#include "map/RouteCutCheck.h"
#include "platform/Log.h"
#include "platform/TmxMap.h"

namespace {

// Every benchmark here starts with setUp, which creates the shared node map and build grid and
// fills a Scenario with work for them, then runs its timed loop and finishes with tearDown.
// GameSearch and ReferenceSearch offer the same static path and pair functions, so the templates
// can drive either algorithm with identical code. dropCheck alters the shared grid only while it
// runs, which lets both searches be timed one after the other on equal ground.
enum class MapKind { Maze, Open, Level };

// The node pointers are borrowed from the shared NodeMap, so a Scenario must not be used after
// tearDown has deleted that map.
struct Scenario {
    std::vector<std::vector<pathNode*>> paths;              // ground level paths (checkpoints)
    std::vector<std::pair<pathNode*, pathNode*>> enemies;   // walking enemy node -> its exit
    std::vector<std::pair<pathNode*, pathNode*>> queries;   // single searches
    std::vector<std::pair<int, int>> candidates;            // tiles a turret might be dropped on
};

// The ground paths of shipped level `level` (1 to 18) as checkpoint lists on the shared node map.
bool levelPaths(int level, std::vector<std::vector<pathNode*>>& out) {
    const std::string base = std::string(BULWARK_GENERATED_DIR);
    auto tmx = bw::TmxMap::loadFile(base + "/maps/level" + std::to_string(level) + ".tmx");
    // Both shared maps are built from the same tile map, and they must exist before the path loop
    // below, which turns coordinates into nodes of the shared map.
    if (!tmx || !NodeMap::createMapFromTmx(*tmx) || !BuildingInfoMap::createBuildingInfoMapFromTmx(*tmx)) return false;
    std::ifstream in(base + "/level/level" + std::to_string(level) + "/level" + std::to_string(level) + ".json");
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    // A file that could not be opened leaves the text empty. RapidJSON reports an empty document
    // as a parse error, so a missing level file also ends in false.
    doc.Parse(text.str().c_str());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("path")) return false;
    NodeMap* map = NodeMap::sharedMap();
    for (const auto& p : doc["path"].GetArray()) {
        // Flight paths are left out because the benchmark measures ground searches only.
        if (p.HasMember("isFlightPath") && p["isFlightPath"].IsTrue()) continue;
        // The list is ordered source, middle points, destination. setUp relies on this when it
        // takes back() of a path as the exit for walking enemies.
        std::vector<pathNode*> cps{map->getNode(p["srcx"].GetInt(), p["srcy"].GetInt(), p["srcz"].GetInt())};
        if (p.HasMember("middlepoint"))
            for (const auto& m : p["middlepoint"].GetArray())
                cps.push_back(map->getNode(m["x"].GetInt(), m["y"].GetInt(), m["z"].GetInt()));
        cps.push_back(map->getNode(p["desx"].GetInt(), p["desy"].GetInt(), p["desz"].GetInt()));
        // One check after the list is complete catches a null node from any of the three sources,
        // so no search is handed a null checkpoint.
        if (std::find(cps.begin(), cps.end(), nullptr) != cps.end()) return false;
        out.push_back(cps);
    }
    // A level without ground paths counts as a failure, since setUp deals enemies out with i %
    // paths.size(), which needs at least one path.
    return !out.empty();
}

// Builds the shared node map and build grid for the kind and picks the work, seeded.
bool setUp(MapKind kind, Scenario& s, int level = 0) {
    // Starting from an empty Scenario keeps work from an earlier call, whose nodes may be gone,
    // out of this one.
    s = Scenario{};
    NodeMap* map = nullptr;
    if (kind == MapKind::Level) {
        if (!levelPaths(level, s.paths)) return false;
        map = NodeMap::sharedMap();
    } else if (kind == MapKind::Maze) {
        auto tmx = bw::TmxMap::loadFile(std::string(BULWARK_TEST_FIXTURES_DIR) + "/maps/battle_maze.tmx");
        if (!tmx || !NodeMap::createMapFromTmx(*tmx) || !BuildingInfoMap::createBuildingInfoMapFromTmx(*tmx))
            return false;
        map = NodeMap::sharedMap();
        auto n = [&](int x, int y) { return map->getNode(x, y, 0); };
        // The first path crosses the 26-column map along row 7, from column 0 to column 25. The
        // other two go through a middle checkpoint, so each needs two legs.
        s.paths = {{n(0, 7), n(25, 7)}, {n(0, 1), n(9, 13), n(25, 7)}, {n(0, 12), n(17, 1), n(25, 13)}};
    } else {
        const int X = 60, Y = 40;
        if (!NodeMap::createMap(X, Y, 1) || !BuildingInfoMap::createBuildingInfoMap(X, Y)) return false;
        map = NodeMap::sharedMap();
        for (int x = 0; x < X; ++x)
            for (int y = 0; y < Y; ++y) {
                map->getNode(x, y, 0)->walkable = true;
                // Columns 2 to 57 become buildable and the two outermost columns on each side are
                // not marked, so no candidate from this loop covers a path's start or exit in
                // column 0 or 59.
                if (x > 1 && x < X - 2) BuildingInfoMap::sharedBuildingInfoMap()->setCanBuild(x, y, true);
            }
        map->linkAutomatically();
        auto n = [&](int x, int y) { return map->getNode(x, y, 0); };
        s.paths = {{n(0, 20), n(59, 20)}, {n(0, 0), n(30, 39), n(59, 0)}, {n(0, 39), n(59, 39)}};
    }
    BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
    std::vector<pathNode*> walkable;
    for (int x = 0; x < map->getX(); ++x)
        for (int y = 0; y < map->getY(); ++y) {
            // Walkable nodes are gathered per layer, so a position that is walkable on two layers
            // is listed twice and is twice as likely to be picked. The candidate test below runs
            // once per column and row, outside the layer loop.
            for (int z = 0; z < map->getZ(); ++z)
                if (map->getNode(x, y, z)->walkable) walkable.push_back(map->getNode(x, y, z));
            if (grid->isCanBuild(x, y)) s.candidates.push_back({x, y});
        }
    // The fixed seed repeats the same work on every run with the same standard library. Enemies,
    // queries and the shuffle draw from this one generator in turn, so changing the number of
    // enemies also changes the queries and the tile order.
    std::mt19937 rng(42);
    // Both bounds of the distribution are inclusive, hence size() - 1 as the upper one.
    auto pick = [&]() { return walkable[std::uniform_int_distribution<size_t>(0, walkable.size() - 1)(rng)]; };
    // Exits are dealt out in turn: with three paths, enemy 4 gets the last checkpoint of path 1.
    // The start is a random walkable node, not necessarily one on that path.
    for (int i = 0; i < 300; ++i) s.enemies.push_back({pick(), s.paths[i % s.paths.size()].back()});
    // The two picks are independent, so start and goal may coincide or have no route between them.
    // The braces fix the order of evaluation, start first, which keeps the pairs repeatable.
    for (int i = 0; i < 64; ++i) s.queries.push_back({pick(), pick()});
    // Benchmarks take candidates from the front, so the shuffle spreads even a run of a few
    // iterations over the map instead of along its first column.
    std::shuffle(s.candidates.begin(), s.candidates.end(), rng);
    return true;
}

// A search object is made per query, as the game does.
struct GameSearch {
    static bool path(const std::vector<pathNode*>& cps) { return Astar().findPath(cps); }
    static bool pair(pathNode* a, pathNode* b) { return Astar().findPath(a, b); }
};

// The reference search gets the shared map and grid passed in, and like the game's search it is
// constructed anew for each query, so construction is part of the measured time on both sides.
struct ReferenceSearch {
    static ReferenceAstar make() { return ReferenceAstar(NodeMap::sharedMap(), BuildingInfoMap::sharedBuildingInfoMap()); }
    static bool path(const std::vector<pathNode*>& cps) { return make().findPath(cps); }
    static bool pair(pathNode* a, pathNode* b) { return make().findPath(a, b); }
};

// One full drop check; returns how many searches succeeded.
template <typename Search>
int dropCheck(const Scenario& s, std::pair<int, int> tile) {
    BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
    // The tile counts as built during the searches only. Clearing it again at the end gives the
    // next check, or the other algorithm on the same tile, an unchanged grid.
    grid->setHasBuilt(tile.first, tile.second, true);
    int ok = 0;
    // Each success adds 1. A failed search does not end the check early, so with 3 paths and 300
    // enemies there are always 303 searches, whatever the tile blocks.
    for (const auto& p : s.paths) ok += Search::path(p);
    for (const auto& e : s.enemies) ok += Search::pair(e.first, e.second);
    grid->setHasBuilt(tile.first, tile.second, false);
    return ok;
}

// The same drop check as the game runs it: through a RouteCutCheck kept while the grid stays as
// it is (a turret dragged over tile after tile); returns how many routes stay open.
int cutCheck(RouteCutCheck& check, const Scenario& s, std::pair<int, int> tile) {
    int ok = 0;
    for (const auto& p : s.paths) ok += !check.cuts(p, tile.first, tile.second);
    std::vector<pathNode*> pair(2);
    for (const auto& e : s.enemies) {
        pair[0] = e.first;
        pair[1] = e.second;
        ok += !check.cuts(pair, tile.first, tile.second);
    }
    return ok;
}

// Deletes the shared maps so that the next benchmark's setUp starts afresh. Node pointers still
// held in a Scenario dangle from here on.
void tearDown() {
    NodeMap::deleteMap();
    BuildingInfoMap::deleteBuildingInfoMap();
}

// Times one search per iteration, cycling through the 64 queries, so the result is an average over
// short, long and possibly failing searches.
template <typename Search>
void BM_Search(benchmark::State& state, MapKind kind) {
    Scenario s;
    if (!setUp(kind, s)) return state.SkipWithError("cannot build the map");
    size_t i = 0;
    int ok = 0;
    for (auto _ : state) {
        const auto& q = s.queries[i++ % s.queries.size()];
        ok += Search::pair(q.first, q.second);
    }
    // Using the success count keeps the compiler from dropping the searches as work without a
    // result.
    benchmark::DoNotOptimize(ok);
    state.counters["searches/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    tearDown();
}

// Times one complete drop check per iteration on the next shuffled tile. Logging is switched off
// around the loop so that log output does not count as search time, and the previous level is put
// back afterwards.
template <typename Search>
void BM_DropCheck(benchmark::State& state, MapKind kind) {
    Scenario s;
    if (!setUp(kind, s)) return state.SkipWithError("cannot build the map");
    const bw::LogLevel level = bw::Log::level();
    bw::Log::setLevel(bw::LogLevel::Off);
    size_t i = 0;
    int ok = 0;
    for (auto _ : state) ok += dropCheck<Search>(s, s.candidates[i++ % s.candidates.size()]);
    benchmark::DoNotOptimize(ok);
    // Converts checks into searches: on the maze and the open map this is 3 + 300 = 303, so 10
    // checks a second are reported as 3030 searches a second.
    const double perCheck = static_cast<double>(s.paths.size() + s.enemies.size());
    state.counters["checks/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["searches/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * perCheck, benchmark::Counter::kIsRate);
    bw::Log::setLevel(level);
    tearDown();
}

// Times the same work with both searches and reports reference / game; also checks that both
// found the same number of routes.
void BM_Speedup(benchmark::State& state, MapKind kind, bool drop) {
    Scenario s;
    if (!setUp(kind, s)) return state.SkipWithError("cannot build the map");
    using Clock = std::chrono::steady_clock;
    double refTime = 0, gameTime = 0;
    size_t i = 0;
    for (auto _ : state) {
        int refOk = 0, gameOk = 0;
        // In drop mode both searches check the same tile, one after the other. Otherwise each runs
        // all 64 queries, so one iteration is 64 searches per side.
        if (drop) {
            auto tile = s.candidates[i++ % s.candidates.size()];
            auto t0 = Clock::now();
            refOk = dropCheck<ReferenceSearch>(s, tile);
            auto t1 = Clock::now();
            gameOk = dropCheck<GameSearch>(s, tile);
            auto t2 = Clock::now();
            refTime += std::chrono::duration<double>(t1 - t0).count();
            gameTime += std::chrono::duration<double>(t2 - t1).count();
        } else {
            auto t0 = Clock::now();
            for (const auto& q : s.queries) refOk += ReferenceSearch::pair(q.first, q.second);
            auto t1 = Clock::now();
            for (const auto& q : s.queries) gameOk += GameSearch::pair(q.first, q.second);
            auto t2 = Clock::now();
            refTime += std::chrono::duration<double>(t1 - t0).count();
            gameTime += std::chrono::duration<double>(t2 - t1).count();
        }
        // A speedup means nothing if the two find different results, so a differing success count
        // ends the benchmark with an error. Only the counts are compared, not the routes.
        if (refOk != gameOk) return state.SkipWithError("the searches disagree");
    }
    // Totals over all iterations are divided, so 40 ms of reference time against 10 ms of game
    // time gives 4. The benchmark's own time column covers both searches together.
    state.counters["speedup"] = gameTime > 0 ? refTime / gameTime : 0;
    state.counters["ref_ms"] = refTime * 1e3 / static_cast<double>(state.iterations());
    state.counters["game_ms"] = gameTime * 1e3 / static_cast<double>(state.iterations());
    tearDown();
}

// These wrappers give each template instance a plain function name for the registrations below.
void BM_GameSearch(benchmark::State& state, MapKind kind) { BM_Search<GameSearch>(state, kind); }
void BM_ReferenceSearch(benchmark::State& state, MapKind kind) { BM_Search<ReferenceSearch>(state, kind); }
void BM_GameDropCheck(benchmark::State& state, MapKind kind) { BM_DropCheck<GameSearch>(state, kind); }
void BM_ReferenceDropCheck(benchmark::State& state, MapKind kind) { BM_DropCheck<ReferenceSearch>(state, kind); }

// Drop check on every shipped level, the literal search against the game's on the same work:
// speedup is the drop check as the game runs it (RouteCutCheck over the game's search, its first
// check on a fresh grid included), search_speedup the plain game search alone, cold_ms the first
// check after the grid changed (every route searched once).
void BM_LevelDropCheck(benchmark::State& state) {
    Scenario s;
    const int level = static_cast<int>(state.range(0));
    if (!setUp(MapKind::Level, s, level)) return state.SkipWithError("cannot read the shipped level (build the assets)");
    const bw::LogLevel logLevel = bw::Log::level();
    bw::Log::setLevel(bw::LogLevel::Off);
    using Clock = std::chrono::steady_clock;
    double refTime = 0, gameTime = 0, cutTime = 0, coldTime = -1;
    RouteCutCheck check;
    size_t i = 0;
    for (auto _ : state) {
        auto tile = s.candidates[i++ % s.candidates.size()];
        auto t0 = Clock::now();
        int refOk = dropCheck<ReferenceSearch>(s, tile);
        auto t1 = Clock::now();
        int gameOk = dropCheck<GameSearch>(s, tile);
        auto t2 = Clock::now();
        int cutOk = cutCheck(check, s, tile);
        auto t3 = Clock::now();
        refTime += std::chrono::duration<double>(t1 - t0).count();
        gameTime += std::chrono::duration<double>(t2 - t1).count();
        cutTime += std::chrono::duration<double>(t3 - t2).count();
        if (coldTime < 0) coldTime = std::chrono::duration<double>(t3 - t2).count();
        if (refOk != gameOk || refOk != cutOk) return state.SkipWithError("the searches disagree");
    }
    bw::Log::setLevel(logLevel);
    const double n = static_cast<double>(state.iterations());
    state.counters["speedup"] = cutTime > 0 ? refTime / cutTime : 0;
    state.counters["search_speedup"] = gameTime > 0 ? refTime / gameTime : 0;
    state.counters["ref_ms"] = refTime * 1e3 / n;
    state.counters["game_ms"] = cutTime * 1e3 / n;
    state.counters["search_ms"] = gameTime * 1e3 / n;
    state.counters["cold_ms"] = coldTime * 1e3;
    state.counters["paths"] = static_cast<double>(s.paths.size());
    tearDown();
}
BENCHMARK(BM_LevelDropCheck)->DenseRange(1, 18)->Unit(benchmark::kMillisecond)->Iterations(100);

BENCHMARK_CAPTURE(BM_GameSearch, maze, MapKind::Maze);
BENCHMARK_CAPTURE(BM_ReferenceSearch, maze, MapKind::Maze);
BENCHMARK_CAPTURE(BM_GameSearch, open60x40, MapKind::Open);
BENCHMARK_CAPTURE(BM_ReferenceSearch, open60x40, MapKind::Open);
BENCHMARK_CAPTURE(BM_GameDropCheck, maze, MapKind::Maze)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReferenceDropCheck, maze, MapKind::Maze)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GameDropCheck, open60x40, MapKind::Open)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReferenceDropCheck, open60x40, MapKind::Open)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Speedup, search_maze, MapKind::Maze, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Speedup, search_open60x40, MapKind::Open, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Speedup, drop_check_maze, MapKind::Maze, true)->Unit(benchmark::kMillisecond);
// The iteration count is fixed at three because each iteration runs 303 searches with both
// algorithms on the larger map.
BENCHMARK_CAPTURE(BM_Speedup, drop_check_open60x40, MapKind::Open, true)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
