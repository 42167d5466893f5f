#include <gtest/gtest.h>

#include "platform/DesignView.h"
#include "platform/FramePacer.h"
#include "platform/Stage.h"

using namespace bw;

TEST(DesignView, VisibleWidthStaysWithinTheCheckedRangeAndTheRestOfTheWindowIsFramed) {
    struct Case {
        int w, h;
        float visibleWidth, scale;
        int vx, vy, vw, vh;  // viewport in pixels from the lower left
    };
    for (const Case& c : {
             Case{1024, 768, 960, 768 / 720.f, 0, 0, 1024, 768},      // 4:3, the narrowest that fills
             Case{1280, 720, 1280, 1, 0, 0, 1280, 720},              // 16:9
             Case{1680, 720, 1680, 1, 0, 0, 1680, 720},              // 21:9, the widest that fills
             Case{2560, 1080, 1680, 1.5f, 20, 0, 2520, 1080},        // wider: bands left and right
             Case{720, 1280, 960, 0.75f, 0, 370, 720, 540},          // portrait: bands above and below
             Case{800, 800, 960, 800 / 960.f, 0, 100, 800, 600},     // square
         }) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        DesignView v = DesignView::forWindow(c.w, c.h);
        EXPECT_FLOAT_EQ(v.visibleSize.width, c.visibleWidth);
        EXPECT_FLOAT_EQ(v.visibleSize.height, 720);
        EXPECT_FLOAT_EQ(v.scale, c.scale);
        EXPECT_EQ(v.viewportX, c.vx);
        EXPECT_EQ(v.viewportY, c.vy);
        EXPECT_EQ(v.viewportWidth, c.vw);
        EXPECT_EQ(v.viewportHeight, c.vh);
        EXPECT_EQ(v.isFramed(), c.vx > 0 || c.vy > 0);
        // Window corners of the view map to the design corners and back (clips use the latter).
        const Vec2 lowerLeft = v.windowToDesign(float(c.vx), float(c.h - c.vy));
        const Vec2 upperRight = v.windowToDesign(float(c.vx + c.vw), float(c.h - c.vy - c.vh));
        EXPECT_NEAR(lowerLeft.x, 0, 1e-3);
        EXPECT_NEAR(lowerLeft.y, 0, 1e-3);
        EXPECT_NEAR(upperRight.x, c.visibleWidth, 0.01f * c.visibleWidth);
        EXPECT_NEAR(upperRight.y, 720, 1.5f);
        const Vec2 centre = v.designToPixelsYUp({c.visibleWidth / 2, 360});
        EXPECT_NEAR(centre.x, c.w / 2.f, 1.0f);
        EXPECT_NEAR(centre.y, c.h / 2.f, 1.0f);
        // The stage lays screens out for the same width.
        Stage::instance().setWindowSize(c.w, c.h);
        EXPECT_FLOAT_EQ(Stage::instance().visibleSize().width, c.visibleWidth);
    }
    Stage::instance().setWindowSize(1120, 720);
}

TEST(FramePacer, MakesUpTheIntervalOnlyWhenTheSwapDoesNot) {
    const double T = 1.0 / 60;
    // No vsync: every swap returns at once; the pacer waits out the rest of the frame.
    FramePacer free(T);
    double now = 0;
    EXPECT_EQ(free.waitBeforeSwap(now), 0);  // nothing to pace against yet
    free.swapped(now, now);
    for (int frame = 0; frame < 120; ++frame) {
        now += 0.002;  // 2 ms of work
        const double wait = free.waitBeforeSwap(now);
        EXPECT_NEAR(wait, T - 0.002, 1e-9) << frame;
        now += wait;
        free.swapped(now, now + 0.0001);
        now += 0.0001;
    }
    EXPECT_FALSE(free.swapWaitsForDisplay());
    EXPECT_NEAR(now, 120 * T + 0.0001, 120 * 0.0001 + 1e-6);  // 60 frames a second

    // A frame slower than the interval is not followed by a burst.
    now += 0.05;
    EXPECT_EQ(free.waitBeforeSwap(now), 0);
    free.swapped(now, now);
    now += 0.001;
    EXPECT_NEAR(free.waitBeforeSwap(now), T - 0.001, 1e-9);

    // Vsync: swaps wait for the display; the pacer adds nothing once it has seen that.
    FramePacer vsync(T);
    now = 0;
    vsync.swapped(0, T - 0.003);
    now = T - 0.003;
    for (int frame = 0; frame < 30; ++frame) {
        now += 0.003;
        EXPECT_EQ(vsync.waitBeforeSwap(now), 0) << frame;
        vsync.swapped(now, now + T - 0.003);
        now += T - 0.003;
    }
    EXPECT_TRUE(vsync.swapWaitsForDisplay());

    FramePacer fallback(0);  // no rate known: 1/60 s
    EXPECT_DOUBLE_EQ(fallback.interval(), T);
}
