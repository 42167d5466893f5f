// Stage: runs the show. Owns the interface's scheduler, action runner and event dispatcher, the
// running scene and the stack of pushed scenes, the fade transitions, the fixed-height design
// resolution (1120 x 720; the width follows the window's aspect), the global pause, and the frame
// step: frame-thread queue, input, timers and updates, actions, scene changes. It does not draw:
// the window layer draws drawRoot() after each frame.
#pragma once

#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "platform/ActionRunner.h"
#include "platform/EventDispatcher.h"
#include "platform/InputTypes.h"
#include "platform/Scene.h"
#include "platform/Scheduler.h"

namespace bw {

class SceneTransition;

class Stage {
public:
    static constexpr float kDesignWidth = 1120.0f;
    static constexpr float kDesignHeight = 720.0f;

    static Stage& instance();

    Scheduler& scheduler() { return m_scheduler; }
    ActionRunner& actionRunner() { return m_actionRunner; }
    EventDispatcher& eventDispatcher() { return m_dispatcher; }

    // --- scenes ---
    void runWithScene(const Rc<Scene>& scene);             // the first scene, no transition
    void replaceScene(const Rc<Scene>& scene, float fadeSeconds = 0);
    void pushScene(const Rc<Scene>& scene, float fadeSeconds = 0);
    void popScene(float fadeSeconds = 0);
    Scene* runningScene() const { return m_running.get(); }
    size_t sceneStackDepth() const { return m_stack.size() + (m_running ? 1 : 0); }
    bool isInTransition() const { return m_transition != nullptr; }
    // What to draw: the transition (the scene it shows under its black cover) while one runs,
    // else the running scene.
    Node* drawRoot() const;
    // The scene on screen: the transition's current one while a fade runs, else the running one.
    Scene* shownScene() const;
    // Called with the new scene whenever a change of scene is asked for (tracing, tests).
    void setSceneChangeObserver(std::function<void(Scene*)> fn) { m_sceneObserver = std::move(fn); }

    // --- frame ---
    void frame(float dt);
    // True on the thread that runs frames (the thread that made the stage, until a frame runs).
    bool isFrameThread() const;
    uint64_t frameCount() const { return m_frames; }
    void stopFrameLoop() { m_loopRunning = false; }
    void startFrameLoop() { m_loopRunning = true; }
    bool isFrameLoopRunning() const { return m_loopRunning; }
    // Global pause of timers, updates and actions; drawing and input go on.
    void setPaused(bool paused) { m_paused = paused; }
    bool isPaused() const { return m_paused; }

    // --- input (queued, delivered at the start of the next frame) ---
    void postTouches(TouchPhase phase, std::vector<TouchPoint> points);
    void postKey(KeyCode key, bool pressed);
    // Sees every key action first (the window's own: full screen, statistics, screenshot); one
    // that returns true keeps the action from the scenes.
    void setKeyHook(std::function<bool(InputAction, bool pressed)> hook) { m_keyHook = std::move(hook); }
    // Mouse wheel notches over a point (up positive): the top-most visible node under it whose
    // onWheel takes them.
    void postWheel(Vec2 at, int notches);
    void deliverInputNow();
    // Where the mouse pointer is (design units), whether a button is down or not; touches move
    // it too. Screens read it for hovering and for what follows the pointer.
    void setPointer(Vec2 at) { m_pointer = at; m_hasPointer = true; }
    bool hasPointer() const { return m_hasPointer; }
    Vec2 pointer() const { return m_pointer; }

    // --- view ---
    void setWindowSize(int width, int height);
    Size windowSize() const { return m_windowSize; }
    Size visibleSize() const { return m_visibleSize; }
    Vec2 visibleOrigin() const { return {0, 0}; }
    Size designSize() const { return {kDesignWidth, kDesignHeight}; }

    // --- caches ---
    void addPurgeHook(std::function<void()> fn) { m_purgeHooks.push_back(std::move(fn)); }
    void clearPurgeHooks() { m_purgeHooks.clear(); }
    // Runs the purge hooks; asked for while a change of scene is under way (a leaving screen's
    // exit), they run once that change is over and the scene left is let go, so what it held
    // can go too.
    void purgeCachedData();
    // Called after every change of scene, once the scene left is let go.
    void setSceneSettledHook(std::function<void()> fn) { m_settledHook = std::move(fn); }

    // Quit request (window close, the game's exit); the main loop watches it.
    void requestQuit() { m_quitRequested = true; }
    bool quitRequested() const { return m_quitRequested; }
    void cancelQuit() { m_quitRequested = false; }

    // Drops every scene (with exit call-ins and clean-up), timers, actions and listeners.
    void shutdown();

private:
    Stage();
    enum class Change { None, Replace, Push, Pop };
    void applyPendingChange();
    void finishTransition();
    void swapScenes(Change kind, Rc<Scene> incoming, float fade);

    Scheduler m_scheduler;
    ActionRunner m_actionRunner;
    EventDispatcher m_dispatcher;

    Rc<Scene> m_running;
    std::vector<Rc<Scene>> m_stack;
    Change m_pending = Change::None;
    Rc<Scene> m_pendingScene;
    float m_pendingFade = 0;

    Rc<SceneTransition> m_transition;
    Change m_transitionKind = Change::None;
    Rc<Scene> m_outgoing;

    struct PendingInput {
        bool isKey;
        TouchPhase phase;
        std::vector<TouchPoint> points;
        KeyCode key;
        bool pressed;
        int wheel = 0;
    };
    Vec2 m_pointer;
    bool m_hasPointer = false;
    std::function<bool(InputAction, bool)> m_keyHook;
    std::vector<PendingInput> m_input;

    std::function<void(Scene*)> m_sceneObserver;
    std::vector<std::function<void()>> m_purgeHooks;
    std::function<void()> m_settledHook;
    int m_changing = 0;          // inside the exit and clean-up of a scene being left
    bool m_purgeWhenSettled = false;
    void settled();
    Size m_windowSize{kDesignWidth, kDesignHeight};
    Size m_visibleSize{kDesignWidth, kDesignHeight};
    uint64_t m_frames = 0;
    std::thread::id m_frameThread;
    bool m_loopRunning = true;
    bool m_paused = false;
    bool m_quitRequested = false;
};

} // namespace bw
