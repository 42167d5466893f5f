/*
 * Drives scenes, input and time from one per-frame step. Touches, keys and wheel turns are queued
 * as they arrive, and once a scene is running, requests to change it are only recorded; frame()
 * later delivers the input, runs timers and actions, moves a fade on, and starts the recorded
 * change last. A change without a fade completes inside swapScenes(), while one with a fade is
 * begun there and completed by finishTransition(). Both routes end in settled(), which runs a
 * postponed cache purge and then the settled hook.
 */
#include "platform/Stage.h"

#include "platform/DesignView.h"
#include "platform/KeyTable.h"
#include "platform/Log.h"
#include "platform/UiTrace.h"
#include "platform/SceneTransition.h"

namespace bw {

Stage& Stage::instance() {
    // Never destroyed: nodes released during static destruction still reach it safely.
    static Stage* stage = new Stage();
    return *stage;
}

// The provider looks the scene up on each call, so the dispatcher follows scene changes and fades
// without being told. The thread making the first instance() call counts as the frame thread until
// frame() runs.
Stage::Stage() : m_frameThread(std::this_thread::get_id()) {
    m_dispatcher.setSceneRootProvider([this] { return shownScene(); });
}

Node* Stage::drawRoot() const {
    if (m_transition) return m_transition.get();
    return m_running.get();
}

Scene* Stage::shownScene() const {
    if (m_transition) return m_transition->shownScene();
    return m_running.get();
}

void Stage::runWithScene(const Rc<Scene>& scene) {
    if (!scene) return;
    if (m_running) {
        replaceScene(scene);
        return;
    }
    if (m_sceneObserver) m_sceneObserver(scene.get());
    m_running = scene;
    scene->entered();
    scene->entranceFinished();
}

void Stage::replaceScene(const Rc<Scene>& scene, float fadeSeconds) {
    if (!scene) return;
    // With nothing running, fading or waiting, the scene starts at once and the fade is ignored.
    // Otherwise the request overwrites one still waiting: replacing with A and then B before the
    // next frame enters only B, though the observer hears of both.
    if (!m_running && !m_transition && m_pending == Change::None) {
        runWithScene(scene);
        return;
    }
    if (m_sceneObserver) m_sceneObserver(scene.get());
    m_pending = Change::Replace;
    m_pendingScene = scene;
    m_pendingFade = fadeSeconds;
}

void Stage::pushScene(const Rc<Scene>& scene, float fadeSeconds) {
    if (!scene) return;
    if (!m_running) {
        runWithScene(scene);
        return;
    }
    if (m_sceneObserver) m_sceneObserver(scene.get());
    m_pending = Change::Push;
    m_pendingScene = scene;
    m_pendingFade = fadeSeconds;
}

void Stage::popScene(float fadeSeconds) {
    if (m_stack.empty()) {
        BW_LOG_WARN("popScene with no scene below the running one; ignored");
        return;
    }
    if (m_sceneObserver) m_sceneObserver(m_stack.back().get());
    m_pending = Change::Pop;
    // The scene to return to is taken off the stack only when the change is applied.
    m_pendingScene = nullptr;
    m_pendingFade = fadeSeconds;
}

void Stage::applyPendingChange() {
    // A request made during a fade stays pending until the fade has finished.
    if (m_pending == Change::None || m_transition) return;
    Change kind = m_pending;
    Rc<Scene> incoming = m_pendingScene;
    float fade = m_pendingFade;
    // Cleared before the swap, because scene callbacks may request another change, which clearing
    // afterwards would lose.
    m_pending = Change::None;
    m_pendingScene = nullptr;
    if (kind == Change::Pop) {
        if (m_stack.empty()) return;
        incoming = m_stack.back();
        m_stack.pop_back();
    }
    swapScenes(kind, incoming, fade);
}

void Stage::swapScenes(Change kind, Rc<Scene> incoming, float fade) {
    Rc<Scene> outgoing = m_running;
    // Done before m_running changes, while shownScene() still gives the scene being left.
    m_dispatcher.cancelAllTouches();
    if (kind == Change::Push && outgoing) m_stack.push_back(outgoing);

    if (fade > 0 && outgoing) {
        m_outgoing = outgoing;
        m_transitionKind = kind;
        m_transition = makeRc<SceneTransition>(outgoing.get(), incoming.get(), fade);
        m_transition->setContentSize(m_visibleSize);
        // The incoming scene counts as running from the start of the fade; m_outgoing keeps the
        // old one alive until finishTransition().
        m_running = incoming;
        outgoing->exitStarted();
        incoming->entered();
        return;
    }

    m_running = incoming;
    if (outgoing) {
        ++m_changing;
        outgoing->exitStarted();
        outgoing->exited();
        // A pushed-over scene skips clean-up because it will be entered again when popped.
        if (kind != Change::Push) outgoing->cleanup();
        --m_changing;
    }
    // Lets go of the old scene before settled(), so a postponed purge can free what it held.
    outgoing = nullptr;
    incoming->entered();
    incoming->entranceFinished();
    settled();
}

void Stage::finishTransition() {
    Rc<Scene> outgoing = std::move(m_outgoing);
    Change kind = m_transitionKind;
    // The fade is cleared before the callbacks, so they already see the new scene as the one
    // shown.
    m_transition = nullptr;
    m_transitionKind = Change::None;
    if (outgoing) {
        ++m_changing;
        outgoing->exited();
        if (kind != Change::Push) outgoing->cleanup();
        --m_changing;
    }
    outgoing = nullptr;
    if (m_running) m_running->entranceFinished();
    settled();
}

void Stage::settled() {
    if (m_purgeWhenSettled) {
        m_purgeWhenSettled = false;
        purgeCachedData();
    }
    if (m_settledHook) m_settledHook();
}

void Stage::postTouches(TouchPhase phase, std::vector<TouchPoint> points) {
    // The pointer moves at once, ahead of the queued touch; with several touches it stays put.
    if (points.size() == 1) setPointer(points.front().location);
    m_input.push_back({false, phase, std::move(points), KeyCode::Unknown, false});
}

void Stage::postKey(KeyCode key, bool pressed) {
    if (pressed && key != InputAction::Unknown) UiTrace::line("key", KeyTable::name(key));
    // The hook runs at posting time, so a key it takes never enters the queue.
    if (m_keyHook && m_keyHook(key, pressed)) return;
    m_input.push_back({true, TouchPhase::Began, {}, key, pressed});
}

void Stage::postWheel(Vec2 at, int notches) {
    // A wheel turn travels as a one-point Began entry, told apart by its non-zero wheel count, and
    // is therefore dropped during a fade.
    m_input.push_back({false, TouchPhase::Began, {{0, at}}, KeyCode::Unknown, false, notches});
}

namespace {

// Front-most first: later children draw over earlier ones.
bool wheelOver(Node* node, Vec2 at, int notches) {
    // A hidden node shuts out its whole subtree.
    if (!node || !node->isVisible()) return false;
    const auto& children = node->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (wheelOver(it->get(), at, notches)) return true;
    return node->onWheel(at, notches);
}

} // namespace

void Stage::deliverInputNow() {
    // The queue is emptied first, so input posted by a handler waits for the next delivery and
    // cannot disturb this loop.
    auto input = std::move(m_input);
    m_input.clear();
    for (auto& in : input) {
        // No input reaches scenes while a transition runs; touches that began before still end.
        if (m_transition && (in.isKey || in.phase == TouchPhase::Began)) continue;
        if (in.wheel != 0) {
            if (!m_transition) wheelOver(drawRoot(), in.points.front().location, in.wheel);
            continue;
        }
        if (in.isKey) m_dispatcher.dispatchKey(in.key, in.pressed);
        else m_dispatcher.dispatchTouches(in.phase, in.points);
    }
}

bool Stage::isFrameThread() const { return std::this_thread::get_id() == m_frameThread; }

void Stage::frame(float dt) {
    m_frameThread = std::this_thread::get_id();
    if (!m_loopRunning) return;
    ++m_frames;
    m_scheduler.runQueuedFunctions();
    deliverInputNow();
    if (!m_paused) {
        m_scheduler.update(dt);
        m_actionRunner.update(dt);
    }
    // Fades advance even when paused. Finishing one before applyPendingChange() lets a waiting
    // change start in the same frame.
    if (m_transition) {
        m_transition->advance(dt);
        if (m_transition->isFinished()) finishTransition();
    }
    applyPendingChange();
}

void Stage::setWindowSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    m_windowSize = {static_cast<float>(width), static_cast<float>(height)};
    // Fixed height: all 720 design units are visible; the width follows the window's aspect
    // within the widths the layouts are checked for.
    m_visibleSize = DesignView::forWindow(width, height).visibleSize;
}

void Stage::purgeCachedData() {
    if (m_changing > 0) {
        m_purgeWhenSettled = true;
        return;
    }
    for (auto& hook : m_purgeHooks) hook();
}

void Stage::shutdown() {
    m_hasPointer = false;
    m_pending = Change::None;
    m_pendingScene = nullptr;
    // Completes a running fade first, so the outgoing scene still gets its exit and clean-up
    // calls.
    if (m_transition) finishTransition();
    if (m_running) {
        m_running->exitStarted();
        m_running->exited();
        m_running->cleanup();
        m_running = nullptr;
    }
    while (!m_stack.empty()) {
        Rc<Scene> s = m_stack.back();
        m_stack.pop_back();
        // Stacked scenes had their exit calls when they were covered, so only clean-up remains,
        // topmost first.
        s->cleanup();
    }
    m_input.clear();
    m_paused = false;
    m_loopRunning = true;
    m_quitRequested = false;
}

} // namespace bw
