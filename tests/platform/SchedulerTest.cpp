#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/Scheduler.h"

using bw::Scheduler;

TEST(Scheduler, UpdatesRunByPriorityThenRegistrationAndTimersAfter) {
    Scheduler s;
    std::vector<std::string> order;
    int a, b, c, d;
    s.scheduleUpdate(&a, 5, [&](float) { order.push_back("a5"); });
    s.scheduleUpdate(&b, -3, [&](float) { order.push_back("b-3"); });
    s.scheduleUpdate(&c, 5, [&](float) { order.push_back("c5"); });
    s.scheduleUpdate(&d, 0, [&](float) { order.push_back("d0"); });
    s.schedule(&a, "timer", [&](float) { order.push_back("timer"); }, 0);
    s.update(1 / 60.f);
    EXPECT_EQ(order, (std::vector<std::string>{"b-3", "d0", "a5", "c5", "timer"}));
}

TEST(Scheduler, TimeScaleMultipliesEveryCallbackDelta) {
    Scheduler s;
    s.setTimeScale(2.0f);
    int t;
    float updateDt = 0, timerTotal = 0;
    s.scheduleUpdate(&t, 0, [&](float dt) { updateDt = dt; });
    s.schedule(&t, "half", [&](float dt) { timerTotal += dt; }, 0.5f);
    for (int i = 0; i < 15; ++i) s.update(1 / 60.f);  // 15 frames at speed 2 = 0.5 s of game time
    EXPECT_FLOAT_EQ(updateDt, 1 / 30.f);
    EXPECT_FLOAT_EQ(timerTotal, 0.5f);
}

TEST(Scheduler, RepeatDelayAndOnceSemantics) {
    Scheduler s;
    int t;
    int repeated = 0, once = 0;
    // fires at 0.2 (delay), then 3 more times every 0.1
    s.schedule(&t, "rep", [&](float) { ++repeated; }, 0.1f, 3, 0.2f);
    s.scheduleOnce(&t, "once", [&](float) { ++once; }, 0.1f);
    s.scheduleOnce(&t, "once", [&](float) { once += 100; }, 0.0f);  // same key pending: ignored
    for (int i = 0; i < 100; ++i) s.update(0.01f);
    EXPECT_EQ(repeated, 4);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(s.isScheduled(&t, "rep"));
    EXPECT_FALSE(s.isScheduled(&t, "once"));
}

TEST(Scheduler, PausedTargetAccumulatesNothingAndCallbacksMayUnscheduleThemselves) {
    Scheduler s;
    int t, u;
    int fires = 0, selfRemoving = 0;
    s.schedule(&t, "tick", [&](float) { ++fires; }, 0.1f);
    s.schedule(&u, "self", [&](float) { ++selfRemoving; s.unschedule(&u, "self"); }, 0);
    s.pauseTarget(&t);
    for (int i = 0; i < 50; ++i) s.update(0.01f);
    EXPECT_EQ(fires, 0);
    s.resumeTarget(&t);
    for (int i = 0; i < 10; ++i) s.update(0.0101f);
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(selfRemoving, 1);
}

TEST(Scheduler, FrameThreadQueueTakesWorkFromOtherThreads) {
    Scheduler s;
    int sum = 0;
    std::vector<std::thread> threads;
    for (int i = 1; i <= 4; ++i) threads.emplace_back([&s, i, &sum] { s.performInFrameThread([i, &sum] { sum += i; }); });
    for (auto& th : threads) th.join();
    EXPECT_EQ(sum, 0);
    s.runQueuedFunctions();
    EXPECT_EQ(sum, 10);
}
