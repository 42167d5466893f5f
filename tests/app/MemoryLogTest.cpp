/*
 * Checks when the memory log asks for a sample, how its summary line turns samples into growth
 * figures, and that live textures are counted. The log tests feed made-up samples with chosen
 * times, so no real waiting or memory use is involved; only the last test measures the running
 * process.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/MemoryLog.h"
#include "platform/NullRenderer.h"
#include "platform/Texture2D.h"

namespace {

// The anonymous part is half of the resident size, so both must show the same growth in percent.
MemorySample at(double seconds, double rss, double heap = 10, double texture = 20) {
    MemorySample s;
    s.seconds = seconds;
    s.rssMb = rss;
    s.anonMb = rss / 2;
    s.heapMb = heap;
    s.textureMb = texture;
    return s;
}

// Cuts the value of one `key=value` pair out of the summary line. The space in the search stops a
// key from matching the tail of a longer one, and the 2 skips that space and the equals sign. For
// the last pair no space follows, and `substr` then stops at the end of the line.
std::string field(const std::string& line, const std::string& key) {
    const size_t at = line.find(" " + key + "=");
    if (at == std::string::npos) return "(missing)";
    const size_t from = at + key.size() + 2;
    return line.substr(from, line.find(' ', from) - from);
}

} // namespace

// An empty log is due at once. After that the due times are multiples of the interval, here 10 s.
TEST(MemoryLog, SamplesOnTheIntervalGridFromTheFirstFrame) {
    MemoryLog log(10);
    EXPECT_TRUE(log.due(0));
    log.add(at(0, 100));
    EXPECT_FALSE(log.due(9.9));
    EXPECT_TRUE(log.due(10));
    // A late sample does not shift the grid: the next is still due at 20.
    log.add(at(13, 100));
    EXPECT_FALSE(log.due(19.9));
    EXPECT_TRUE(log.due(20));
}

// The sample at 60 s is the level. Resident size ends at 210 against 200, 5 %, and peaks at 230,
// 15 %; heap goes from 10 to 12, 20 %, and textures from 20 to 25, 25 %.
TEST(MemoryLog, SummaryMeasuresFromTheFirstSampleAfterTheFirstMinute) {
    MemoryLog log(30);
    // Start-up (the climb to 200) is left out; the peak counts even when the end comes back down.
    for (const MemorySample& s : {at(0, 50, 5, 0), at(30, 150), at(60, 200, 10, 20), at(90, 230, 11, 20),
                                  at(120, 210, 12, 25)})
        log.add(s);
    const std::string line = log.summary();
    EXPECT_EQ(field(line, "level_t"), "60");
    EXPECT_EQ(field(line, "level_rss_mb"), "200.0");
    EXPECT_EQ(field(line, "end_t"), "120");
    EXPECT_EQ(field(line, "rss_growth_pct"), "5.0");
    EXPECT_EQ(field(line, "rss_peak_growth_pct"), "15.0");
    EXPECT_EQ(field(line, "anon_growth_pct"), "5.0");
    EXPECT_EQ(field(line, "heap_growth_pct"), "20.0");
    EXPECT_EQ(field(line, "texture_growth_pct"), "25.0");
}

TEST(MemoryLog, ShortRunsAndEmptyLevelsSayNoGrowth) {
    MemoryLog empty(10);
    EXPECT_EQ(empty.summary(), "");

    MemoryLog shortRun(10);
    shortRun.add(at(0, 80));
    shortRun.add(at(10, 90));
    const std::string line = shortRun.summary();
    EXPECT_EQ(field(line, "level_t"), "10");  // no sample after a minute: the last one
    // The level and the end are the same sample here, so the growth is zero although the run
    // climbed from 80 to 90.
    EXPECT_EQ(field(line, "rss_growth_pct"), "0.0");

    MemoryLog noTextures(10);
    noTextures.add(at(60, 80, 10, 0));
    noTextures.add(at(70, 80, 10, 4));
    EXPECT_EQ(field(noTextures.summary(), "texture_growth_pct"), "0.0");  // from nothing: no ratio
}

TEST(MemoryLog, CountsLiveTexturesAndTheirPixels) {
    bw::NullRenderer renderer;
    // Other textures may be alive already, so the test compares with these starting figures and
    // not with zero.
    const size_t count = bw::Texture2D::liveCount();
    const size_t bytes = bw::Texture2D::liveBytes();
    {
        bw::TexturePtr rgba = bw::Texture2D::fromPixels(renderer, bw::PixelFormat::RGBA8888, 16, 8, nullptr);
        bw::TexturePtr alpha = bw::Texture2D::fromPixels(renderer, bw::PixelFormat::A8, 10, 10, nullptr);
        EXPECT_EQ(bw::Texture2D::liveCount(), count + 2);
        // Four bytes a pixel for RGBA and one for alpha only: 512 + 100 = 612 more bytes.
        EXPECT_EQ(bw::Texture2D::liveBytes(), bytes + 16 * 8 * 4 + 100);
        const MemorySample now = MemoryLog::measure(5);
        EXPECT_EQ(now.textures, long(count + 2));
        EXPECT_GT(now.rssMb, 0);
    }
    // Leaving the block dropped the last references, so both totals must be back where they began.
    EXPECT_EQ(bw::Texture2D::liveCount(), count);
    EXPECT_EQ(bw::Texture2D::liveBytes(), bytes);
}
