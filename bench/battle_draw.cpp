// A battle frame's drawing, twice over:
// - BM_BattleWorldFrame: the real battle (level 7, the play screen with its HUD) with 300 enemies
//   of all 17 kinds and 60 turrets of all 12 kinds firing, stepped two seconds so shots, hits and
//   deaths are on the map; the world orders its map as the battle does.
// - BM_BattleFrame: the same counts as plain sprites from the real sheets on a real map, ordered by
//   drawing depth, then the higher on the map first, with projectiles, effects and the play HUD:
//   the scene is fixed, so figures compare across engine changes.
// - BM_LateBattleScreen: the play screen at 1280 x 720 with a late battle running, frame by frame,
//   paced as the window paces it and unpaced: frames a second and the frame's work percentiles.
// User counters: draw_calls, quads, texture_switches of one frame; renderer_cpu_ms is the frame
// thread's time from beginFrame to the end of endFrame (visit, batching, the upload and the GL
// calls), without waiting for the GPU.
#include "app/GAME.h"
#include "app/GameApplication.h"
#include "battle/units/GAMEEnemy.h"
#include "battle/world/GAMEBattleSetup.h"
#include "battle/world/GAMERoundManage.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "guidance/GAMEHelpFile.h"
#include "guidance/GAMEHelpSystem.h"
#include "host/GAMEAddition.h"
#include "map/BuildingInfoMap.h"
#include "map/NodeMap.h"
#include "map/pathNode.h"
#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/GLES2Renderer.h"
#include "platform/GameWindow.h"
#include "platform/GraphicsContext.h"
#include "platform/Log.h"
#include "platform/NullAudioEngine.h"
#include "platform/NullRenderer.h"
#include "platform/Scene.h"
#include "platform/Stage.h"
#include "platform/Screenshot.h"
#include "platform/Sprite.h"
#include "platform/TileMap.h"
#include "platform/ui/LayoutLoader.h"
#include "screens/GAMELayerLoading.h"
#include "screens/GAMELayerPlay.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Two kinds of scene are drawn, each through a null renderer and through an offscreen GLES2 one:
// BattleScene assembles a fixed picture from sprites, while withBattle boots the game and hands
// its live scene to a callback. Each benchmark draws one frame untimed, then times repeated draws
// of the unchanged scene and passes the total to report. Scenes are destroyed before their
// graphics context, and the context before the window that owns the GL state.
constexpr int kWidth = 1120, kHeight = 720;
constexpr int kEnemies = 300, kTurrets = 60, kProjectiles = 120, kEffects = 40;
// The loops below index this table with % 17 and the turret table with % 12, so those numbers must
// change together with the tables.
const int kEnemyKinds[] = {14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 41, 43};
const int kTurretKinds[] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
const char* const kDirections[] = {"down", "left", "right", "up"};
// Drawing depths on the battle map: ground layer 0 at 1; enemies and turrets of path layer 0 at 4;
// shots and effects just above; health bars from 201.
constexpr int kUnitDepth = 4, kShotDepth = 5, kEffectDepth = 6, kHealthBarDepth = 201;

// One buffer is shared by all name formatting. A pointer returned by fmt is valid only until the
// next call, so callers must use or copy the text at once.
char name[96];
const char* fmt(const char* pattern, int a, int b = 0, int c = 0) {
    std::snprintf(name, sizeof name, pattern, a, b, c);
    return name;
}

// Deterministic spread over the map.
float scatter(int i, int salt, float range) {
    // The unsigned multiplications wrap around by design, mixing index and salt into a number that
    // is the same on each run.
    uint32_t h = uint32_t(i) * 2654435761u ^ uint32_t(salt) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The result has 10000 possible steps and stays below range: a remainder of 2500 with a range
    // of 800 gives 200.
    return float(h % 10000u) / 10000.0f * range;
}

// Holds a sprite until the final order is known. The reference keeps it alive before it has a
// parent, and the depth serves as sort key and later as child depth.
struct Placed {
    bw::Rc<bw::Node> node;
    int depth;
};

// Owns the fixed scene: a map with all sprites as its children, and the HUD beside it under a
// common root. It must not outlive the graphics context it was built with.
class BattleScene {
public:
    // Loads the sheets first, because sprites are looked up by frame name, then collects the
    // sprites, sorts them and attaches them to the map. Returns false if a sheet, the map or the
    // HUD layout is missing.
    bool build(bw::GraphicsContext& g) {
        for (const char* sheet : {"images/pictures1.plist", "images/pictures2.plist", "images/pictures3.plist",
                                  "images/pictures4.plist", "images/pictures5.plist", "images/pictures6.plist",
                                  "images/pictures7.plist"})
            if (!g.frames().addSheet(sheet)) return false;
        for (int kind : kTurretKinds)
            if (!g.frames().addSheet(fmt("images/turret/t%03d.plist", kind))) return false;

        root = bw::Node::create();
        map = bw::TileMap::create("maps/level1.tmx");
        if (!map) return false;
        // The area is in the map's own unscaled units. Sprites are placed in these units and
        // become children of the map, so its scale applies to them too.
        const bw::Size area(map->mapSize().width * map->tileSize().width, map->mapSize().height * map->tileSize().height);
        // The HUD covers the top; the map fills the rest as the battle scales it.
        map->setScale(kWidth / area.width);
        root->addChild(map);

        std::vector<Placed> placed;
        // Creates a sprite and queues it in placed without attaching it. A missing frame is
        // reported and skipped, which shows up as a lower map_nodes count. The returned plain
        // pointer stays valid because placed holds a reference.
        auto sprite = [&](const std::string& frame, bw::Vec2 at, int depth) -> bw::Sprite* {
            auto s = bw::Sprite::createWithFrameName(frame);
            if (!s || !s->hasPicture()) {
                std::fprintf(stderr, "battle_draw: no frame %s\n", frame.c_str());
                return nullptr;
            }
            s->setPosition(at);
            placed.push_back({s, depth});
            return s.get();
        };
        // x uses the given salt and y the next one. Callers pass 1, 7, 13 and 17, so no two groups
        // share a salt and their positions are unrelated.
        auto anywhere = [&](int i, int salt) { return bw::Vec2(scatter(i, salt, area.width), scatter(i, salt + 1, area.height)); };

        for (int i = 0; i < kEnemies; ++i) {
            const int kind = kEnemyKinds[i % 17];
            const bw::Vec2 at = anywhere(i, 1);
            // Direction and animation frame both follow i % 4, so they change together: enemy 5 is
            // kind 19, direction left, frame 2, giving e019_move_left_2.png.
            std::snprintf(name, sizeof name, "e%03d_move_%s_%d.png", kind, kDirections[i % 4], 1 + i % 4);
            sprite(name, at, kUnitDepth);
            // The bar sits 40 units above the enemy in two layers, the filled part one depth
            // higher than its background. With these two, each enemy adds three sprites.
            sprite("images/enemy_health_bar_normal.png", {at.x, at.y + 40}, kHealthBarDepth);
            sprite("images/enemy_health_bar_filled.png", {at.x, at.y + 40}, kHealthBarDepth + 1);
        }
        for (int i = 0; i < kTurrets; ++i) {
            const int kind = kTurretKinds[i % 12];
            const int level = 1 + i % 3;
            // Four kinds have a single picture per level. The others have one per angle, from 10
            // to 350 in steps of 20: turret 7 is kind 14, level 2, angle 150, giving
            // t014_level2_150.png.
            const bool turns = kind != 12 && kind != 13 && kind != 17 && kind != 18;
            const bw::Vec2 at = anywhere(i, 7);
            if (turns) sprite(fmt("t%03d_level%d_%d.png", kind, level, 10 + 20 * (i % 18)), at, kUnitDepth);
            else sprite(fmt("t%03d_level%d.png", kind, level), at, kUnitDepth);
            // The top part has the same position and depth as its base. It is queued second, and
            // the stable sort below keeps it there, so it is drawn over the base.
            if (kind == 12) sprite(fmt("t012_level%d_top.png", level), at, kUnitDepth);
        }
        const char* shots[] = {"t007_zidan.png", "t008_zidan.png", "t010_zidan.png", "t011_zidan.png",
                               "t015_zidan.png", "t016_zidan.png", "t014_jiguangshu.png", "t018_attack_1.png",
                               "t012_attack.png", "t013_attack_5.png"};
        for (int i = 0; i < kProjectiles; ++i)
            if (bw::Sprite* s = sprite(shots[i % 10], anywhere(i, 13), kShotDepth)) s->setRotation(float(i * 37 % 360));
        const char* effects[] = {"images/fx_enemy_dead_%d.png", "images/fx_blue_explode_%d.png",
                                 "images/fx_red_explode_%d.png", "images/fx_jiqiang_daji_%d.png"};
        // Effect and frame number both follow i % 4, so effect 6 is images/fx_red_explode_3.png.
        for (int i = 0; i < kEffects; ++i) sprite(fmt(effects[i % 4], 1 + i % 4), anywhere(i, 17), kEffectDepth);

        // By depth, then the higher on the map first; equal keys keep their order of arrival.
        std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
            if (a.depth != b.depth) return a.depth < b.depth;
            // A larger y is higher on the map and goes first, so figures lower down overlap those
            // behind them.
            return a.node->position().y > b.node->position().y;
        });
        // Attaching in sorted order carries the y order into the map, which the depth alone would
        // not express.
        for (const Placed& p : placed) map->addChild(p.node, p.depth);
        // With every frame found this is 900 for enemies and bars, 65 for turrets with their tops,
        // 120 shots and 40 effects, 1125 in all.
        mapNodes = placed.size();

        hud = bw::LayoutLoader::shared().load("ui/play.json");
        if (!hud) return false;
        hud->fitTo({float(kWidth), float(kHeight)});
        // The depth of 12 ranks the HUD against the map, its sibling under root. The health bars'
        // 201 counts only among the map's own children.
        root->addChild(hud, 12);
        return true;
    }

    bw::Rc<bw::Node> root;
    bw::Rc<bw::TileMap> map;
    bw::Rc<bw::UiLayout> hud;
    size_t mapNodes = 0;
};

// The object is created on first use and lasts until the program ends, so the global pointer set
// by Game stays valid across all benchmarks.
bw::Files& files() {
    static bw::Files f;
    return f;
}

// Each benchmark keeps one of these as a static local, so the setup runs once per benchmark
// function even though the library may call that function several times.
struct Game {
    Game() {
        bw::Log::setLevel(bw::LogLevel::Error);
        bw::Files::setCurrent(&files());
    }
    static bw::TextureStore::Resolver resolver() {
        // The lookup goes through the current Files object at the time of the call, not the one
        // that was current when the resolver was made.
        return [](const std::string& n) { return bw::Files::current().fullPath(n); };
    }
};

// The draw figures come from the last frame alone, which represents all of them since the scene
// does not change. A mapNodes of 0 leaves that counter out.
void report(benchmark::State& state, bw::GraphicsContext& g, double rendererSeconds, size_t mapNodes) {
    const bw::FrameStats stats = g.renderer().lastFrameStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["quads"] = stats.quads;
    state.counters["texture_switches"] = stats.textureSwitches;
    if (mapNodes) state.counters["map_nodes"] = double(mapNodes);
    // Averages the summed draw time: 0.5 s over 250 iterations gives 2 ms. The lower bound of 1
    // avoids a division by zero when no iteration ran.
    state.counters["renderer_cpu_ms"] = rendererSeconds * 1000.0 / double(std::max<int64_t>(1, state.iterations()));
}

void BM_BattleFrame_NullRenderer(benchmark::State& state) {
    static Game game;
    bw::GraphicsContext g(std::make_unique<bw::NullRenderer>(), Game::resolver());
    // The context is installed before the scene is built, and the scene is declared after it, so
    // it is destroyed first.
    g.install();
    g.renderer().setTextureSlotLimit(int(state.range(0)));
    BattleScene scene;
    if (!scene.build(g)) {
        state.SkipWithError("the battle scene does not build (are the assets generated?)");
        return;
    }
    const bw::DesignView view = bw::DesignView::forWindow(kWidth, kHeight);
    // The first draw may include one-time work such as texture uploads, so it happens before
    // timing starts.
    g.drawFrame(scene.root.get(), view);
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        g.drawFrame(scene.root.get(), view);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    report(state, g, seconds, scene.mapNodes);
}
// The argument caps the texture slots: 16 (a desktop GPU), 8 (the least GLES2 allows), 1 (no
// batching across textures, as before).
BENCHMARK(BM_BattleFrame_NullRenderer)->Arg(16)->Arg(8)->Arg(1)->Unit(benchmark::kMicrosecond);

// A hidden offscreen window with the GLES2 renderer installed for `fn`; skips the benchmark
// when either cannot start.
template <typename Fn>
void withOffscreenGraphics(benchmark::State& state, int width, int height, Fn&& fn) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    bw::GameWindow window;
    bw::GameWindow::Options o;
    o.width = width;
    o.height = height;
    o.hidden = true;
    o.vsync = false;
    if (!window.open(o)) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    {
        auto renderer = std::make_unique<bw::GLES2Renderer>();
        if (!renderer->ok()) {
            state.SkipWithError("the GLES2 renderer did not start");
            return;
        }
        bw::GraphicsContext g(std::move(renderer), Game::resolver());
        g.install();
        fn(window, g);
    }
    window.close();
}

void BM_BattleFrame_GLES2Offscreen(benchmark::State& state) {
    static Game game;
    withOffscreenGraphics(state, kWidth, kHeight, [&](bw::GameWindow& window, bw::GraphicsContext& g) {
        g.renderer().setTextureSlotLimit(int(state.range(0)));
        BattleScene scene;
        if (!scene.build(g)) {
            state.SkipWithError("the battle scene does not build (are the assets generated?)");
            return;
        }
        const bw::DesignView view = bw::DesignView::forWindow(window.drawableWidth(), window.drawableHeight());
        g.drawFrame(scene.root.get(), view);
        glFinish();
        double seconds = 0;
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            g.drawFrame(scene.root.get(), view);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            glFinish(); // the GPU's share goes into the wall time, not into renderer_cpu_ms
        }
        report(state, g, seconds, scene.mapNodes);
    });
}
BENCHMARK(BM_BattleFrame_GLES2Offscreen)->Arg(16)->Arg(8)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- the real battle ------------------------------------------------------------------------------

// Turrets of the twelve kinds in turn on the buildable tiles nearest the roads, through the world's
// own build rule.
void buildTurrets(GAMEWorld* world, int count = kTurrets) {
    BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
    NodeMap* nodes = NodeMap::sharedMap();
    std::vector<std::pair<int, std::pair<int, int>>> tiles; // (distance to a road, (col, row))
    for (int row = 0; row < grid->getRows(); ++row)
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
    std::stable_sort(tiles.begin(), tiles.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    int kind = 0;
    for (const auto& [d, tile] : tiles) {
        if (int(world->m_turrets.size()) >= count) break;
        world->m_battleGold = 1000000;
        if (world->buildTurret(kTurretKinds[kind % 12], tile.first, tile.second)) ++kind;
    }
}

// Enemies of all kinds in turn on every path, spread along the roads.
void topUp(GAMEWorld* world, int count = kEnemies) {
    int n = 0;
    while (int(world->m_enemies.size()) < count && n < count * 4) {
        bw::Rc<GAMEEnemy> e = GAMEEnemy::create(kEnemyKinds[n % 17]);
        const int path = n % GAMEDataManager::_dataLevel->getPathCount();
        ++n;
        if (!e || !GAMERoundManage::spawnEnemy(e.get(), path, e->m_originalHealth, e->m_originalSpeed, 1, 1)) continue;
        e->setState(GAMEEnemy::kStatePathPending, false);
        e->findPath();
        for (int t = 0; t < n % 400; ++t) e->update(GAME::kTick);
    }
    world->m_escapeLeft = 1000000;
}

// Boots the game on a graphics context and runs `draw` on a battle in full swing.
// `turrets` and `enemies` are the counts to build and to keep on the roads; a seasoned player has
// seen every lesson, so none holds the battle.
void withBattle(benchmark::State& state, bw::GraphicsContext& g, const std::function<void(bw::Node*, GAMEWorld*)>& draw,
                int turrets = kTurrets, int enemies = kEnemies, bool seasoned = false) {
    auto resolve = Game::resolver();
    bw::Audio::install(std::make_unique<bw::NullAudioEngine>(resolve));
    {
        GameApplication app;
        app.applicationDidFinishLaunching();
        if (seasoned)
            for (int id = 1; id <= GAMEHelpFile::kMaxHelpId; ++id) GAMEHelpSystem::getInstance()->setCurrHelpFinished(id);
        GAMEBattleSetup::prepare(6, 1, GAMEBattleSetup::defaultTurretLoadout(6), {});
        GAMELayerLoading::addBattleSheets();
        GAMEWorld::setBattleSeed(1);
        bw::Rc<GAMELayerPlay> play = GAMELayerPlay::create();
        GAMEWorld* world = play ? play->world() : nullptr;
        if (!world) {
            state.SkipWithError("level 7 did not load");
        } else {
            auto scene = bw::Scene::create();
            scene->addChild(play);
            bw::Stage::instance().replaceScene(scene, 0);
            bw::Stage::instance().frame(0);
            buildTurrets(world, turrets);
            topUp(world, enemies);
            bw::Scheduler* clock = GAME::getInstance()->m_scheduler;
            for (int i = 0; i < 120; ++i) {
                clock->update(GAME::kTick);
                bw::Stage::instance().frame(GAME::kTick);
            }
            topUp(world, enemies);
            state.counters["enemies"] = double(world->m_enemies.size());
            state.counters["turrets"] = double(world->m_turrets.size());
            draw(bw::Stage::instance().drawRoot(), world);
        }
    }
    bw::Stage::instance().shutdown();
    bw::Audio::shutdown();
}

void BM_BattleWorldFrame_NullRenderer(benchmark::State& state) {
    static Game game;
    files().setWritableDir((std::filesystem::temp_directory_path() / "bulwark-bench-battle-draw").string());
    bw::GraphicsContext g(std::make_unique<bw::NullRenderer>(), Game::resolver());
    g.install();
    g.renderer().setTextureSlotLimit(int(state.range(0)));
    withBattle(state, g, [&](bw::Node* root, GAMEWorld*) {
        const bw::DesignView view = bw::DesignView::forWindow(kWidth, kHeight);
        g.drawFrame(root, view);
        double seconds = 0;
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            g.drawFrame(root, view);
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
        report(state, g, seconds, 0);
    });
}
BENCHMARK(BM_BattleWorldFrame_NullRenderer)->Arg(16)->Arg(8)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BattleWorldFrame_GLES2Offscreen(benchmark::State& state) {
    static Game game;
    files().setWritableDir((std::filesystem::temp_directory_path() / "bulwark-bench-battle-draw").string());
    withOffscreenGraphics(state, kWidth, kHeight, [&](bw::GameWindow& window, bw::GraphicsContext& g) {
        g.renderer().setTextureSlotLimit(int(state.range(0)));
        withBattle(state, g, [&](bw::Node* root, GAMEWorld*) {
            const bw::DesignView view = bw::DesignView::forWindow(window.drawableWidth(), window.drawableHeight());
            g.drawFrame(root, view);
            glFinish();
            double seconds = 0;
            for (auto _ : state) {
                auto t0 = std::chrono::steady_clock::now();
                g.drawFrame(root, view);
                seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                glFinish();
            }
            report(state, g, seconds, 0);
        });
    });
}
BENCHMARK(BM_BattleWorldFrame_GLES2Offscreen)->Arg(16)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();


// --- a late battle on the screen, as the player sees it --------------------------------------------

// Nearest-rank percentile of an unsorted copy.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t rank = size_t(std::ceil(p * double(v.size())));
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

// The real play screen at 1280 x 720 in the offscreen window with the renderer's own choice of
// texture slots (one on a software rasteriser): level 7 with 48 turrets and the roads kept at 120
// enemies or more, run frame by frame as the game runs it (the stage's frame moves the battle one
// tick: shots, hits, deaths, kill pop-ups, effects, the HUD's numbers), then drawn. Each iteration
// is one frame; the enemies the turrets killed are replaced between frames, outside the clock.
// Argument 1, as the window runs: the frame is presented through the window's pacing (at most 60
// a second), so work_ms (the frame up to the end of drawing, what --stats counts) includes any
// wait for the rasteriser to let go of a texture the frame changes; fps is frames presented a
// second and over_16.7ms counts the frames whose work missed the interval. Argument 0, unpaced:
// each frame waits for the rasteriser to finish it (glFinish); frame_ms is that whole cost and fps
// what the machine could show with nothing else in the loop.
void BM_LateBattleScreen(benchmark::State& state) {
    constexpr int kLateWidth = 1280, kLateHeight = 720, kLateEnemies = 120, kLateTurrets = 48;
    static Game game;
    files().setWritableDir((std::filesystem::temp_directory_path() / "bulwark-bench-battle-draw").string());
    withOffscreenGraphics(state, kLateWidth, kLateHeight, [&](bw::GameWindow& window, bw::GraphicsContext& g) {
        const bw::DesignView view = bw::DesignView::forWindow(window.drawableWidth(), window.drawableHeight());
        bw::Stage::instance().setWindowSize(view.pixelWidth, view.pixelHeight);
        GAMEAddition::setViewScale(view.scale, view.scale);
        withBattle(
            state, g,
            [&](bw::Node* root, GAMEWorld* world) {
                bw::Stage& stage = bw::Stage::instance();
                GAME* game = GAME::getInstance();
                game->resume();
                std::vector<double> work, frame;
                work.reserve(size_t(state.max_iterations));
                frame.reserve(size_t(state.max_iterations));
                size_t fewest = world->m_enemies.size();
                using Clock = std::chrono::steady_clock;
                const bool paced = state.range(0) != 0;
                const auto start = Clock::now();
                int over = 0;
                for (auto _ : state) {
                    const auto t0 = Clock::now();
                    stage.frame(GameApplication::kFrameInterval);
                    g.drawFrame(stage.drawRoot() ? stage.drawRoot() : root, view);
                    const auto t1 = Clock::now();
                    if (paced) window.swap();
                    else glFinish();
                    const auto t2 = Clock::now();
                    const double workMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
                    const double frameMs = std::chrono::duration<double, std::milli>(t2 - t0).count();
                    work.push_back(workMs);
                    frame.push_back(frameMs);
                    if (workMs > 1000.0 / 60.0) ++over;
                    state.SetIterationTime(frameMs / 1000.0);
                    fewest = std::min(fewest, world->m_enemies.size());
                    topUp(world, kLateEnemies);
                }
                const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
                double total = 0;
                for (double f : frame) total += f;
                state.counters["work_ms_p50"] = percentile(work, 0.50);
                state.counters["work_ms_p99"] = percentile(work, 0.99);
                state.counters["work_ms_max"] = percentile(work, 1.0);
                if (paced) {
                    state.counters["fps"] = elapsed > 0 ? double(frame.size()) / elapsed : 0;
                    state.counters["over_16.7ms"] = over;
                } else {
                    state.counters["frame_ms_p50"] = percentile(frame, 0.50);
                    state.counters["frame_ms_p99"] = percentile(frame, 0.99);
                    state.counters["fps"] = total > 0 ? 1000.0 * double(frame.size()) / total : 0;
                }
                state.counters["fewest_enemies"] = double(fewest);
                state.counters["battle_ticks"] = double(game->ticks());
                report(state, g, 0, 0);
                state.counters.erase("renderer_cpu_ms");
                if (const char* shot = std::getenv("BULWARK_BENCH_SCREENSHOT")) {
                    g.drawFrame(stage.drawRoot(), view);
                    bw::Screenshot::savePng(g.renderer(), shot);
                }
            },
            kLateTurrets, kLateEnemies, true);
    });
}
// Ten seconds of battle each way.
BENCHMARK(BM_LateBattleScreen)->Arg(1)->Arg(0)->ArgName("paced")->Iterations(600)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
