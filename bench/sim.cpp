// Whole battles as bulwark-tool sim plays them (null renderer reading only picture sizes, null
// audio, no plan, a fixed seed), so the simulator's speed stays measured:
// - BM_SimBattle/LEVEL/DIFFICULTY: set-up, then the battle from its first tick to its end. The
//   time is the battle's loop alone; x_real_time is game-clock seconds per CPU second of it (the
//   simulator's goal is 1,000 or more; CPU time, so a busy machine does not blur it), setup_ms
//   the wall time of the start before it (application, level, map, sheets, play screen).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/GAME.h"
#include "app/GameApplication.h"
#include "battle/world/GAMEBattleSetup.h"
#include "battle/world/GAMEWorld.h"
#include "guidance/GAMEHelpSystem.h"
#include "host/DesktopHost.h"
#include "host/HostBridge.h"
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

void BM_SimBattle(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const int difficulty = static_cast<int>(state.range(1));
    bw::Log::setLevel(bw::LogLevel::Error);
    const std::string saves = (std::filesystem::temp_directory_path() / "bulwark-bench-sim").string();
    double simSeconds = 0, setupSeconds = 0;
    long long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto setupStart = std::chrono::steady_clock::now();
        std::error_code ignored;
        std::filesystem::remove_all(saves, ignored);
        bw::Files files;
        files.setWritableDir(saves);
        bw::Files::setCurrent(&files);
        auto resolve = [](const std::string& n) { return bw::Files::current().fullPath(n); };
        auto graphics = std::make_unique<bw::GraphicsContext>(std::make_unique<bw::NullRenderer>(bw::NullRenderer::Pictures::SizesOnly), resolve);
        graphics->install();
        bw::Audio::install(std::make_unique<bw::NullAudioEngine>(resolve));
        bw::DesktopHost host;
        bw::HostBridge::setCurrent(&host);
        {
            GameApplication app;
            app.applicationDidFinishLaunching();
            GAMEHelpSystem::deleteInstance();  // as in the simulator: no tutorial to pause the battle
            GAMEBattleSetup::prepare(level - 1, difficulty, GAMEBattleSetup::defaultTurretLoadout(level - 1), {});
            GAMELayerLoading::addBattleSheets();
            GAMEWorld::setBattleSeed(7);
            bw::Rc<GAMELayerPlay> play = GAMELayerPlay::create();
            GAMEWorld* world = play ? play->world() : nullptr;
            if (!world) {
                state.SkipWithError("the level did not load");
                break;
            }
            auto scene = bw::Scene::create();
            scene->addChild(play);
            bw::Stage& stage = bw::Stage::instance();
            stage.replaceScene(scene, 0);
            setupSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - setupStart).count();
            state.ResumeTiming();
            const long long maxFrames = static_cast<long long>(7200 / GAME::kTick);
            for (long long f = 0; f < maxFrames && !world->m_isWin && !world->m_isOver; ++f) {
                stage.frame(GAME::kTick);
                ++frames;
            }
            state.PauseTiming();
            simSeconds += world->battleSeconds();
        }
        bw::HostBridge::setCurrent(nullptr);
        bw::Audio::shutdown();
        graphics.reset();
        bw::Files::setCurrent(nullptr);
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["x_real_time"] = benchmark::Counter(simSeconds, benchmark::Counter::kIsRate);
    state.counters["sim_seconds"] = simSeconds / runs;
    state.counters["frames"] = static_cast<double>(frames) / runs;
    state.counters["setup_ms"] = setupSeconds * 1000 / runs;
}
// The two levels of the third mode on Heroic (the slowest to simulate), and two of the first.
BENCHMARK(BM_SimBattle)->Args({9, 2})->Args({16, 2})->Args({1, 2})->Args({5, 2})->Unit(benchmark::kMillisecond);

} // namespace
