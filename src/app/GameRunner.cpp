#include "app/GameRunner.h"

#include <SDL.h>
#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <typeinfo>

#include "app/GameApplication.h"
#include "app/InputScript.h"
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
#include "platform/Log.h"
#include "platform/NullAudioEngine.h"
#include "platform/NullRenderer.h"
#include "platform/Screenshot.h"
#include "platform/Stage.h"

namespace {

// Window, renderer and input of one run. Headless runs have no window and draw through the null
// renderer, so node sizes and counters behave the same.
struct Presentation {
    std::unique_ptr<bw::GameWindow> window;
    std::unique_ptr<bw::GraphicsContext> graphics;
    bw::InputTranslator input;

    bool open(bool headless) {
        auto resolver = [](const std::string& name) { return bw::Files::current().fullPath(name); };
        std::unique_ptr<bw::Renderer> renderer;
        if (!headless) {
            window = std::make_unique<bw::GameWindow>();
            bw::GameWindow::Options o;
            o.title = "Bulwark";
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

} // namespace

std::string GameRunner::rootLayerClassName(bw::Scene* scene) {
    if (!scene || scene->children().empty()) return "none";
    const bw::Node& root = *scene->children().front();
    const char* mangled = typeid(root).name();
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

    bw::Files files;
    files.prependSearchPath(options.dataDir);
    if (!options.saveDir.empty()) files.setWritableDir(options.saveDir);
    bw::Files::setCurrent(&files);

    Presentation screen;
    if (!screen.open(options.headless)) {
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
    if (options.traceScenes) {
        stage.setSceneChangeObserver([](bw::Scene* scene) {
            std::printf("scene: %s\n", rootLayerClassName(scene).c_str());
            std::fflush(stdout);
        });
    }

    auto takeScreenshot = [&](const std::string& path) {
        if (!screen.graphics->renderer().hasGpu()) return false;
        return bw::Screenshot::savePng(screen.graphics->renderer(), path);
    };

    int exitCode = 0;
    {
        GameApplication app;
        if (!app.applicationDidFinishLaunching()) return 1;

        bw::WindowCallbacks callbacks;
        callbacks.background = [&] { app.applicationDidEnterBackground(); };
        callbacks.foreground = [&] { app.applicationWillEnterForeground(); };
        callbacks.quit = [&] { stage.requestQuit(); };
        callbacks.resized = [&](int w, int h) {
            stage.setWindowSize(w, h);
            bw::DesignView v = bw::DesignView::forWindow(w, h);
            GAMEAddition::setViewScale(v.scale, v.scale);
        };

        // Scripts count frames, so they always see fixed 1/60 s steps (a replay is exact).
        const bool fixedSteps = options.headless || options.frames >= 0 || haveScript;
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

        for (long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
            const double frameCpuStart = threadCpuSeconds();
            if (screen.window) {
                screen.window->pollEvents(&screen.input, callbacks);
                events.clear();
                screen.input.takeInto(events);
                float dx = screen.sceneOffset(stage);
                for (auto& e : events) {
                    if (e.kind == bw::InputEvent::Kind::Key) {
                        if (e.key.key == bw::KeyCode::F12 && !e.key.pressed) pendingShot = files.writablePath(screenshotName());
                        else if (e.key.key == bw::KeyCode::F3) showStats = e.key.pressed ? showStats : !showStats;
                        else stage.postKey(e.key.key, e.key.pressed);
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

            float dt = GameApplication::kFrameInterval;
            if (!fixedSteps) {
                Uint64 now = SDL_GetPerformanceCounter();
                dt = static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency());
                last = now;
                if (dt > 0.1f) dt = 0.1f;  // a stall (window drag, debugger) is not a leap in game time
            }
            screen.graphics->pump();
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
            if (stage.quitRequested() || quitAfterFrame) break;
        }
        // A run shorter than a second still reports its frames.
        if (options.stats && frameStats.closeWindow())
            std::printf("%s\n", bw::FrameStatistics::line(frameStats.summary()).c_str());
        std::fflush(stdout);
    }
    stage.setSceneChangeObserver(nullptr);
    stage.clearPurgeHooks();
    bw::HostBridge::setCurrent(nullptr);
    bw::Audio::shutdown();
    screen.graphics.reset();
    screen.window.reset();
    bw::Files::setCurrent(nullptr);
    return exitCode;
}
