#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/RefCounted.h"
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

namespace {

// Owns timers on a scheduler and, like a node, unschedules them all when it dies; it may also
// schedule a farewell timer on the way out.
struct TimedThing : bw::RefCounted {
    Scheduler& s;
    int* farewells;
    explicit TimedThing(Scheduler& sched, int* f = nullptr) : s(sched), farewells(f) {}
    ~TimedThing() override {
        s.unscheduleAll(this);
        if (farewells) s.scheduleOnce(farewells, "farewell", [f = farewells](float) { ++*f; }, 0);
    }
};

} // namespace

TEST(Scheduler, ATimerMayHoldTheLastReferenceToItsOwnTarget) {
    // A timer that closes its target: freeing the timer frees the target, whose destructor
    // unschedules (and schedules) while the scheduler is still letting the timer go.
    Scheduler s;
    int farewells = 0, closes = 0;
    {
        bw::Rc<TimedThing> thing = bw::makeRc<TimedThing>(s, &farewells);
        s.schedule(thing.get(), "tick", [](float) {}, 0.5f);
        s.scheduleOnce(thing.get(), "close", [thing, &closes](float) { ++closes; }, 0);
    }
    s.update(1 / 60.f);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(s.timerCount(), 1u);  // only the farewell, scheduled from the destructor
    s.update(1 / 60.f);
    EXPECT_EQ(farewells, 1);
    EXPECT_EQ(s.timerCount(), 0u);

    // The same through an unschedule outside any update, which purges at once.
    int survivor;
    s.schedule(&survivor, "survivor", [](float) {}, 1.0f);
    TimedThing* raw = nullptr;
    {
        bw::Rc<TimedThing> thing = bw::makeRc<TimedThing>(s);
        raw = thing.get();
        s.schedule(raw, "holder", [thing](float) {}, 1.0f);
        s.schedule(raw, "other", [](float) {}, 1.0f);
    }
    s.unschedule(raw, "holder");
    EXPECT_FALSE(s.isScheduled(raw, "other"));  // went with its target
    EXPECT_TRUE(s.isScheduled(&survivor, "survivor"));
    EXPECT_EQ(s.timerCount(), 1u);
}

TEST(Scheduler, EntriesFreedInAPurgeMayRemoveOthersAndTheSchedulerMayDieWithThemPending) {
    int victimFires = 0;
    int victim;
    {
        Scheduler s;
        s.schedule(&victim, "victim", [&](float) { ++victimFires; }, 0);
        {
            bw::Rc<TimedThing> thing = bw::makeRc<TimedThing>(s);
            // The thing's death (when this timer is freed) takes the victim's timer with it.
            struct Remover : bw::RefCounted {
                Scheduler& s;
                const void* victim;
                Remover(Scheduler& sc, const void* v) : s(sc), victim(v) {}
                ~Remover() override { s.unscheduleAll(victim); }
            };
            bw::Rc<Remover> remover = bw::makeRc<Remover>(s, &victim);
            s.scheduleOnce(thing.get(), "go", [thing, remover](float) {}, 0);
        }
        s.update(1 / 60.f);
        EXPECT_EQ(victimFires, 1);  // it ran in the same update, before the purge
        s.update(1 / 60.f);
        EXPECT_EQ(victimFires, 1);
        EXPECT_EQ(s.timerCount(), 0u);

        // Left pending at destruction: each dying capture unschedules into a dying scheduler.
        for (int i = 0; i < 3; ++i) {
            bw::Rc<TimedThing> thing = bw::makeRc<TimedThing>(s);
            s.schedule(thing.get(), "pending", [thing](float) {}, 10.0f);
            s.scheduleUpdate(thing.get(), 0, [thing](float) {});
        }
    }
    SUCCEED();
}

TEST(Scheduler, TimersShorterThanAFrameCatchUpAtEverySpeed) {
    // 200 fires a second at 60 frames a second: three or four fires a frame, twice that at speed 2.
    struct Case {
        float speed;
        int frames;
    };
    for (Case c : {Case{1.0f, 60}, Case{2.0f, 30}, Case{2.0f, 60}}) {
        SCOPED_TRACE(c.speed);
        Scheduler s;
        s.setTimeScale(c.speed);
        int t;
        int fires = 0;
        float gameTime = 0;
        s.schedule(&t, "fast", [&](float dt) { ++fires, gameTime += dt; }, 0.005f);
        for (int i = 0; i < c.frames; ++i) s.update(1 / 60.f);
        const float expected = c.frames / 60.f * c.speed;
        EXPECT_NEAR(fires, static_cast<int>(expected * 200 + 0.5f), 1);
        EXPECT_NEAR(gameTime, expected, 0.006f);
    }
}
