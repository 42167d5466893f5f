/*
 * Checks that battle time, kept by the game's own scheduler and action manager, runs apart from
 * interface time, which the stage drives. Each test hangs nodes in the running scene, hands the
 * battle ones to the game's clock and steps the stage by hand with fixed frame lengths, so tick
 * counts and positions can be worked out exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/GAME.h"
#include "platform/Actions.h"
#include "platform/Stage.h"

using namespace bw;

namespace {

// Boots GAME's clock without the screens: start() registers the clock with the stage.
struct ClockFixture : ::testing::Test {
    GAME* game = nullptr;
    // Shuts the stage down first, so nothing from an earlier test is left when the clock is
    // registered.
    void SetUp() override {
        Stage::instance().shutdown();
        game = GAME::getInstance();
        game->start();
    }
    // The stage goes down while the game still exists, since nodes left in its scene were given
    // the game's scheduler and action manager.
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
    // Gets no scheduler or runner of the game's, so its glide keeps to interface time and goes on
    // through the pause.
    auto popupPanel = Node::create();
    Stage::instance().runningScene()->addChild(battleNode);
    Stage::instance().runningScene()->addChild(popupPanel);

    int battleTicks = 0;
    battleNode->schedule("tick", [&](float) { ++battleTicks; });
    battleNode->runAction(GlideBy::create(1.0f, {60, 0}));
    popupPanel->runAction(GlideBy::create(1.0f, {60, 0}));

    game->pause();
    // 30 frames of 1/60 s are half a second, so a one-second glide over 60 units should stand at
    // 30.
    frames(30);
    EXPECT_EQ(battleTicks, 0);
    EXPECT_FLOAT_EQ(battleNode->position().x, 0);
    EXPECT_NEAR(popupPanel->position().x, 30, 1e-3);

    game->resume();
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
    // Scales the scheduler directly and leaves `setSpeed` out of it: one frame then gives a step
    // of 2/60 s, in which the glide covers 60 / 30 = 2 units.
    game->m_scheduler->setTimeScale(2.0f);
    frames(1);
    EXPECT_FLOAT_EQ(seen, 1 / 30.f);
    EXPECT_NEAR(battleNode->position().x, 2, 1e-4);
}

// Each battle speed runs that many whole ticks of 1/60 s a frame (a battle plays out alike at any
// speed), and a long frame catches up by as many frames' worth at most.
TEST_F(ClockFixture, EachSpeedRunsThatManyWholeTicksAFrame) {
    auto battleNode = Node::create();
    battleNode->setScheduler(game->m_scheduler);
    Stage::instance().runningScene()->addChild(battleNode);
    int ticks = 0;
    // Start values that a real tick replaces. They are kept across the cases, so the checks after
    // the loop cover the step length at every speed tried.
    float shortest = 1, longest = 0;
    battleNode->schedule("tick", [&](float dt) {
        ++ticks;
        shortest = std::min(shortest, dt);
        longest = std::max(longest, dt);
    });
    struct Case {
        int speed;
        float frame;  // interface seconds
        int ticks;
    };
    // At speed 3 a frame of 1/180 s is worth 3/180 = 1/60 s, one whole tick. A frame of 0.5 s
    // would be worth 30 ticks at speed 1, so the cap decides there, and it grows with the speed.
    const Case cases[] = {{1, 1 / 60.f, 1}, {2, 1 / 60.f, 2}, {3, 1 / 60.f, 3}, {3, 1 / 180.f, 1},
                          {1, 0.5f, GAME::kMaxTicksPerFrame}, {3, 0.5f, 3 * GAME::kMaxTicksPerFrame}};
    for (const Case& c : cases) {
        game->setSpeed(c.speed);
        ticks = 0;
        Stage::instance().frame(c.frame);
        EXPECT_EQ(ticks, c.ticks) << "speed " << c.speed << ", frame " << c.frame;
    }
    EXPECT_FLOAT_EQ(shortest, GAME::kTick);
    EXPECT_FLOAT_EQ(longest, GAME::kTick);
    // Speeds out of range are clamped and not refused: 7 becomes the maximum and 0 becomes 1.
    game->setSpeed(7);
    EXPECT_EQ(game->speed(), GAME::kMaxSpeed);
    game->setSpeed(0);
    EXPECT_EQ(game->speed(), 1);
}
