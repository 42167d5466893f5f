// Frame statistics: one-second windows, nearest-rank percentiles of the frames' CPU time, and the
// --stats line exactly as players and scripts read it.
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
        closed = stats.addFrame(i * 0.01, ms / 1000.0, counters);
        EXPECT_FALSE(closed) << "frame " << i; // the window spans 0 .. 0.99 s
    }
    EXPECT_TRUE(stats.addFrame(1.0, 0.5 / 1000.0, {7, 70, 1}));
    const FrameStatistics::Summary& s = stats.summary();
    EXPECT_EQ(s.frames, 101);
    EXPECT_DOUBLE_EQ(s.cpuMsP50, 50);
    EXPECT_DOUBLE_EQ(s.cpuMsP99, 99);
    EXPECT_DOUBLE_EQ(s.cpuMsMax, 100);
    EXPECT_EQ(s.last.drawCalls, 7); // the closing frame's counters
    EXPECT_EQ(stats.pendingFrames(), 0);

    // A single slow frame is the maximum and, with fewer than 100 frames, the 99th percentile.
    for (int i = 0; i < 9; ++i) stats.addFrame(1.01 + i * 0.01, 0.002, {});
    stats.addFrame(1.2, 0.040, {});
    ASSERT_TRUE(stats.closeWindow());
    EXPECT_EQ(stats.summary().frames, 10);
    EXPECT_DOUBLE_EQ(stats.summary().cpuMsP50, 2);
    EXPECT_DOUBLE_EQ(stats.summary().cpuMsP99, 40);
    EXPECT_FALSE(stats.closeWindow()) << "nothing left to close";
}

TEST(FrameStatistics, LineHasTheDocumentedFields) {
    FrameStatistics::Summary s;
    s.frames = 60;
    s.cpuMsP50 = 1.234;
    s.cpuMsP99 = 5.5;
    s.cpuMsMax = 17.019;
    s.last = {3, 412, 2};
    EXPECT_EQ(FrameStatistics::line(s), "stats: frames=60 cpu_ms_p50=1.23 cpu_ms_p99=5.50 cpu_ms_max=17.02 draw_calls=3 "
                                        "quads=412 texture_switches=2");
}

} // namespace
} // namespace bw
