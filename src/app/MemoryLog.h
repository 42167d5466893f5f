// MemoryLog: the process's memory sampled at a fixed interval of the run's clock, for soak runs
// (bulwark --memory-log SECONDS, tools/memory-soak.sh). Each sample is resident memory, the bytes
// malloc has handed out and the pixel bytes of the live textures; the summary compares the end
// (and the highest sample) with the level after the first minute, when start-up is over and the
// caches of the screens seen so far are warm.
#pragma once

#include <string>
#include <vector>

struct MemorySample {
    double seconds = 0;   // on the run's clock
    double rssMb = 0;     // resident set
    double anonMb = 0;    // of which the process's own pages (the rest is files: code, fonts, data)
    double heapMb = 0;    // malloc'd and not freed (0 where the C library cannot say)
    double textureMb = 0; // pixels of every live texture, at their upload format
    long textures = 0;    // live textures
};

class MemoryLog {
public:
    // `interval`: seconds between samples; `settle`: the start-up left out of the level.
    explicit MemoryLog(double interval, double settle = 60);

    // True when a sample is due at `seconds` (the first at once).
    bool due(double seconds) const;
    void add(const MemorySample& sample);
    const std::vector<MemorySample>& samples() const { return m_samples; }

    // This process now.
    static MemorySample measure(double seconds);
    // "memory: t=S rss_mb=X anon_mb=X heap_mb=X texture_mb=X textures=N"
    static std::string line(const MemorySample& s);
    // "memory: level_t=S level_rss_mb=X end_t=S end_rss_mb=X rss_growth_pct=X rss_peak_growth_pct=X
    // anon_growth_pct=X heap_growth_pct=X texture_growth_pct=X"; the level is the first sample at or after the
    // settle time (the last sample when the run was shorter). Empty with no samples.
    std::string summary() const;

private:
    double m_interval;
    double m_settle;
    double m_next = 0;
    std::vector<MemorySample> m_samples;
};
