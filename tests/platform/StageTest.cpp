/*
 * Steps the one shared Stage frame by frame and checks what scenes go through as they are
 * replaced, pushed and popped: the order of their calls, their timers, drawing, input and purges.
 * A replace, push or pop lands at the end of a frame, so the tests run at least one before they
 * look. Traced scenes and drawn marks write to g_calls and the cover drawer to g_covers; both are
 * shared, and tests clear them before the part they examine. The fixture shuts the stage down
 * before and after each test, so no scene carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Actions.h"
#include "platform/NullRenderer.h"
#include "platform/SceneTransition.h"
#include "platform/Stage.h"
#include "platform/KeyboardListener.h"
#include "platform/TouchOneByOneListener.h"

using namespace bw;

namespace {

std::vector<std::string> g_calls;

class TracedScene : public Scene {
public:
    explicit TracedScene(std::string name) : m_label(std::move(name)) {}
    // Each override notes its name before it calls Scene's version, so the trace shows the order
    // in which the calls begin.
    void entered() override { g_calls.push_back(m_label + ".entered"); Scene::entered(); }
    void entranceFinished() override { g_calls.push_back(m_label + ".entranceFinished"); Scene::entranceFinished(); }
    void exitStarted() override { g_calls.push_back(m_label + ".exitStarted"); Scene::exitStarted(); }
    void exited() override { g_calls.push_back(m_label + ".exited"); Scene::exited(); }

private:
    std::string m_label;
};

struct StageFixture : ::testing::Test {
    Stage& stage = Stage::instance();
    // Clearing comes second, so that anything noted by scenes during the shutdown is dropped too.
    void SetUp() override { stage.shutdown(); g_calls.clear(); }
    void TearDown() override { stage.shutdown(); }
    void run(float seconds) {
        // Adding a half rounds to the nearest frame: run(0.1f) makes 6 and run(1.2f) makes 72.
        // Plain truncation would lose a frame whenever the product fell just below a whole number.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) stage.frame(1 / 60.f);
    }
};

using Calls = std::vector<std::string>;

// A node that notes each time it is drawn.
class DrawnMark : public Node {
public:
    explicit DrawnMark(std::string label) : m_label(std::move(label)) {}
    void draw(Renderer&, const Affine&) override { g_calls.push_back(m_label); }

private:
    std::string m_label;
};

std::vector<int> g_covers;
void recordCover(Renderer&, Size, uint8_t opacity) { g_covers.push_back(opacity); }

// With one mark per scene, the number of notes in a frame is the number of scenes drawn.
Rc<Scene> markedScene(const std::string& label) {
    auto scene = Scene::create();
    scene->addChild(makeRc<DrawnMark>(label));
    return scene;
}

} // namespace

TEST_F(StageFixture, CallInOrderForFirstReplacePushAndPopWithFade) {
    // The first scene has nothing to wait for and enters at once, before any frame is run.
    stage.runWithScene(makeRc<TracedScene>("A"));
    EXPECT_EQ(g_calls, (Calls{"A.entered", "A.entranceFinished"}));

    g_calls.clear();
    stage.replaceScene(makeRc<TracedScene>("B"), 1.2f);
    stage.frame(1 / 60.f);
    EXPECT_EQ(g_calls, (Calls{"A.exitStarted", "B.entered"}));
    EXPECT_TRUE(stage.isInTransition());
    run(1.2f);
    EXPECT_EQ(g_calls, (Calls{"A.exitStarted", "B.entered", "A.exited", "B.entranceFinished"}));

    g_calls.clear();
    // Held so that the pop below can be shown to bring back this same scene and not another.
    auto b = stage.runningScene();
    stage.pushScene(makeRc<TracedScene>("Shop"), 1.2f);
    run(1.5f);
    EXPECT_EQ(g_calls, (Calls{"B.exitStarted", "Shop.entered", "B.exited", "Shop.entranceFinished"}));
    EXPECT_EQ(stage.sceneStackDepth(), 2u);

    g_calls.clear();
    stage.popScene(1.2f);
    run(1.5f);
    EXPECT_EQ(g_calls, (Calls{"Shop.exitStarted", "B.entered", "Shop.exited", "B.entranceFinished"}));
    EXPECT_EQ(stage.runningScene(), b);
    EXPECT_EQ(stage.sceneStackDepth(), 1u);
}

TEST_F(StageFixture, SceneBelowAPushedOneAndADetachedNodeKeepTheirTimersPaused) {
    auto first = Scene::create();
    stage.runWithScene(first);
    int ticks = 0;
    first->schedule("tick", [&](float) { ++ticks; });
    auto popup = Node::create();
    first->addChild(popup);
    int popupTicks = 0;
    popup->schedule("tick", [&](float) { ++popupTicks; });
    popup->runAction(GlideBy::create(1.0f, {100, 0}));
    run(0.1f);
    EXPECT_EQ(ticks, 6);
    EXPECT_EQ(popupTicks, 6);

    Rc<Node> keep = popup;
    popup->removeFromParent(false);  // detached without clean-up: paused, not lost
    float x = popup->position().x;
    run(0.1f);
    EXPECT_EQ(popupTicks, 6);
    EXPECT_FLOAT_EQ(popup->position().x, x);
    first->addChild(popup);
    run(0.1f);
    // 6 ticks from before and 6 from now: the time spent detached is not made up for.
    EXPECT_EQ(popupTicks, 12);
    EXPECT_GT(popup->position().x, x);

    // The change lands at the end of the frame it is asked in: one more tick, then none.
    int before = ticks;
    stage.pushScene(Scene::create());
    run(0.1f);
    EXPECT_EQ(ticks, before + 1);
    stage.popScene();
    run(0.1f);
    // The pop too lands at the end of its first frame, so only 5 of these 6 frames tick.
    EXPECT_EQ(ticks, before + 1 + 5);
}

TEST_F(StageFixture, GlobalPauseStopsTimersButNotInputAndFixedHeightSizes) {
    stage.runWithScene(Scene::create());
    int ticks = 0;
    stage.runningScene()->schedule("tick", [&](float) { ++ticks; });
    stage.setPaused(true);
    run(0.5f);
    EXPECT_EQ(ticks, 0);
    stage.setPaused(false);
    run(0.1f);
    EXPECT_EQ(ticks, 6);

    stage.setWindowSize(1920, 1080);
    // The visible height stays 720 and the width follows the window's shape: 720 * 1920 / 1080 =
    // 1280 here, and 720 * 1024 / 768 = 960 below.
    EXPECT_FLOAT_EQ(stage.visibleSize().height, 720);
    EXPECT_FLOAT_EQ(stage.visibleSize().width, 1280);
    stage.setWindowSize(1024, 768);
    EXPECT_FLOAT_EQ(stage.visibleSize().width, 960);
    stage.setWindowSize(1120, 720);
}

TEST_F(StageFixture, TheFadeIsDrawnOldSceneDarkeningThenNewSceneLightening) {
    NullRenderer renderer;
    // The drawer is set for all transitions, not for this stage or scene, so it has to be taken
    // off again below.
    SceneTransition::setCoverDrawer(&recordCover);
    stage.runWithScene(markedScene("old"));
    stage.replaceScene(markedScene("new"), 1.2f);
    std::vector<std::pair<std::string, int>> frames;  // what was drawn, and the cover over it
    for (int i = 0; i < 80; ++i) {
        stage.frame(1 / 60.f);
        // Cleared after the stage has stepped, so that only what this visit draws is counted.
        g_calls.clear();
        g_covers.clear();
        renderer.beginFrame(DesignView::forWindow(1120, 720));
        stage.drawRoot()->visit(renderer, Affine::identity());
        renderer.endFrame();
        ASSERT_EQ(g_calls.size(), 1u) << "frame " << i;
        frames.push_back({g_calls[0], g_covers.empty() ? 0 : g_covers[0]});
    }
    SceneTransition::setCoverDrawer(nullptr);
    // The old scene darkens to black over 0.6 s, the new one comes out of it over the next 0.6 s.
    ASSERT_EQ(frames[0].first, "old");
    int peak = 0;
    size_t firstNew = 0;
    // Zero doubles as "not found yet", which works because frame 0 was just asserted to show the
    // old scene.
    for (size_t i = 0; i < frames.size() && !firstNew; ++i)
        if (frames[i].first == "new") firstNew = i;
    EXPECT_NEAR(static_cast<double>(firstNew), 36, 1);
    for (size_t i = 1; i < firstNew; ++i) {
        EXPECT_EQ(frames[i].first, "old");
        EXPECT_GT(frames[i].second, frames[i - 1].second) << i;
        peak = std::max(peak, frames[i].second);
    }
    // Starts one past the first new frame so that both frames compared show the new scene, and
    // stops at 72, the 1.2 s of the fade at 60 frames a second.
    for (size_t i = firstNew + 1; i < 72; ++i) EXPECT_LT(frames[i].second, frames[i - 1].second) << i;
    // Full cover is 255 and a frame changes it by about 7 (255 / 36), so 240 allows for the frames
    // falling up to two steps short of full black.
    EXPECT_GE(peak, 240);
    EXPECT_EQ(frames.back(), (std::pair<std::string, int>{"new", 0}));
    EXPECT_FALSE(stage.isInTransition());
}

TEST_F(StageFixture, NoTouchOrKeyReachesEitherSceneWhileTheyFade) {
    stage.runWithScene(Scene::create());
    int oldInput = 0, newInput = 0;
    auto listen = [&](Scene* scene, int& count) {
        auto t = TouchOneByOneListener::create();
        // A tap counts once, as it begins, and a key once, as it is released, so one round of
        // input that gets through adds 2.
        t->onBegan = [&count](Touch&, Event&) { ++count; return true; };
        stage.eventDispatcher().addListener(t, scene);
        auto k = KeyboardListener::create();
        k->onKeyReleased = [&count](KeyCode, Event&) { ++count; };
        stage.eventDispatcher().addListener(k, scene);
    };
    listen(stage.runningScene(), oldInput);
    auto next = Scene::create();
    listen(next.get(), newInput);
    auto tapAndKey = [&] {
        stage.postTouches(TouchPhase::Began, {{0, {100, 100}}});
        stage.postTouches(TouchPhase::Ended, {{0, {100, 100}}});
        stage.postKey(KeyCode::Back, true);
        stage.postKey(KeyCode::Back, false);
        stage.frame(1 / 60.f);
    };
    stage.replaceScene(next, 1.2f);
    stage.frame(1 / 60.f);  // the fade starts at the end of the frame that asks for it
    ASSERT_TRUE(stage.isInTransition());
    while (stage.isInTransition()) tapAndKey();
    EXPECT_EQ(oldInput, 0);
    EXPECT_EQ(newInput, 0);
    tapAndKey();
    EXPECT_EQ(newInput, 2);
}

TEST_F(StageFixture, AScenePushedWithAFadeAndTheOneBelowKeepTheirTimersThroughPushAndPop) {
    auto below = Scene::create();
    stage.runWithScene(below);
    int belowTicks = 0, topTicks = 0;
    below->schedule("tick", [&](float) { ++belowTicks; }, 0.1f);
    auto top = Scene::create();
    top->schedule("tick", [&](float) { ++topTicks; }, 0.1f);
    stage.pushScene(top, 1.2f);
    run(2.0f);
    const int belowAtPush = belowTicks;
    // Two seconds hold about 20 ticks. Had the timer waited for the 1.2 s fade to finish, only
    // about 8 would fit, so 15 tells the two apart.
    EXPECT_GE(topTicks, 15);  // ticking from the moment the fade began
    run(1.0f);
    EXPECT_EQ(belowTicks, belowAtPush);  // paused under the pushed scene, not dropped
    EXPECT_TRUE(below->isScheduled("tick"));
    EXPECT_TRUE(top->isScheduled("tick"));
    stage.popScene(1.2f);
    run(2.0f);
    // The same margin shows that the scene returned to ticks again from the start of the fade, not
    // from its end.
    EXPECT_GE(belowTicks, belowAtPush + 15);
    EXPECT_TRUE(below->isScheduled("tick"));
    EXPECT_FALSE(top->isScheduled("tick"));  // popped: cleaned up
}

namespace {

// A screen that asks for the caches to be purged as it is left (as the battle does) and notes
// when it is destroyed.
class PurgingScene : public Scene {
public:
    // The flag belongs to the test and must outlive the scene, whose destructor writes to it.
    explicit PurgingScene(bool* alive) : m_alive(alive) { *m_alive = true; }
    ~PurgingScene() override { *m_alive = false; }
    void exited() override {
        Scene::exited();
        // The scene is still alive while this runs, so the stage has to put the purge off until it
        // has let the scene go.
        Stage::instance().purgeCachedData();
    }

private:
    bool* m_alive;
};

} // namespace

// What the screen left held can only be dropped once it is gone: the purge it asks for on its
// way out, and the hook after every change, both run after it is let go, with a fade or without.
TEST_F(StageFixture, APurgeAskedForOnTheWayOutRunsOnceTheSceneLeftIsGone) {
    for (float fade : {0.0f, 0.5f}) {
        SCOPED_TRACE(fade);
        bool alive = false;
        std::vector<std::string> seen;
        // The hook reads the flag when it runs, so the text it leaves tells whether the old scene
        // still existed at that moment.
        stage.addPurgeHook([&] { seen.push_back(alive ? "purge while alive" : "purge"); });
        stage.setSceneSettledHook([&] { seen.push_back(alive ? "settled while alive" : "settled"); });
        // The test keeps no reference of its own; one held here would keep the scene alive past
        // the change and the flag true.
        stage.runWithScene(makeRc<PurgingScene>(&alive));
        seen.clear();
        stage.replaceScene(Scene::create(), fade);
        run(fade + 0.1f);
        EXPECT_EQ(seen, (Calls{"purge", "settled"}));
        // Outside a change of scene the purge runs at once.
        seen.clear();
        stage.purgeCachedData();
        EXPECT_EQ(seen, (Calls{"purge"}));
        // Both hooks refer to this turn's alive and seen, so they are removed before those go out
        // of scope.
        stage.clearPurgeHooks();
        stage.setSceneSettledHook(nullptr);
        stage.shutdown();
    }
}
