/*
 * Checks that GAME's own scheduler and action manager can be paused or sped up without touching
 * actions on the stage's default clock. A node plays the battle's part once it is given
 * game->m_scheduler and game->m_actionManager; one left with its defaults plays the interface's.
 * Time advances only through frames(), in steps of 1/60 s, so the expected positions can be worked
 * out by hand.
 */
#include <gtest/gtest.h>

#include "app/GAME.h"
#include "platform/Actions.h"
#include "platform/Stage.h"

using namespace bw;

namespace {

// Boots GAME's clock without the screens: start() registers the clock with the stage.
struct ClockFixture : ::testing::Test {
    GAME* game = nullptr;
    void SetUp() override {
        Stage::instance().shutdown();
        game = GAME::getInstance();
        game->start();
    }
    // The stage goes down first, while the GAME object whose clock is registered with it still
    // exists. Deleting the instance afterwards gives the next test a new one.
    void TearDown() override {
        Stage::instance().shutdown();
        game->end();
        GAME::deleteInstance();
    }
    void frames(int n) { for (int i = 0; i < n; ++i) Stage::instance().frame(1 / 60.f); }
};

} // namespace

TEST_F(ClockFixture, PausedClockFreezesBattleWhileInterfaceActionsPlay) {
    auto battleNode = Node::create();
    battleNode->setScheduler(game->m_scheduler);
    battleNode->setActionRunner(game->m_actionManager);
    auto popupPanel = Node::create();
    Stage::instance().runningScene()->addChild(battleNode);
    Stage::instance().runningScene()->addChild(popupPanel);

    int battleTicks = 0;
    battleNode->schedule("tick", [&](float) { ++battleTicks; });
    battleNode->runAction(GlideBy::create(1.0f, {60, 0}));
    popupPanel->runAction(GlideBy::create(1.0f, {60, 0}));

    game->pause();
    // 30 frames are half a second, so the panel covers half of its 60 units while the battle node
    // stays at 0.
    frames(30);
    EXPECT_EQ(battleTicks, 0);
    EXPECT_FLOAT_EQ(battleNode->position().x, 0);
    EXPECT_NEAR(popupPanel->position().x, 30, 1e-3);

    game->resume();
    // Only these 30 frames count for the battle; if the paused ones did too, the glide would have
    // ended at 60.
    frames(30);
    EXPECT_EQ(battleTicks, 30);
    EXPECT_NEAR(battleNode->position().x, 30, 1e-3);  // resumes where it stopped
}

TEST_F(ClockFixture, DoubleSpeedAdvancesBattleTimersByOneThirtiethPerFrame) {
    auto battleNode = Node::create();
    battleNode->setScheduler(game->m_scheduler);
    battleNode->setActionRunner(game->m_actionManager);
    Stage::instance().runningScene()->addChild(battleNode);
    float seen = 0;
    battleNode->schedule("tick", [&](float dt) { seen = dt; });
    battleNode->runAction(GlideBy::create(1.0f, {60, 0}));
    // 1/60 s doubled is 1/30 s, and 60 units per second over 1/30 s make 2 units. The scale is set
    // on the scheduler alone, so the position shows that the action manager follows it.
    game->m_scheduler->setTimeScale(2.0f);
    frames(1);
    EXPECT_FLOAT_EQ(seen, 1 / 30.f);
    EXPECT_NEAR(battleNode->position().x, 2, 1e-4);
}
