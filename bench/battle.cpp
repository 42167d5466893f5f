// The battle step of a real level (level 7, two path layers with bridges) with N enemies on the
// map (the argument: 100, 300, 1,000, 3,000) and 60 turrets of every kind firing at them: one
// game-clock tick, the world's frame and every animation, projectile and effect. Goals: 1 ms or
// less a step at 300; us_per_enemy at 3,000 within 1.3x of that at 300.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>
#include <memory>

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
            int nearest = 1 << 20;
            for (int x = 0; x < nodes->getX(); ++x)
                for (int y = 0; y < nodes->getY(); ++y)
                    for (int z = 0; z < nodes->getZ(); ++z)
                        if (nodes->getNode(x, y, z)->walkable && !(x == col && y == row))
                            nearest = std::min(nearest, std::abs(x - col) + std::abs(y - row));
            tiles.push_back({nearest, {col, row}});
        }
    }
    std::stable_sort(tiles.begin(), tiles.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    int kind = 0;
    for (const auto& [d, tile] : tiles) {
        if (world->m_turrets.size() >= kTurrets) break;
        world->m_battleGold = 1000000;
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
BENCHMARK(BM_BattleStep)->Arg(100)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

} // namespace
