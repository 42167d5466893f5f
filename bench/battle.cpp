// The battle step of a real level (level 7, two path layers with bridges) with 300 enemies on the
// map and 60 turrets of every kind firing at them: one game-clock tick, the world's frame and
// every animation, projectile and effect. Goal: 1 ms or less a step.
#include <benchmark/benchmark.h>

#include <algorithm>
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

// The benchmark boots the game on a null renderer and a null audio engine, fills a battle through
// buildTurrets and topUp, and then times single updates of the game clock. Enemies leave the map
// as the battle goes on, so the loop refills them with the timer paused to keep the load near
// kEnemies. The game objects live in an inner scope, because they must be gone before the audio,
// graphics and file services they use are taken down.
constexpr size_t kEnemies = 300;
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

void topUp(GAMEWorld* world) {
    static const int kinds[] = {14, 15, 16, 17, 21, 26, 41};
    int n = 0;
    while (world->m_enemies.size() < kEnemies) {
        bw::Rc<GAMEEnemy> e = GAMEEnemy::create(kinds[n % 7]);
        // Paths are taken in turn. The counter advances before the spawn check, so a failed
        // attempt moves on to the next kind and path.
        const int path = n % GAMEDataManager::_dataLevel->getPathCount();
        ++n;
        if (!e || !GAMERoundManage::spawnEnemy(e.get(), path, e->m_originalHealth, e->m_originalSpeed, 1, 1)) continue;
        e->setState(GAMEEnemy::kStatePathPending, false);
        e->findPath();
        // Each enemy is walked ahead by a different number of ticks, 1 for the first, 2 for the
        // second and up to 399, which spreads the crowd along the roads instead of stacking it at
        // the entrances.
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
        // The level argument counts from zero, so 6 is level 7.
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
        // A frame of zero seconds runs the stage once with the new scene without advancing time,
        // so this work stays out of the measurement.
        bw::Stage::instance().frame(0);
        bw::Scheduler* clock = GAME::getInstance()->m_scheduler;
        buildTurrets(world);
        topUp(world);
        for (auto _ : state) {
            clock->update(GAME::kTick);
            // Refilling waits until fewer than 280 enemies are left, so the pauses, which have a
            // cost of their own, come in batches of at least 21 enemies rather than after each
            // death.
            if (world->m_enemies.size() < kEnemies - 20) {
                state.PauseTiming();
                topUp(world);
                state.ResumeTiming();
            }
        }
        state.counters["enemies"] = static_cast<double>(world->m_enemies.size());
        state.counters["turrets"] = static_cast<double>(world->m_turrets.size());
        // Counts the turrets that have a target at the end, which shows whether the measured steps
        // contained real firing work.
        int aiming = 0;
        for (auto& t : world->m_turrets) aiming += t->targetEnemy() ? 1 : 0;
        state.counters["aiming"] = aiming;
    }
    bw::Audio::shutdown();
    graphics.reset();
    // The Files object is local to this function, so the global pointer to it is cleared before it
    // goes out of scope.
    bw::Files::setCurrent(nullptr);
}
BENCHMARK(BM_BattleStep)->Unit(benchmark::kMicrosecond);

} // namespace
