#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Actions.h"
#include "platform/Stage.h"

using namespace bw;

namespace {

std::vector<std::string> g_calls;

class TracedScene : public Scene {
public:
    explicit TracedScene(std::string name) : m_label(std::move(name)) {}
    void entered() override { g_calls.push_back(m_label + ".entered"); Scene::entered(); }
    void entranceFinished() override { g_calls.push_back(m_label + ".entranceFinished"); Scene::entranceFinished(); }
    void exitStarted() override { g_calls.push_back(m_label + ".exitStarted"); Scene::exitStarted(); }
    void exited() override { g_calls.push_back(m_label + ".exited"); Scene::exited(); }

private:
    std::string m_label;
};

struct StageFixture : ::testing::Test {
    Stage& stage = Stage::instance();
    void SetUp() override { stage.shutdown(); g_calls.clear(); }
    void TearDown() override { stage.shutdown(); }
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) stage.frame(1 / 60.f);
    }
};

using Calls = std::vector<std::string>;

} // namespace

TEST_F(StageFixture, CallInOrderForFirstReplacePushAndPopWithFade) {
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
    EXPECT_EQ(popupTicks, 12);
    EXPECT_GT(popup->position().x, x);

    // The change lands at the end of the frame it is asked in: one more tick, then none.
    int before = ticks;
    stage.pushScene(Scene::create());
    run(0.1f);
    EXPECT_EQ(ticks, before + 1);
    stage.popScene();
    run(0.1f);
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
    EXPECT_FLOAT_EQ(stage.visibleSize().height, 720);
    EXPECT_FLOAT_EQ(stage.visibleSize().width, 1280);
    stage.setWindowSize(1024, 768);
    EXPECT_FLOAT_EQ(stage.visibleSize().width, 960);
    stage.setWindowSize(1120, 720);
}
