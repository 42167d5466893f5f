// HeadlessGame: the real game booted the way the runner boots it, without a window: a scratch
// save folder, a data folder with the opening screens' ui table, the null renderer and audio, and
// a host of the test's choosing. Drives it by frames, element names and the back key, and
// collects log lines. One per test; tearing down shuts the game down like a quit.
#pragma once

#include <chrono>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameApplication.h"
#include "app/GameRunner.h"
#include "app/GAMEUtility.h"
#include "host/HostBridge.h"
#include "platform/Audio.h"
#include "platform/GraphicsContext.h"
#include "platform/Log.h"
#include "platform/NullAudioEngine.h"
#include "platform/NullRenderer.h"
#include "platform/Stage.h"
#include "screens/GAMELayer.h"
#include "screens/GAMELayerPopup.h"
#include "support/ScratchSaves.h"
#include "support/ScreenLayouts.h"

namespace bw::test {

class HeadlessGame {
public:
    // Draws through `renderer` when one is given (an offscreen GL one for screenshots), else
    // through the null renderer.
    explicit HeadlessGame(ScratchSaves& saves, std::unique_ptr<Renderer> renderer = nullptr) {
        Stage::instance().shutdown();
        Stage::instance().eventDispatcher().setEnabled(true);
        std::string data = saves.dir().file("data");
        EXPECT_TRUE(writeScreenUiTable(data));
        auto paths = saves.files().searchPaths();
        if (paths.empty() || paths.front() != data + "/") paths.insert(paths.begin(), data);
        saves.files().setSearchPaths(paths);
        auto resolve = [](const std::string& n) { return Files::current().fullPath(n); };
        if (!renderer) renderer = std::make_unique<NullRenderer>();
        m_graphics = std::make_unique<GraphicsContext>(std::move(renderer), resolve);
        m_graphics->install();
        m_graphics->textures().setWaitForDecodes(true); // as the runner's fixed steps do
        auto audio = std::make_unique<NullAudioEngine>(resolve);
        m_audio = audio.get();
        Audio::install(std::move(audio));
        Log::setSink([this](LogLevel, const std::string& line) { m_log.push_back(line); });
        // What --trace-scenes would print, one entry a line.
        Stage::instance().setSceneChangeObserver(
            [this](Scene* scene) { m_trace.push_back("scene: " + GameRunner::rootLayerClassName(scene)); });
        GAMELayer::setShownObserver(
            [this](GAMELayer* layer) { m_trace.push_back("layer: " + GameRunner::className(*layer)); });
    }
    ~HeadlessGame() {
        shutDown();
        Log::setSink(nullptr);
        Stage::instance().setSceneChangeObserver(nullptr);
        GAMELayer::setShownObserver(nullptr);
    }

    // Launches with the host installed and runs until the main menu has faded in.
    void boot(HostBridge& host) {
        HostBridge::setCurrent(&host);
        m_app = std::make_unique<GameApplication>();
        ASSERT_TRUE(m_app->applicationDidFinishLaunching());
        seconds(1.5f);
    }
    // What leaving the game does: the stage, the audio and every manager shut down.
    void shutDown() {
        if (!m_app) return;
        m_app.reset();
        HostBridge::setCurrent(nullptr);
        Log::setSink(nullptr);
        Stage::instance().eventDispatcher().setEnabled(true);
    }
    // Boots again on the same save folder (a second run of the game).
    void restart(HostBridge& host) {
        shutDown();
        auto resolve = [](const std::string& n) { return Files::current().fullPath(n); };
        auto audio = std::make_unique<NullAudioEngine>(resolve);
        m_audio = audio.get();
        Audio::install(std::move(audio));
        Log::setSink([this](LogLevel, const std::string& line) { m_log.push_back(line); });
        boot(host);
    }

    // Frames as the runner makes them: finished picture loads first, then the stage.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            m_graphics->pump();
            Stage::instance().frame(1 / 60.f);
        }
    }
    // Frames until the screen is a T with its fade over; pictures load on another thread, so
    // this gives up only after `wallSeconds` of real time (a bound, not a measurement).
    template <class T>
    T* waitForScreen(double wallSeconds = 60) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!(screenAs<T>() && !Stage::instance().isInTransition()) && std::chrono::steady_clock::now() < giveUp) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return screenAs<T>();
    }
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }

    // The screen layer of the running scene (its first child).
    Node* screen() const {
        Scene* scene = Stage::instance().runningScene();
        return scene && !scene->children().empty() ? scene->children().front().get() : nullptr;
    }
    template <class T>
    T* screenAs() const { return dynamic_cast<T*>(screen()); }

    // Taps the centre of a named element below `root` the way the input script does.
    bool tap(Node* root, const std::string& name) {
        Node* target = GAMEUtility::seekNodeByName(root, name);
        if (!target) {
            ADD_FAILURE() << "no element named " << name;
            return false;
        }
        Size s = target->contentSize();
        Vec2 centre = target->convertToWorldSpace({s.width / 2, s.height / 2});
        Stage::instance().postTouches(TouchPhase::Began, {{0, centre}});
        Stage::instance().postTouches(TouchPhase::Ended, {{0, centre}});
        frames(1);
        return true;
    }
    void back() {
        Stage::instance().postKey(KeyCode::Back, true);
        Stage::instance().postKey(KeyCode::Back, false);
        frames(1);
    }

    // True when the last change of screen asked for went to the layer class `screen`, or when it
    // was asked for and that screen is not built yet.
    bool wentTo(const std::string& screen) const {
        std::string last;
        for (const auto& t : m_trace)
            if (t.rfind("scene: ", 0) == 0) last = t.substr(7);
        return last == screen || logged("screen not built yet: " + screen);
    }
    const std::vector<std::string>& trace() const { return m_trace; }
    void clearTrace() { m_trace.clear(); }
    // Draws the running scene once; its draw calls.
    int drawCalls() {
        Renderer& r = m_graphics->renderer();
        r.beginFrame(DesignView::forWindow(static_cast<int>(Stage::instance().windowSize().width),
                                           static_cast<int>(Stage::instance().windowSize().height)));
        if (Node* root = Stage::instance().drawRoot()) root->visit(r, Affine());
        r.endFrame();
        return r.lastFrameStats().drawCalls;
    }

    Renderer& renderer() { return m_graphics->renderer(); }

    bool logged(const std::string& fragment) const {
        for (const auto& l : m_log)
            if (l.find(fragment) != std::string::npos) return true;
        return false;
    }
    void clearLog() { m_log.clear(); }
    NullAudioEngine& audio() { return *m_audio; }

private:
    std::unique_ptr<GraphicsContext> m_graphics;
    NullAudioEngine* m_audio = nullptr;
    std::unique_ptr<GameApplication> m_app;
    std::vector<std::string> m_log;
    std::vector<std::string> m_trace;
};

} // namespace bw::test
