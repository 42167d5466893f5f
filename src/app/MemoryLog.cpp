/*
 * Samples the process's memory during a run and reports how far it has grown. The caller asks due,
 * takes a sample with measure and stores it with add, which sets the next due time; line prints
 * one sample, and summary compares the last one with the level reached once the run had settled.
 */
#include "app/MemoryLog.h"

#include <algorithm>
#include <cstdio>

#if defined(__GLIBC__) && !defined(__EMSCRIPTEN__)
#include <malloc.h>
#endif

#include "platform/FrameStatistics.h"
#include "platform/Texture2D.h"

namespace {

constexpr double kMb = 1024.0 * 1024.0;

// Needs mallinfo2, which glibc has from 2.33 on; elsewhere the heap figure is 0 and its growth
// prints as 0.
double heapMegabytes() {
#if defined(__GLIBC__) && !defined(__EMSCRIPTEN__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 m = mallinfo2();
    // Both the main arena's and the mmapped blocks: big decodes and vectors go to the latter.
    return double(m.uordblks + m.hblkhd) / kMb;
#else
    return 0;
#endif
}

// The process's own resident pages (RssAnon in /proc/self/status), 0 where there is none.
double anonymousMegabytes() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[128];
    long kb = 0;
    // The blank in the format matches any run of whitespace, including the tab /proc writes.
    // Without an RssAnon line kb stays 0.
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "RssAnon: %ld kB", &kb) == 1) break;
    std::fclose(f);
    return double(kb) / 1024.0;
}

// From 200 to 230 is 15. A level of 0, as for an unmeasured figure, gives 0 instead of a division
// by zero.
double growthPct(double level, double value) { return level > 0 ? (value - level) / level * 100.0 : 0; }

} // namespace

// The interval must be above 0, or the loop in add would never end.
MemoryLog::MemoryLog(double interval, double settle) : m_interval(interval > 0 ? interval : 10), m_settle(settle) {}

bool MemoryLog::due(double seconds) const { return m_samples.empty() || seconds >= m_next; }

void MemoryLog::add(const MemorySample& sample) {
    m_samples.push_back(sample);
    // On the grid of the interval, so a slow frame does not shift every later sample.
    while (m_next <= sample.seconds) m_next += m_interval;
}

MemorySample MemoryLog::measure(double seconds) {
    MemorySample s;
    s.seconds = seconds;
    s.rssMb = bw::FrameStatistics::residentMegabytes();
    s.anonMb = anonymousMegabytes();
    s.heapMb = heapMegabytes();
    s.textureMb = double(bw::Texture2D::liveBytes()) / kMb;
    s.textures = long(bw::Texture2D::liveCount());
    return s;
}

std::string MemoryLog::line(const MemorySample& s) {
    char text[160];
    std::snprintf(text, sizeof text, "memory: t=%.0f rss_mb=%.1f anon_mb=%.1f heap_mb=%.1f texture_mb=%.1f textures=%ld",
                  s.seconds, s.rssMb, s.anonMb, s.heapMb, s.textureMb, s.textures);
    return text;
}

std::string MemoryLog::summary() const {
    if (m_samples.empty()) return {};
    auto settled = std::find_if(m_samples.begin(), m_samples.end(),
                                [this](const MemorySample& s) { return s.seconds >= m_settle; });
    // If the run ended before the settle time, the last sample serves as both level and end, so
    // every growth is 0.
    const MemorySample& level = settled != m_samples.end() ? *settled : m_samples.back();
    const MemorySample& end = m_samples.back();
    double peak = level.rssMb;
    // Starting from the level keeps the peak growth at 0 or more, while the end growth can be
    // negative. RSS of 300, 360, then 330 gives 20.0 for the peak and 10.0 for the end.
    for (auto it = settled; it != m_samples.end(); ++it) peak = std::max(peak, it->rssMb);
    char text[320];
    std::snprintf(text, sizeof text,
                  "memory: level_t=%.0f level_rss_mb=%.1f end_t=%.0f end_rss_mb=%.1f rss_growth_pct=%.1f "
                  "rss_peak_growth_pct=%.1f anon_growth_pct=%.1f heap_growth_pct=%.1f texture_growth_pct=%.1f",
                  level.seconds, level.rssMb, end.seconds, end.rssMb, growthPct(level.rssMb, end.rssMb),
                  growthPct(level.rssMb, peak), growthPct(level.anonMb, end.anonMb), growthPct(level.heapMb, end.heapMb),
                  growthPct(level.textureMb, end.textureMb));
    return text;
}
