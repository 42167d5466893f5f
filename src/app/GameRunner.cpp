#include "app/GameRunner.h"

#include <SDL.h>
#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

#include "app/GameApplication.h"
#include "app/GAMESceneManager.h"
#include "app/InputScript.h"
#include "app/MonkeyPlayer.h"
#include "battle/world/GAMEBattlePlan.h"
#include "battle/world/GAMEBattlePlanRecorder.h"
#include "battle/world/GAMEBattleSetup.h"
#include "battle/world/GAMEWorld.h"
#include "host/DesktopHost.h"
#include "host/GAMEAddition.h"
#include "host/LeaderboardOverlay.h"
#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/FrameStatistics.h"
#include "platform/FrameStatsOverlay.h"
#include "platform/GLES2Renderer.h"
#include "platform/GameWindow.h"
#include "platform/GraphicsContext.h"
#include "platform/InputTranslator.h"
#include "platform/KeyTable.h"
#include "platform/Log.h"
#include "platform/NullAudioEngine.h"
#include "platform/NullRenderer.h"
#include "platform/Screenshot.h"
#include "platform/Stage.h"
#include "platform/UiTrace.h"
#include "platform/WindowSettings.h"
#include "screens/GAMELayer.h"
#include "screens/GAMELayerKeyList.h"

namespace {

// Window, renderer and input of one run. Headless runs have no window and draw through the null
// renderer, so node sizes and counters behave the same.
struct Presentation {
    std::unique_ptr<bw::GameWindow> window;
    std::unique_ptr<bw::GraphicsContext> graphics;
    bw::InputTranslator input;
    std::unique_ptr<bw::WindowSettings> windowSettings;  // only for a player's run, see run()

    bool open(bool headless, bool rememberWindow, int width, int height) {
        auto resolver = [](const std::string& name) { return bw::Files::current().fullPath(name); };
        std::unique_ptr<bw::Renderer> renderer;
        if (!headless) {
            window = std::make_unique<bw::GameWindow>();
            bw::GameWindow::Options o;
            o.title = "Bulwark";
            if (rememberWindow) {
                windowSettings = std::make_unique<bw::WindowSettings>(bw::WindowSettings::defaultPath());
                windowSettings->load();
                windowSettings->applyTo(o);
            }
            if (width > 0) o.width = width;
            if (height > 0) o.height = height;
            if (!window->open(o)) return false;
            auto gl = std::make_unique<bw::GLES2Renderer>();
            if (!gl->ok()) return false;
            renderer = std::move(gl);
        } else {
            renderer = std::make_unique<bw::NullRenderer>();
        }
        graphics = std::make_unique<bw::GraphicsContext>(std::move(renderer), resolver);
        graphics->install();
        return true;
    }

    // Counted frames (headless, --frames, scripts) take no fixed wall time, so a picture decoding
    // in the background would arrive after an unpredictable number of frames: wait for every load
    // asked for and deliver it in this frame, so such a run sees the same frames every time.
    void settleLoads(bool countedFrames) {
        bw::TextureStore& textures = graphics->textures();
        if (!countedFrames) {
            textures.pump();
            return;
        }
        const Uint64 start = SDL_GetTicks64();
        while (textures.pendingCount() > 0 && SDL_GetTicks64() - start < 20000) {
            if (textures.pump() == 0) SDL_Delay(1);
        }
    }

    bw::DesignView view() const {
        if (window) return window->designView();
        return bw::DesignView::forWindow(1120, 720);
    }

    // Horizontal shift that keeps a scene built for another width centred after a resize.
    float sceneOffset(bw::Stage& stage) const {
        bw::Scene* scene = stage.runningScene();
        if (!scene) return 0;
        return (stage.visibleSize().width - scene->builtForSize().width) / 2;
    }

    void draw(bw::Stage& stage, bw::FrameStatsOverlay* overlay) {
        bw::Renderer& r = graphics->renderer();
        r.beginFrame(view());
        bw::Affine shift;
        shift.tx = sceneOffset(stage);
        if (bw::Node* root = stage.drawRoot()) root->visit(r, shift);
        if (overlay) {
            overlay->placeIn(stage.visibleSize());
            overlay->visit(r, bw::Affine::identity());
        }
        r.endFrame();
    }
};

// CPU time of the calling thread: a frame's own cost, not the time others on the machine took.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string screenshotName() {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    return std::string("screenshot-") + stamp + ".png";
}

// "LEVEL" or "LEVEL:DIFFICULTY" with level 1 to 18; the difficulty by name or 0 to 2 (Casual when absent).
bool parseBattleChoice(const std::string& text, int& levelNumber, int& difficulty) {
    const size_t colon = text.find(':');
    const std::string levelText = text.substr(0, colon);
    if (levelText.empty() || levelText.size() > 2 || levelText.find_first_not_of("0123456789") != std::string::npos) return false;
    levelNumber = std::stoi(levelText);
    difficulty = colon == std::string::npos ? 0 : GAMEBattleSetup::difficultyFromName(text.substr(colon + 1));
    return levelNumber >= 1 && levelNumber <= 18 && difficulty >= 0;
}

} // namespace

bool GameRunOptions::parseWindowSize(const std::string& text, int* width, int* height) {
    int w = 0, h = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &rest) != 2) return false;
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
    if (width) *width = w;
    if (height) *height = h;
    return true;
}

std::string GameRunner::rootLayerClassName(bw::Scene* scene) {
    if (!scene || scene->children().empty()) return "none";
    return className(*scene->children().front());
}

std::string GameRunner::className(const bw::Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

int GameRunner::run(const GameRunOptions& options) {
    bw::LogLevel level;
    if (!bw::Log::parseLevel(options.logLevel, level)) {
        std::fprintf(stderr, "bulwark: unknown log level '%s'\n", options.logLevel.c_str());
        return 2;
    }
    bw::Log::setLevel(level);

    InputScript script;
    bool haveScript = !options.scriptPath.empty();
    if (haveScript && !script.load(options.scriptPath)) {
        std::fprintf(stderr, "bulwark: %s\n", script.error().c_str());
        return 2;
    }

    // The player's keys, for every run: a script presses keys by name through the same table.
    bw::KeyTable::current().load(bw::KeyTable::defaultPath());
    bw::UiTrace::setEnabled(options.traceUi);

    bw::Files files;
    files.prependSearchPath(options.dataDir);
    if (!options.saveDir.empty()) files.setWritableDir(options.saveDir);
    // A monkey taps the store and share buttons too: it must not open pages on the desktop.
    if (options.monkeySeed >= 0) files.setUrlOpener("true");
    bw::Files::setCurrent(&files);

    // Runs that count frames or play a script open the default window, so their pictures do not
    // depend on where the player left it; only a player's run remembers the window.
    const bool playersRun = !options.headless && options.frames < 0 && !haveScript;
    Presentation screen;
    int width = 0, height = 0;
    if (!options.windowSize.empty() && !GameRunOptions::parseWindowSize(options.windowSize, &width, &height)) {
        std::fprintf(stderr, "bulwark: window size '%s' is not WIDTHxHEIGHT\n", options.windowSize.c_str());
        bw::Files::setCurrent(nullptr);
        return 2;
    }
    if (!screen.open(options.headless, playersRun, width, height)) {
        std::fprintf(stderr, "bulwark: cannot open a window with OpenGL ES 2 (try --headless)\n");
        bw::Files::setCurrent(nullptr);
        return 1;
    }
    auto resolver = [](const std::string& name) { return bw::Files::current().fullPath(name); };
    if (options.headless) bw::Audio::install(std::make_unique<bw::NullAudioEngine>(resolver));
    else bw::Audio::install(bw::AudioEngine::create(resolver));

    bw::DesktopHost host;
    host.setLeaderboardPresenter([&host](const std::string& id) { bw::LeaderboardOverlay::show(host.leaderboards(), id); });
    bw::HostBridge::setCurrent(&host);

    bw::Stage& stage = bw::Stage::instance();
    {
        bw::DesignView v = screen.view();
        stage.setWindowSize(v.pixelWidth, v.pixelHeight);
        GAMEAddition::setViewScale(v.scale, v.scale);
    }
    stage.addPurgeHook([&screen] { screen.graphics->purgeUnused(); });
    if (options.traceEvents) {
        stage.eventDispatcher().setCustomEventObserver([](const std::string& name) {
            std::printf("event: %s\n", name.c_str());
            std::fflush(stdout);
        });
    }
    if (options.traceScenes) {
        stage.setSceneChangeObserver([](bw::Scene* scene) {
            std::printf("scene: %s\n", rootLayerClassName(scene).c_str());
            std::fflush(stdout);
        });
        GAMELayer::setShownObserver([](GAMELayer* layer) {
            std::printf("layer: %s\n", className(*layer).c_str());
            std::fflush(stdout);
        });
    }

    auto takeScreenshot = [&](const std::string& path) {
        if (!screen.graphics->renderer().hasGpu()) return false;
        return bw::Screenshot::savePng(screen.graphics->renderer(), path);
    };

    if (!options.recordPlan.empty()) GAMEBattlePlanRecorder::start(options.recordPlan);
    int exitCode = 0;
    // A battle plan: its actions go through the same world operations as the player's touches,
    // in whichever battle is running (the runner starts afresh with each new battle).
    GAMEBattlePlan plan;
    GAMEBattlePlanHeader planHeader;  // a recorded plan's loadout, for --battle
    bool haveHeader = false;
    if (!options.planPath.empty()) {
        bw::Files plain;  // the plan's path is the user's, not a data file's
        std::optional<std::string> text = plain.readText(std::filesystem::absolute(options.planPath).string());
        std::string error;
        if (!text || !GAMEBattlePlan::parse(*text, plan, error)) {
            std::fprintf(stderr, "bulwark: plan %s: %s\n", options.planPath.c_str(), text ? error.c_str() : "cannot be read");
            bw::Files::setCurrent(nullptr);
            return 2;
        }
        std::string headerError;
        haveHeader = GAMEBattlePlanHeader::find(*text, planHeader, headerError);
    }
    std::unique_ptr<GAMEBattlePlanRunner> planRunner;
    GAMEWorld* planWorld = nullptr;
    auto runPlan = [&] {
        if (options.planPath.empty()) return;
        GAMEWorld* world = GAMEWorld::existingGameWorld();
        if (world != planWorld) {
            planWorld = world;
            planRunner = world ? std::make_unique<GAMEBattlePlanRunner>(plan) : nullptr;
        }
        if (!planRunner || world->m_isWin || world->m_isOver) return;
        std::vector<std::string> refusals;
        planRunner->runDue(*world, refusals);
        for (const std::string& r : refusals) BW_LOG_INFO("plan refused: %s", r.c_str());
    };
    {
        GameApplication app;
        if (!app.applicationDidFinishLaunching()) return 1;
        if (!options.battle.empty()) {
            int levelNumber = 0, difficulty = 0;
            if (!parseBattleChoice(options.battle, levelNumber, difficulty) ||
                !GAMEBattleSetup::prepare(levelNumber - 1, difficulty,
                                          haveHeader && !planHeader.turrets.empty() ? planHeader.turrets
                                                                                    : GAMEBattleSetup::defaultTurretLoadout(levelNumber - 1),
                                          haveHeader ? planHeader.items : std::vector<int>{})) {
                std::fprintf(stderr, "bulwark: --battle wants LEVEL[:DIFFICULTY], level 1 to 18, difficulty casual, tough or heroic\n");
                exitCode = 2;
            } else {
                GAMESceneManager::getInstance()->startInBattle();
            }
        }

        bw::WindowCallbacks callbacks;
        callbacks.background = [&] { app.applicationDidEnterBackground(); };
        callbacks.foreground = [&] { app.applicationWillEnterForeground(); };
        callbacks.quit = [&] { stage.requestQuit(); };
        callbacks.resized = [&](int w, int h) {
            stage.setWindowSize(w, h);
            bw::DesignView v = bw::DesignView::forWindow(w, h);
            GAMEAddition::setViewScale(v.scale, v.scale);
        };

        std::unique_ptr<MonkeyPlayer> monkey;
        if (options.monkeySeed >= 0) monkey = std::make_unique<MonkeyPlayer>(static_cast<uint64_t>(options.monkeySeed));

        // Scripts count frames, so they always see fixed 1/60 s steps (a replay is exact).
        const bool fixedSteps = options.headless || options.frames >= 0 || haveScript || monkey;
        // Background decodes must not make a replay depend on the machine's speed.
        screen.graphics->textures().setWaitForDecodes(fixedSteps);
        Uint64 last = SDL_GetPerformanceCounter();
        std::vector<bw::InputEvent> events;
        std::string pendingShot;
        bool quitAfterFrame = false;
        // Frame figures for --stats and the F3 overlay: the frame thread's CPU time up to the swap.
        bw::FrameStatistics frameStats;
        bw::Rc<bw::FrameStatsOverlay> statsOverlay;
        bool showStats = false;
        const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
        // The window's own keys, whoever presses them (the player or a script).
        stage.setKeyHook([&](bw::InputAction action, bool pressed) {
            switch (action) {
            case bw::InputAction::Screenshot:
                if (!pressed) pendingShot = files.writablePath(screenshotName());
                return true;
            case bw::InputAction::Statistics:
                if (!pressed) showStats = !showStats;
                return true;
            case bw::InputAction::FullScreen:
                if (pressed && screen.window) screen.window->toggleFullscreen();
                return true;
            case bw::InputAction::KeyList:
                // On every screen; the same key closes the list again.
                if (!pressed) {
                    if (auto* open = dynamic_cast<GAMELayerKeyList*>(GAMELayerPopup::topLayerPopup())) open->close();
                    else GAMELayerKeyList::show();
                }
                return true;
            default: return false;
            }
        });

        long frame = 0;
        for (; exitCode == 0 && (options.frames < 0 || frame < options.frames); ++frame) {
            const double frameCpuStart = threadCpuSeconds();
            if (screen.window) {
                screen.window->pollEvents(&screen.input, callbacks);
                if (screen.windowSettings) screen.windowSettings->remember(*screen.window);
                events.clear();
                screen.input.takeInto(events);
                float dx = screen.sceneOffset(stage);
                for (auto& e : events) {
                    if (e.kind == bw::InputEvent::Kind::Key) {
                        stage.postKey(e.key.key, e.key.pressed);
                    } else if (e.kind == bw::InputEvent::Kind::Hover) {
                        stage.setPointer(e.touch.touches.front().location - bw::Vec2(dx, 0));
                    } else if (e.kind == bw::InputEvent::Kind::Wheel) {
                        stage.postWheel(e.touch.touches.front().location - bw::Vec2(dx, 0), e.wheel);
                    } else {
                        for (auto& t : e.touch.touches) t.location.x -= dx;
                        stage.postTouches(e.touch.phase, e.touch.touches);
                    }
                }
            }
            if (haveScript) {
                auto status = script.step(stage, [&](const std::string& path) {
                    pendingShot = path;
                    return screen.graphics->renderer().hasGpu();
                });
                if (status == InputScript::Status::Error) {
                    std::fprintf(stderr, "bulwark: %s\n", script.error().c_str());
                    exitCode = 1;
                    break;
                }
                // A quit (or the end of a headless script) still finishes this frame, so a screenshot
                // asked for just before it is taken.
                if (status == InputScript::Status::Quit) quitAfterFrame = true;
                if (status == InputScript::Status::Finished && options.frames < 0 && options.headless) quitAfterFrame = true;
            }

            if (monkey) monkey->step(stage);

            float dt = GameApplication::kFrameInterval;
            if (!fixedSteps) {
                Uint64 now = SDL_GetPerformanceCounter();
                dt = static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency());
                last = now;
                if (dt > 0.1f) dt = 0.1f;  // a stall (window drag, debugger) is not a leap in game time
            }
            screen.settleLoads(fixedSteps);
            runPlan();
            stage.frame(dt);
            if (showStats && !statsOverlay) statsOverlay = bw::FrameStatsOverlay::create();
            if (stage.isFrameLoopRunning()) screen.draw(stage, showStats ? statsOverlay.get() : nullptr);
            const Uint64 frameEnd = SDL_GetPerformanceCounter();
            if (frameStats.addFrame(static_cast<double>(frameEnd) / ticksPerSecond, threadCpuSeconds() - frameCpuStart,
                                    screen.graphics->renderer().lastFrameStats())) {
                if (options.stats) {
                    std::printf("%s\n", bw::FrameStatistics::line(frameStats.summary()).c_str());
                    std::fflush(stdout);
                }
                if (statsOverlay) statsOverlay->show(frameStats.summary());
            }

            if (!options.screenshotPath.empty() && frame == options.screenshotFrame && !takeScreenshot(options.screenshotPath)) {
                std::fprintf(stderr, "bulwark: cannot write screenshot %s\n", options.screenshotPath.c_str());
                exitCode = 1;
            }
            if (!pendingShot.empty()) {
                if (takeScreenshot(pendingShot)) BW_LOG_INFO("screenshot saved to %s", pendingShot.c_str());
                pendingShot.clear();
            }
            if (screen.window) screen.window->swap();
            if (stage.quitRequested() || quitAfterFrame) {
                ++frame;
                break;
            }
        }
        if (monkey) {
            std::printf("monkey: %ld frames, %ld gestures%s\n", frame, monkey->gestures(),
                        stage.quitRequested() ? ", then quit" : "");
            std::fflush(stdout);
        }
        // A run shorter than a second still reports its frames.
        if (options.stats && frameStats.closeWindow())
            std::printf("%s\n", bw::FrameStatistics::line(frameStats.summary()).c_str());
        std::fflush(stdout);
    }
    if (screen.windowSettings && screen.window) {
        screen.windowSettings->remember(*screen.window);
        screen.windowSettings->save();
    }
    GAMEBattlePlanRecorder::stop();
    stage.setKeyHook(nullptr);
    bw::UiTrace::setEnabled(false);
    stage.setSceneChangeObserver(nullptr);
    stage.eventDispatcher().setCustomEventObserver(nullptr);
    GAMELayer::setShownObserver(nullptr);
    stage.clearPurgeHooks();
    bw::HostBridge::setCurrent(nullptr);
    bw::Audio::shutdown();
    screen.graphics.reset();
    screen.window.reset();
    bw::Files::setCurrent(nullptr);
    return exitCode;
}
