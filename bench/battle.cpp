// The battle step of a real level (level 7, two path layers with bridges) with N enemies on the
// map and 60 turrets of every kind firing at them: one game-clock tick, the world's frame and
// every animation, projectile and effect. Goals: 1 ms or less a step at 300; us_per_enemy at
// 3,000 within 1.3x of that at 300.
//
//   bench_battle [--enemies=100,300,1000,3000] [benchmark flags]
//
// After the table it prints each count's us_per_enemy (the lowest of its repetitions: the run
// least disturbed by other work on the machine) and the ratio of the largest count to 300.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <filesystem>
#include <utility>
#include <vector>
#include <memory>
#include <unistd.h>

#include "app/GAME.h"
#include "app/GameApplication.h"
#include "battle/turrets/GAMETurret.h"
#include "battle/units/GAMEEnemy.h"
#include "battle/world/GAMEBattleSetup.h"
#include "battle/world/GAMERoundManage.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "host/HostBridge.h"
#include "map/BuildingInfoMap.h"
#include "map/NodeMap.h"
#include "map/pathNode.h"
#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/GraphicsContext.h"
#include "platform/Log.h"
#include "platform/NullAudioEngine.h"
#include "platform/NullRenderer.h"
#include "platform/Scene.h"
#include "platform/Stage.h"
#include "screens/GAMELayerLoading.h"
#include "screens/GAMELayerPlay.h"

namespace {

constexpr size_t kTurrets = 60;

// kTurrets turrets, the twelve kinds in turn, on the buildable tiles nearest the level's roads
// first, through the world's own build rule (which refuses a tile that would wall a road in).
void buildTurrets(GAMEWorld* world) {
    BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
    NodeMap* nodes = NodeMap::sharedMap();
    std::vector<std::pair<int, std::pair<int, int>>> tiles;  // (distance to a road, (col, row))
    for (int row = 0; row < grid->getRows(); ++row) {
        for (int col = 0; col < grid->getColumns(); ++col) {
            if (!grid->isCanBuild(col, row)) continue;
            // The start value exceeds any distance on the map. The tile's own position is skipped
            // below, since a buildable tile that is itself walkable would otherwise always be at
            // distance 0.
            int nearest = 1 << 20;
            for (int x = 0; x < nodes->getX(); ++x)
                for (int y = 0; y < nodes->getY(); ++y)
                    for (int z = 0; z < nodes->getZ(); ++z)
                        if (nodes->getNode(x, y, z)->walkable && !(x == col && y == row))
                            nearest = std::min(nearest, std::abs(x - col) + std::abs(y - row));
            tiles.push_back({nearest, {col, row}});
        }
    }
    // The stable sort keeps tiles of equal distance in row, then column order, so each run builds
    // the same layout.
    std::stable_sort(tiles.begin(), tiles.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    int kind = 0;
    for (const auto& [d, tile] : tiles) {
        if (world->m_turrets.size() >= kTurrets) break;
        // Gold is refilled before each attempt so that the price never decides whether a turret is
        // built.
        world->m_battleGold = 1000000;
        // Kinds run from 7 to 18 and then start over. The counter moves only on success, so a kind
        // refused on one tile is tried again on the next.
        if (world->buildTurret(7 + kind % 12, tile.first, tile.second)) ++kind;
    }
}

void topUp(GAMEWorld* world, size_t enemies) {
    static const int kinds[] = {14, 15, 16, 17, 21, 26, 41};
    int n = 0;
    while (world->m_enemies.size() < enemies) {
        bw::Rc<GAMEEnemy> e = GAMEEnemy::create(kinds[n % 7]);
        const int path = n % GAMEDataManager::_dataLevel->getPathCount();
        ++n;
        if (!e || !GAMERoundManage::spawnEnemy(e.get(), path, e->m_originalHealth, e->m_originalSpeed, 1, 1)) continue;
        e->setState(GAMEEnemy::kStatePathPending, false);
        e->findPath();
        for (int t = 0; t < n % 400; ++t) e->update(GAME::kTick);
    }
    world->m_escapeLeft = 1000000;
}

void BM_BattleStep(benchmark::State& state) {
    bw::Log::setLevel(bw::LogLevel::Error);
    bw::Files files;
    files.setWritableDir((std::filesystem::temp_directory_path() / "bulwark-bench-battle").string());
    bw::Files::setCurrent(&files);
    auto resolve = [](const std::string& n) { return bw::Files::current().fullPath(n); };
    auto graphics = std::make_unique<bw::GraphicsContext>(std::make_unique<bw::NullRenderer>(bw::NullRenderer::Pictures::SizesOnly), resolve);
    graphics->install();
    bw::Audio::install(std::make_unique<bw::NullAudioEngine>(resolve));
    {
        GameApplication app;
        app.applicationDidFinishLaunching();
        GAMEBattleSetup::prepare(6, 1, GAMEBattleSetup::defaultTurretLoadout(6), {});
        GAMELayerLoading::addBattleSheets();
        GAMEWorld::setBattleSeed(1);
        bw::Rc<GAMELayerPlay> play = GAMELayerPlay::create();
        GAMEWorld* world = play ? play->world() : nullptr;
        if (!world) {
            state.SkipWithError("level 7 did not load");
            return;
        }
        auto scene = bw::Scene::create();
        scene->addChild(play);
        bw::Stage::instance().replaceScene(scene, 0);
        bw::Stage::instance().frame(0);
        bw::Scheduler* clock = GAME::getInstance()->m_scheduler;
        buildTurrets(world);
        const size_t enemies = static_cast<size_t>(state.range(0));
        topUp(world, enemies);
        double enemySteps = 0, stepSeconds = 0;
        for (auto _ : state) {
            enemySteps += static_cast<double>(world->m_enemies.size());
            const auto t0 = std::chrono::steady_clock::now();
            clock->update(GAME::kTick);
            stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (world->m_enemies.size() < enemies - enemies / 15) {
                state.PauseTiming();
                topUp(world, enemies);
                state.ResumeTiming();
            }
        }
        // Enemies on the map averaged over the steps; per-enemy time is the step's over that.
        state.counters["enemies"] = enemySteps / static_cast<double>(state.iterations());
        state.counters["us_per_enemy"] = enemySteps > 0 ? stepSeconds * 1e6 / enemySteps : 0;
        state.counters["turrets"] = static_cast<double>(world->m_turrets.size());
        int aiming = 0;
        for (auto& t : world->m_turrets) aiming += t->targetEnemy() ? 1 : 0;
        state.counters["aiming"] = aiming;
    }
    bw::Audio::shutdown();
    graphics.reset();
    bw::Files::setCurrent(nullptr);
}
// The counts of the --enemies list; null (with the reason on stderr) for a malformed one.
bool parseCounts(const char* text, std::vector<long>* counts) {
    counts->clear();
    const std::string list(text);
    size_t at = 0;
    while (at <= list.size()) {
        const size_t comma = std::min(list.find(',', at), list.size());
        const std::string item = list.substr(at, comma - at);
        char* end = nullptr;
        const long n = std::strtol(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0' || n < 1 || n > 100000) {
            std::fprintf(stderr, "bench_battle: --enemies: '%s' is not a whole number from 1 to 100000\n", item.c_str());
            return false;
        }
        counts->push_back(n);
        at = comma + 1;
    }
    return true;
}

// Keeps each count's us_per_enemy from the measured runs (not the aggregates) as they are shown.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    FigureReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Color : OO_None) {}
    std::map<long, double> best;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const auto figure = run.counters.find("us_per_enemy");
            const auto count = countOf(run.benchmark_name());
            if (figure == run.counters.end() || count <= 0) continue;
            auto [it, fresh] = best.emplace(count, figure->second.value);
            if (!fresh) it->second = std::min(it->second, static_cast<double>(figure->second.value));
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    static long countOf(const std::string& name) {
        const size_t slash = name.rfind('/');
        return slash == std::string::npos ? 0 : std::strtol(name.c_str() + slash + 1, nullptr, 10);
    }
};

} // namespace

int main(int argc, char** argv) {
    std::vector<long> counts{100, 300, 1000, 3000};
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        constexpr const char* kFlag = "--enemies=";
        if (i > 0 && std::strncmp(argv[i], kFlag, std::strlen(kFlag)) == 0) {
            if (!parseCounts(argv[i] + std::strlen(kFlag), &counts)) return 2;
            continue;
        }
        rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 2;
    auto* bench = benchmark::RegisterBenchmark("BM_BattleStep", BM_BattleStep)->Unit(benchmark::kMicrosecond);
    for (long n : counts) bench->Arg(n);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.best.empty()) return 0;
    std::printf("us_per_enemy (lowest of the repetitions):");
    for (const auto& [n, us] : reporter.best) std::printf(" %ld: %.3f", n, us);
    std::printf("\n");
    const auto base = reporter.best.find(300);
    const auto top = std::prev(reporter.best.end());
    if (base != reporter.best.end() && top->first > base->first && base->second > 0)
        std::printf("ratio %ld/300: %.2f\n", top->first, top->second / base->second);
    return 0;
}
