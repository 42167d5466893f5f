// Frame statistics: one-second windows, nearest-rank percentiles of the frames' CPU and wall time,
// frames a second, and the --stats line exactly as players and scripts read it.
#include "platform/FrameStatistics.h"

#include <gtest/gtest.h>

namespace bw {
namespace {

TEST(FrameStatistics, WindowsCloseAfterASecondWithNearestRankPercentiles) {
    FrameStatistics stats;
    // 100 frames of 1..100 ms CPU, shuffled by a stride, 10 ms of wall time apart.
    bool closed = false;
    for (int i = 0; i < 100; ++i) {
        const int ms = 1 + (i * 37) % 100;
        FrameStats counters;
        counters.drawCalls = i;
        counters.quads = 10 * i;
        counters.textureSwitches = i % 3;
        // Wall time is the CPU time plus a wait that CPU time does not see.
        closed = stats.addFrame(i * 0.01, ms / 1000.0, (ms + 3) / 1000.0, counters);
        EXPECT_FALSE(closed) << "frame " << i; // the window spans 0 .. 0.99 s
    }
    EXPECT_TRUE(stats.addFrame(1.0, 0.5 / 1000.0, 0.5 / 1000.0, {7, 70, 1}));
    const FrameStatistics::Summary& s = stats.summary();
    EXPECT_EQ(s.frames, 101);
    EXPECT_DOUBLE_EQ(s.cpuMsP50, 50);
    EXPECT_DOUBLE_EQ(s.cpuMsP99, 99);
    EXPECT_DOUBLE_EQ(s.cpuMsMax, 100);
    EXPECT_DOUBLE_EQ(s.workMsP50, 53);
    EXPECT_DOUBLE_EQ(s.workMsP99, 102);
    EXPECT_DOUBLE_EQ(s.workMsMax, 103);
    EXPECT_NEAR(s.fps, 100, 1e-9); // the first frame opens the window: 100 intervals in 1 s
    EXPECT_EQ(s.last.drawCalls, 7); // the closing frame's counters
    EXPECT_EQ(stats.pendingFrames(), 0);

    // A single slow frame is the maximum and, with fewer than 100 frames, the 99th percentile.
    // A frame that waits (the disk, a lock) shows in the wall time only.
    for (int i = 0; i < 9; ++i) stats.addFrame(1.01 + i * 0.01, 0.002, 0.002, {});
    stats.addFrame(1.2, 0.002, 0.040, {});
    ASSERT_TRUE(stats.closeWindow());
    EXPECT_EQ(stats.summary().frames, 10);
    EXPECT_DOUBLE_EQ(stats.summary().cpuMsP50, 2);
    EXPECT_DOUBLE_EQ(stats.summary().cpuMsP99, 2);
    EXPECT_DOUBLE_EQ(stats.summary().workMsP50, 2);
    EXPECT_DOUBLE_EQ(stats.summary().workMsP99, 40);
    EXPECT_NEAR(stats.summary().fps, 50, 1e-9); // later windows count every frame: 10 in 0.2 s
    EXPECT_FALSE(stats.closeWindow()) << "nothing left to close";
}

TEST(FrameStatistics, LineHasTheDocumentedFields) {
    FrameStatistics::Summary s;
    s.frames = 60;
    s.cpuMsP50 = 1.234;
    s.cpuMsP99 = 5.5;
    s.cpuMsMax = 17.019;
    s.workMsP50 = 1.5;
    s.workMsP99 = 6;
    s.workMsMax = 30.25;
    s.fps = 59.96;
    s.last = {3, 412, 2};
    s.rssMb = 154.25;
    EXPECT_EQ(FrameStatistics::line(s), "stats: frames=60 cpu_ms_p50=1.23 cpu_ms_p99=5.50 cpu_ms_max=17.02 work_ms_p50=1.50 "
                                        "work_ms_p99=6.00 work_ms_max=30.25 fps=60.0 draw_calls=3 quads=412 "
                                        "texture_switches=2 rss_mb=154.2");
    EXPECT_GT(FrameStatistics::residentMegabytes(), 1.0) << "this process has some memory";
}

} // namespace
} // namespace bw
