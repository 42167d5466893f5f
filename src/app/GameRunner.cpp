#include "app/GameRunner.h"

#include <SDL.h>
#include <cxxabi.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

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
#include "app/MemoryLog.h"
#include "app/MonkeyPlayer.h"
#include "battle/world/GAMEBattlePlan.h"
#include "battle/world/GAMEBattlePlanRecorder.h"
#include "battle/world/GAMEBattleSetup.h"
#include "battle/turrets/GAMETurret.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMELanguage.h"
#include "guidance/GAMEHelpSystem.h"
#include "host/DesktopHost.h"
#include "host/GAMEAddition.h"
#include "host/LeaderboardOverlay.h"
#include "platform/Audio.h"
#include "platform/DisplayControl.h"
#include "platform/Files.h"
#include "platform/FontCache.h"
#include "platform/FrameStatistics.h"
#include "screens/GAMELayerPopup.h"
#include "platform/FrameStatsOverlay.h"
#include "platform/GLES2Renderer.h"
#include "platform/GameWindow.h"
#include "platform/HeadlessDisplay.h"
#include "platform/GraphicsContext.h"
#include "platform/InputTranslator.h"
#include "platform/KeyTable.h"
#include "platform/MallocPolicy.h"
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

#ifdef __EMSCRIPTEN__
constexpr bool kInBrowser = true;
#else
constexpr bool kInBrowser = false;
#endif

// Window, renderer and input of one run. Headless runs have no window and draw through the null
// renderer, so node sizes and counters behave the same.
struct Presentation {
    std::unique_ptr<bw::GameWindow> window;
    std::unique_ptr<bw::GraphicsContext> graphics;
    bw::InputTranslator input;
    std::unique_ptr<bw::WindowSettings> windowSettings;  // only for a player's run, see run()
    bw::HeadlessDisplay headlessDisplay;  // the settings' display control when there is no window

    ~Presentation() { bw::DisplayControl::setCurrent(nullptr); }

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
        if (window) bw::DisplayControl::setCurrent(window.get());
        else bw::DisplayControl::setCurrent(&headlessDisplay);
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
        // The wait ends after 20000 ms even if loads are still pending, so a stuck load delays a
        // frame but cannot hang the run. When a pump delivers nothing, the thread sleeps 1 ms
        // instead of spinning.
        const Uint64 start = SDL_GetTicks64();
        while (textures.pendingCount() > 0 && SDL_GetTicks64() - start < 20000) {
            if (textures.pump() == 0) SDL_Delay(1);
        }
    }

    // Without a window the view is that of a 1120 x 720 window, so headless runs are laid out at
    // the design size.
    bw::DesignView view() const {
        if (window) return window->designView();
        return bw::DesignView::forWindow(1120, 720);
    }

    // Horizontal shift that keeps a scene built for another width centred after a resize.
    float sceneOffset(bw::Stage& stage) const {
        // A scene built 1120 wide on a stage that is now 1280 wide moves right by (1280 - 1120) /
        // 2 = 80; on a narrower stage the shift is negative.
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
        // Drawn last, so on top, and without the shift, because it is placed by the stage's
        // present size and not by the size the scene was built for.
        if (overlay) {
            overlay->placeIn(stage.visibleSize());
            overlay->visit(r, bw::Affine::identity());
        }
        r.endFrame();
    }
};

// CPU time of the calling thread: a frame's own cost, not the time others on the machine took.
// (A browser has no thread clock; there the frame's wall time stands in.)
double threadCpuSeconds() {
    timespec t{};
#ifdef __EMSCRIPTEN__
    clock_gettime(CLOCK_MONOTONIC, &t);
#else
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
#endif
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The stamp is local time to the second, so two pictures within one second get the same name. It
// needs 16 bytes with its terminator, well inside the buffer.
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
    // For "12:1" the colon is at 2, the level text is "12" and the difficulty text "1". Without a
    // colon, find gives npos and substr takes the whole text as the level.
    const size_t colon = text.find(':');
    const std::string levelText = text.substr(0, colon);
    // One or two digits and nothing else, so stoi below can neither throw nor overflow.
    if (levelText.empty() || levelText.size() > 2 || levelText.find_first_not_of("0123456789") != std::string::npos) return false;
    levelNumber = std::stoi(levelText);
    // A negative difficulty means the name was not recognised and fails the final check. Both
    // outputs are already written by then: "19" returns false but leaves levelNumber at 19.
    difficulty = colon == std::string::npos ? 0 : GAMEBattleSetup::difficultyFromName(text.substr(colon + 1));
    return levelNumber >= 1 && levelNumber <= 18 && difficulty >= 0;
}

} // namespace

bool GameRunOptions::parseWindowSize(const std::string& text, int* width, int* height) {
    int w = 0, h = 0;
    char rest = 0;
    // The extra %c catches trailing text: "1280x720" fills two fields and passes, while
    // "1280x720p" fills three and fails.
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &rest) != 2) return false;
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
    // Either pointer may be null when the caller only wants the check; on failure neither number
    // is touched.
    if (width) *width = w;
    if (height) *height = h;
    return true;
}

// The first child stands for the scene, which fits scenes that hold a single layer. A null or
// empty scene gives "none".
std::string GameRunner::rootLayerClassName(bw::Scene* scene) {
    if (!scene || scene->children().empty()) return "none";
    return className(*scene->children().front());
}

std::string GameRunner::className(const bw::Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    // __cxa_demangle returns memory from malloc, hence free as the deleter. If it fails, the raw
    // type name is returned, so the result is still usable in a trace.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

namespace {

// One run of the game, from start-up to the last frame. The frame loop is one call of frame() a
// frame, so the desktop drives it from a loop and the browser from its per-frame call-back.
class GameRun {
public:
    explicit GameRun(const GameRunOptions& options) : m_options(options) {}

    // Everything before the first frame; false when the run ends here (exitCode() says how).
    bool start();
    // One frame; false once the run is over (quit, the frame count reached, a failed script).
    bool frame();
    // Everything after the last frame; the process exit code.
    int finish();
    int exitCode() const { return m_exitCode; }
    // A point of the running scene (design units) in window pixels from the top left, as the
    // pointer would be there.
    bw::Vec2 windowPointOf(bw::Vec2 design) const {
        bw::Vec2 p{design.x + m_screen.sceneOffset(bw::Stage::instance()), design.y};
        const bw::DesignView v = m_screen.view();
        const bw::Vec2 up = v.designToPixelsYUp(p);
        return {up.x, static_cast<float>(v.pixelHeight) - up.y};
    }

private:
    void runPlan();
    bool takeScreenshot(const std::string& path);

    const GameRunOptions m_options;  // a copy: in a browser the run outlives main()
    int m_exitCode = 0;
    InputScript m_script;
    bool m_haveScript = false;
    std::unique_ptr<bw::Files> m_files;  // made once the log level is set: it logs where data comes from
    Presentation m_screen;
    std::unique_ptr<bw::DesktopHost> m_host;
    GAMEBattlePlan m_plan;
    GAMEBattlePlanHeader m_planHeader;  // a recorded plan's loadout, for --battle
    bool m_haveHeader = false;
    std::unique_ptr<GAMEBattlePlanRunner> m_planRunner;
    GAMEWorld* m_planWorld = nullptr;
    std::unique_ptr<GameApplication> m_app;
    bw::WindowCallbacks m_callbacks;
    std::unique_ptr<MonkeyPlayer> m_monkey;
    std::unique_ptr<MemoryLog> m_memoryLog;
    double m_runSeconds = 0;     // the run's clock: the frames' steps added up
    bool m_windowClosed = false; // the player closed the window: a quit even with --stay-open
    bool m_fixedSteps = false;
    Uint64 m_last = 0;
    std::vector<bw::InputEvent> m_events;
    std::string m_pendingShot;
    bool m_quitAfterFrame = false;
    // Frame figures for --stats and the F3 overlay: the frame thread's CPU and wall time up to the swap.
    bw::FrameStatistics m_frameStats;
    // Each screen's (and popup's) worst frame of work, for --stats at exit; the first frame of
    // the process (start-up) counts apart.
    struct ScreenWork {
        std::string name;
        int frames = 0;
        double workMsMax = 0;
        int over = 0;  // frames above one 60 Hz frame
    };
    void noteScreenWork(double ms);
    std::vector<ScreenWork> m_screenWork;
    const void* m_workScene = nullptr;
    const void* m_workPopup = nullptr;
    size_t m_workAt = 0;
    bw::Rc<bw::FrameStatsOverlay> m_statsOverlay;
    bool m_showStats = false;
    double m_ticksPerSecond = 1;
    long m_frame = 0;
    bool m_finished = false;
};

bool GameRun::takeScreenshot(const std::string& path) {
    if (!m_screen.graphics->renderer().hasGpu()) return false;
    return bw::Screenshot::savePng(m_screen.graphics->renderer(), path);
}

// A battle plan: its actions go through the same world operations as the player's touches, in
// whichever battle is running (the runner starts afresh with each new battle).
void GameRun::runPlan() {
    if (m_options.planPath.empty()) return;
    GAMEWorld* world = GAMEWorld::existingGameWorld();
    if (world != m_planWorld) {
        m_planWorld = world;
        m_planRunner = world ? std::make_unique<GAMEBattlePlanRunner>(m_plan) : nullptr;
        // A plan without a start line plays its battle from the first frame, as it was recorded.
        if (world && !m_plan.hasStart && world->isBuildPhase()) world->startFirstRound();
    }
    if (!m_planRunner || world->m_isWin || world->m_isOver) return;
    std::vector<std::string> refusals;
    m_planRunner->runDue(*world, refusals);
    for (const std::string& r : refusals) BW_LOG_INFO("plan refused: %s", r.c_str());
}

bool GameRun::start() {
    const GameRunOptions& options = m_options;
    bw::LogLevel level;
    if (!bw::Log::parseLevel(options.logLevel, level)) {
        std::fprintf(stderr, "bulwark: unknown log level '%s'\n", options.logLevel.c_str());
        m_exitCode = 2;
        return false;
    }
    bw::Log::setLevel(level);

    m_haveScript = !options.scriptPath.empty();
    if (m_haveScript && !m_script.load(options.scriptPath)) {
        std::fprintf(stderr, "bulwark: %s\n", m_script.error().c_str());
        m_exitCode = 2;
        return false;
    }

    // The player's keys, for every run: a script presses keys by name through the same table.
    bw::KeyTable::current().load(bw::KeyTable::defaultPath());
    bw::UiTrace::setEnabled(options.traceUi);

    m_files = std::make_unique<bw::Files>();
    m_files->prependSearchPath(options.dataDir);
    if (!options.saveDir.empty()) m_files->setWritableDir(options.saveDir);
    // A monkey taps the store and share buttons too: it must not open pages on the desktop.
    if (options.monkeySeed >= 0) m_files->setUrlOpener("true");
    bw::Files::setCurrent(m_files.get());

    // Runs that count frames or play a script open the default window, so their pictures do not
    // depend on where the player left it; only a player's run remembers the window.
    // In a browser the page sizes the window; there is nothing to remember.
    const bool playersRun = !options.headless && options.frames < 0 && !m_haveScript && !kInBrowser;
    int width = 0, height = 0;
#ifdef __EMSCRIPTEN__
    width = EM_ASM_INT({ return Math.max(640, window.innerWidth | 0); });
    height = EM_ASM_INT({ return Math.max(480, window.innerHeight | 0); });
#endif
    if (!options.windowSize.empty() && !GameRunOptions::parseWindowSize(options.windowSize, &width, &height)) {
        std::fprintf(stderr, "bulwark: window size '%s' is not WIDTHxHEIGHT\n", options.windowSize.c_str());
        m_exitCode = 2;
        return false;
    }
    if (!GAMELanguage::setCommandLineCode(options.language)) {
        std::fprintf(stderr, "bulwark: '%s' is not a language of the game\n", options.language.c_str());
        m_exitCode = 2;
        return false;
    }
    if (!m_screen.open(options.headless, playersRun, width, height)) {
        std::fprintf(stderr, "bulwark: cannot open a window with OpenGL ES 2 (try --headless)\n");
        m_exitCode = 1;
        return false;
    }
    auto resolver = [](const std::string& name) { return bw::Files::current().fullPath(name); };
    if (options.headless) bw::Audio::install(std::make_unique<bw::NullAudioEngine>(resolver));
    else bw::Audio::install(bw::AudioEngine::create(resolver));

    m_host = std::make_unique<bw::DesktopHost>();
    bw::DesktopHost* host = m_host.get();
    host->setLeaderboardPresenter([host](const std::string& id) {
        std::vector<bw::DesktopHost::BoardEntry> boards = host->leaderboards();
        for (auto& b : boards) {
            b.title = GAMEAddition::leaderboardTitle(b.id);
            if (b.id == GAMEAddition::kTotalStarsLeaderboard) b.group = 0;
        }
        bw::LeaderboardOverlay::show(boards, id, GAMELayer::textResource("leaderboard_you"));
    });
    bw::HostBridge::setCurrent(host);

    bw::Stage& stage = bw::Stage::instance();
    {
        bw::DesignView v = m_screen.view();
        stage.setWindowSize(v.pixelWidth, v.pixelHeight);
        GAMEAddition::setViewScale(v.scale, v.scale);
    }
    stage.addPurgeHook([this] { m_screen.graphics->purgeUnused(); });
    // The menus keep the pictures of the screens seen (coming back to one would decode them
    // again, a frame over budget); the battle, the largest screen by far, starts without what the
    // screens before it left behind (the menus' and the loading screen's backgrounds), and
    // leaving it purges what it held (GAMELayerPlay::exited).
    stage.setSceneSettledHook([this] {
        bw::TextureStore& textures = m_screen.graphics->textures();
        if (GAMEWorld::existingGameWorld()) textures.sweep();
        textures.screenChanged();
        // Fonts of screens long left: random input's languages and sizes add up otherwise.
        m_screen.graphics->fonts().screenChanged();
    });
    if (options.traceEvents) {
        stage.eventDispatcher().setCustomEventObserver([](const std::string& name) {
            std::printf("event: %s\n", name.c_str());
            std::fflush(stdout);
        });
    }
    if (options.traceHelp) {
        GAMEHelpSystem::setTraceObserver([](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        });
    }
    if (options.traceScenes) {
        stage.setSceneChangeObserver([](bw::Scene* scene) {
            std::printf("scene: %s\n", GameRunner::rootLayerClassName(scene).c_str());
            std::fflush(stdout);
        });
        GAMELayer::setShownObserver([](GAMELayer* layer) {
            std::printf("layer: %s\n", GameRunner::className(*layer).c_str());
            std::fflush(stdout);
        });
    }

    if (!options.recordPlan.empty()) GAMEBattlePlanRecorder::start(options.recordPlan);
    if (!options.planPath.empty()) {
        bw::Files plain;  // the plan's path is the user's, not a data file's
        std::optional<std::string> text = plain.readText(std::filesystem::absolute(options.planPath).string());
        std::string error;
        if (!text || !GAMEBattlePlan::parse(*text, m_plan, error)) {
            std::fprintf(stderr, "bulwark: plan %s: %s\n", options.planPath.c_str(), text ? error.c_str() : "cannot be read");
            m_exitCode = 2;
            return false;
        }
        std::string headerError;
        m_haveHeader = GAMEBattlePlanHeader::find(*text, m_planHeader, headerError);
    }

    m_app = std::make_unique<GameApplication>();
    if (!m_app->applicationDidFinishLaunching()) {
        m_exitCode = 1;
        return false;
    }
    if (!options.battle.empty()) {
        int levelNumber = 0, difficulty = 0;
        if (!parseBattleChoice(options.battle, levelNumber, difficulty) ||
            !GAMEBattleSetup::prepare(levelNumber - 1, difficulty,
                                      m_haveHeader && !m_planHeader.turrets.empty() ? m_planHeader.turrets
                                                                                    : GAMEBattleSetup::defaultTurretLoadout(levelNumber - 1),
                                      m_haveHeader ? m_planHeader.items : std::vector<int>{})) {
            std::fprintf(stderr, "bulwark: --battle wants LEVEL[:DIFFICULTY], level 1 to 18, difficulty casual, tough or heroic\n");
            m_exitCode = 2;
            return false;
        }
        GAMESceneManager::getInstance()->startInBattle();
    }

    GameApplication* app = m_app.get();
    m_callbacks.background = [app] { app->applicationDidEnterBackground(); };
    m_callbacks.foreground = [app] { app->applicationWillEnterForeground(); };
    m_callbacks.quit = [this, &stage] {
        m_windowClosed = true;
        stage.requestQuit();
    };
    m_callbacks.resized = [&stage](int w, int h) {
        stage.setWindowSize(w, h);
        bw::DesignView v = bw::DesignView::forWindow(w, h);
        GAMEAddition::setViewScale(v.scale, v.scale);
    };

    if (options.monkeySeed >= 0) m_monkey = std::make_unique<MonkeyPlayer>(static_cast<uint64_t>(options.monkeySeed));
    if (options.memoryLogSeconds > 0) m_memoryLog = std::make_unique<MemoryLog>(options.memoryLogSeconds);

    // Scripts count frames, so they always see fixed 1/60 s steps (a replay is exact).
    m_fixedSteps = (options.headless || options.frames >= 0 || m_haveScript || m_monkey) && !options.realTime;
    // Background decodes must not make a replay depend on the machine's speed.
    m_screen.graphics->textures().setWaitForDecodes(m_fixedSteps);
    // Nor may background text pictures (they show a frame or two late while playing).
    m_screen.graphics->textPainter().setBackground(!m_fixedSteps);
    m_last = SDL_GetPerformanceCounter();
    m_ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    // The window's own keys, whoever presses them (the player or a script).
    bw::Stage::instance().setKeyHook([this](bw::InputAction action, bool pressed) {
        switch (action) {
        case bw::InputAction::Screenshot:
            if (!pressed) m_pendingShot = m_files->writablePath(screenshotName());
            return true;
        case bw::InputAction::Statistics:
            if (!pressed) m_showStats = !m_showStats;
            return true;
        case bw::InputAction::FullScreen:
            if (bw::DisplayControl* display = bw::DisplayControl::current(); display && pressed)
                display->setFullscreen(!display->isFullscreen());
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
    return true;
}

bool GameRun::frame() {
    const GameRunOptions& options = m_options;
    if (m_exitCode != 0 || (options.frames >= 0 && m_frame >= options.frames)) return false;
    bw::Stage& stage = bw::Stage::instance();
    const double frameCpuStart = threadCpuSeconds();
    const Uint64 frameStart = SDL_GetPerformanceCounter();
    if (m_screen.window) {
        m_screen.window->pollEvents(&m_screen.input, m_callbacks);
        if (m_screen.windowSettings) m_screen.windowSettings->remember(*m_screen.window);
        m_events.clear();
        m_screen.input.takeInto(m_events);
        float dx = m_screen.sceneOffset(stage);
        for (auto& e : m_events) {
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
    if (m_haveScript) {
        auto status = m_script.step(stage, [&](const std::string& path) {
            m_pendingShot = path;
            return m_screen.graphics->renderer().hasGpu();
        });
        if (status == InputScript::Status::Error) {
            std::fprintf(stderr, "bulwark: %s\n", m_script.error().c_str());
            m_exitCode = 1;
            return false;
        }
        // A quit (or the end of a headless script) still finishes this frame, so a screenshot
        // asked for just before it is taken.
        if (status == InputScript::Status::Quit) m_quitAfterFrame = true;
        if (status == InputScript::Status::Finished && options.frames < 0 && options.headless) m_quitAfterFrame = true;
    }

    if (m_monkey) m_monkey->step(stage);

    float dt = GameApplication::kFrameInterval;
    if (!m_fixedSteps) {
        Uint64 now = SDL_GetPerformanceCounter();
        dt = static_cast<float>(now - m_last) / static_cast<float>(SDL_GetPerformanceFrequency());
        m_last = now;
        if (dt > 0.1f) dt = 0.1f;  // a stall (window drag, debugger) is not a leap in game time
    }
    m_screen.settleLoads(m_fixedSteps);
    runPlan();
    stage.frame(dt);
    m_runSeconds += dt;
    if (options.stayOpen && stage.quitRequested() && !m_windowClosed) {
        stage.cancelQuit();
        BW_LOG_INFO("stay-open: the game asked to quit; the main menu opens again");
        GAMESceneManager::getInstance()->gotoMenuScene();
    }
    if (m_showStats && !m_statsOverlay) m_statsOverlay = bw::FrameStatsOverlay::create();
    if (stage.isFrameLoopRunning()) m_screen.draw(stage, m_showStats ? m_statsOverlay.get() : nullptr);
    const Uint64 frameEnd = SDL_GetPerformanceCounter();
    const double workSeconds = static_cast<double>(frameEnd - frameStart) / m_ticksPerSecond;
    if (options.stats && m_frame > 0) noteScreenWork(workSeconds * 1000.0);
    if (m_frameStats.addFrame(static_cast<double>(frameEnd) / m_ticksPerSecond, threadCpuSeconds() - frameCpuStart,
                              workSeconds, m_screen.graphics->renderer().lastFrameStats())) {
        if (options.stats) {
            m_frameStats.setResidentMegabytes(bw::FrameStatistics::residentMegabytes());
            std::printf("%s\n", bw::FrameStatistics::line(m_frameStats.summary()).c_str());
            std::fflush(stdout);
        }
        if (m_statsOverlay) m_statsOverlay->show(m_frameStats.summary());
    }

    if (m_memoryLog && m_memoryLog->due(m_runSeconds)) {
        m_memoryLog->add(MemoryLog::measure(m_runSeconds));
        std::printf("%s\n", MemoryLog::line(m_memoryLog->samples().back()).c_str());
        std::fflush(stdout);
    }

    if (!options.screenshotPath.empty() && m_frame == options.screenshotFrame && !takeScreenshot(options.screenshotPath)) {
        std::fprintf(stderr, "bulwark: cannot write screenshot %s\n", options.screenshotPath.c_str());
        m_exitCode = 1;
    }
    if (!m_pendingShot.empty()) {
        if (takeScreenshot(m_pendingShot)) BW_LOG_INFO("screenshot saved to %s", m_pendingShot.c_str());
        m_pendingShot.clear();
    }
    if (m_screen.window) m_screen.window->swap();
    ++m_frame;
    return !(stage.quitRequested() || m_quitAfterFrame) && m_exitCode == 0;
}

void GameRun::noteScreenWork(double ms) {
    bw::Scene* scene = bw::Stage::instance().runningScene();
    GAMELayerPopup* popup = GAMELayerPopup::topLayerPopup();
    if (m_screenWork.empty() || scene != m_workScene || popup != m_workPopup) {
        m_workScene = scene;
        m_workPopup = popup;
        std::string name = scene ? GameRunner::rootLayerClassName(scene) : std::string("none");
        if (popup) name += "/" + GameRunner::className(*popup);
        m_workAt = 0;
        while (m_workAt < m_screenWork.size() && m_screenWork[m_workAt].name != name) ++m_workAt;
        if (m_workAt == m_screenWork.size()) m_screenWork.push_back({name});
    }
    ScreenWork& w = m_screenWork[m_workAt];
    ++w.frames;
    w.workMsMax = std::max(w.workMsMax, ms);
    w.over += ms > 1000.0 / 60.0;
}

int GameRun::finish() {
    if (m_finished) return m_exitCode;
    m_finished = true;
    bw::Stage& stage = bw::Stage::instance();
    if (m_app) {
        if (m_monkey) {
            std::printf("monkey: %ld frames, %ld gestures%s\n", m_frame, m_monkey->gestures(),
                        stage.quitRequested() ? ", then quit" : "");
            std::fflush(stdout);
        }
        // A run shorter than a second still reports its frames.
        if (m_options.stats && m_frameStats.closeWindow()) {
            m_frameStats.setResidentMegabytes(bw::FrameStatistics::residentMegabytes());
            std::printf("%s\n", bw::FrameStatistics::line(m_frameStats.summary()).c_str());
        }
        if (m_memoryLog && !m_memoryLog->samples().empty()) {
            // The state at the end (unless just taken), then how far it moved from the first minute's level.
            if (m_runSeconds > m_memoryLog->samples().back().seconds + 0.5) {
                m_memoryLog->add(MemoryLog::measure(m_runSeconds));
                std::printf("%s\n", MemoryLog::line(m_memoryLog->samples().back()).c_str());
            }
            std::printf("%s\n", m_memoryLog->summary().c_str());
        }
        if (m_options.stats)
            for (const ScreenWork& w : m_screenWork)
                std::printf("stats: screen=%s frames=%d work_ms_max=%.2f frames_over_16.7ms=%d\n", w.name.c_str(), w.frames,
                            w.workMsMax, w.over);
        std::fflush(stdout);
        m_monkey.reset();
        m_statsOverlay = nullptr;
        m_app.reset();
    }
    if (m_screen.windowSettings && m_screen.window) {
        m_screen.windowSettings->remember(*m_screen.window);
        m_screen.windowSettings->save();
    }
    GAMEBattlePlanRecorder::stop();
    stage.setKeyHook(nullptr);
    bw::UiTrace::setEnabled(false);
    stage.setSceneChangeObserver(nullptr);
    stage.eventDispatcher().setCustomEventObserver(nullptr);
    GAMEHelpSystem::setTraceObserver(nullptr);
    GAMELayer::setShownObserver(nullptr);
    stage.clearPurgeHooks();
    stage.setSceneSettledHook(nullptr);
    bw::HostBridge::setCurrent(nullptr);
    m_host.reset();
    bw::Audio::shutdown();
    m_screen.graphics.reset();
    bw::DisplayControl::setCurrent(nullptr);
    m_screen.window.reset();
    if (m_files) bw::Files::setCurrent(nullptr);
    return m_exitCode;
}

#ifdef __EMSCRIPTEN__
GameRun* g_browserRun = nullptr;  // the page's one run, for the page's hooks below

// The browser calls this once a frame; the page shows what was drawn when it returns. The run ends
// (a quit) by leaving the loop: the page stays, with the game's last frame.
void browserFrame(void* arg) {
    auto* run = static_cast<GameRun*>(arg);
    if (run->frame()) return;
    run->finish();
    emscripten_cancel_main_loop();
    g_browserRun = nullptr;
    delete run;
}
#endif

} // namespace

int GameRunner::run(const GameRunOptions& options) {
    bw::MallocPolicy::apply();
#ifdef __EMSCRIPTEN__
    // The run outlives this call: the browser's frame call-back drives it (no blocking loop).
    auto* run = new GameRun(options);
    if (!run->start()) {
        const int code = run->finish();
        delete run;
        return code;
    }
    g_browserRun = run;
    emscripten_set_main_loop_arg(browserFrame, run, 0, false);
    return 0;
#else
    GameRun run(options);
    if (run.start()) {
        while (run.frame()) {
        }
    }
    return run.finish();
#endif
}

#ifdef __EMSCRIPTEN__
// Hooks for the page's own test (tests/web): where an element or a scene point is on the canvas,
// "X Y" in pixels from its top left, or "" when there is no such element or no run.
namespace {
std::string g_hookAnswer;
const char* answerPoint(bool found, bw::Vec2 design) {
    g_hookAnswer.clear();
    if (found && g_browserRun) {
        const bw::Vec2 p = g_browserRun->windowPointOf(design);
        g_hookAnswer = std::to_string(p.x) + " " + std::to_string(p.y);
    }
    return g_hookAnswer.c_str();
}
} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* bulwark_element_point(const char* name) {
    bw::Vec2 design;
    // As a script's waitfor: only once touches reach it (no fade in the way).
    bw::Stage& stage = bw::Stage::instance();
    const bool found = g_browserRun && !stage.isInTransition() && InputScript::visibleElementCentre(stage, name, design);
    return answerPoint(found, design);
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* bulwark_scene_point(float x, float y) { return answerPoint(true, {x, y}); }

// Where the battle's turret number `index` (in building order) stands; "" when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bulwark_turret_point(int index) {
    GAMEWorld* world = GAMEWorld::existingGameWorld();
    if (!world || index < 0 || static_cast<size_t>(index) >= world->m_turrets.size()) return answerPoint(false, {});
    return answerPoint(true, world->m_turrets[static_cast<size_t>(index)]->convertToWorldSpace({0, 0}));
}
#endif
