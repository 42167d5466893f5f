/*
 * Collects each frame's CPU and wall time in milliseconds and boils a window of them down to one
 * summary. addFrame appends to two parallel vectors and calls closeWindow itself once the window's
 * span has passed; a caller may also close a partial window early. closeWindow sorts both vectors
 * in place, fills the summary and empties them. It leaves the resident memory figure alone, so the
 * caller stores that afterwards.
 */
#include "platform/FrameStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <unistd.h>

namespace bw {

namespace {

// Nearest-rank percentile of samples already sorted.
double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    // With 60 samples, p = 0.99 gives ceil(59.4) = 60, the worst frame, and p = 0.50 gives rank
    // 30, index 29. The clamp keeps p = 0 from reaching below index 0.
    size_t rank = size_t(std::ceil(p * double(sorted.size())));
    rank = std::clamp<size_t>(rank, 1, sorted.size());
    return sorted[rank - 1];
}

} // namespace

FrameStatistics::FrameStatistics(double windowSeconds) : m_window(windowSeconds > 0 ? windowSeconds : 1.0) {
    m_samples.reserve(1024);
    m_work.reserve(1024);
}

bool FrameStatistics::addFrame(double endSeconds, double cpuSeconds, double workSeconds, const FrameStats& stats) {
    if (m_windowStart < 0) m_windowStart = endSeconds;
    m_samples.push_back(std::max(0.0, cpuSeconds) * 1000.0);
    m_work.push_back(std::max(0.0, workSeconds) * 1000.0);
    m_last = stats;
    m_lastEnd = endSeconds;
    if (endSeconds - m_windowStart < m_window) return false;
    closeWindow();
    return true;
}

bool FrameStatistics::closeWindow() {
    if (m_samples.empty()) return false;
    // Frames that ended after the window opened, over the time since.
    const double elapsed = m_lastEnd - m_windowStart;
    // The very first frame only sets the start time, so 61 frames over 1.0 s make 60 intervals and
    // 60 fps. Later windows start at the previous window's last frame, so there each frame ends an
    // interval.
    const double intervals = double(m_samples.size()) - (m_firstWindow ? 1 : 0);
    m_summary.fps = elapsed > 0 ? intervals / elapsed : 0;
    m_firstWindow = false;
    m_windowStart = m_lastEnd;
    std::sort(m_samples.begin(), m_samples.end());
    std::sort(m_work.begin(), m_work.end());
    m_summary.frames = int(m_samples.size());
    m_summary.workMsP50 = percentile(m_work, 0.50);
    m_summary.workMsP99 = percentile(m_work, 0.99);
    m_summary.workMsMax = m_work.back();
    m_summary.cpuMsP50 = percentile(m_samples, 0.50);
    m_summary.cpuMsP99 = percentile(m_samples, 0.99);
    m_summary.cpuMsMax = m_samples.back();
    m_summary.last = m_last;
    m_samples.clear();
    m_work.clear();
    return true;
}

std::string FrameStatistics::line(const Summary& s) {
    char text[320];
    std::snprintf(text, sizeof text,
                  "stats: frames=%d cpu_ms_p50=%.2f cpu_ms_p99=%.2f cpu_ms_max=%.2f work_ms_p50=%.2f "
                  "work_ms_p99=%.2f work_ms_max=%.2f fps=%.1f draw_calls=%d quads=%d texture_switches=%d rss_mb=%.1f",
                  s.frames, s.cpuMsP50, s.cpuMsP99, s.cpuMsMax, s.workMsP50, s.workMsP99, s.workMsMax, s.fps,
                  s.last.drawCalls, s.last.quads,
                  s.last.textureSwitches, s.rssMb);
    return text;
}

double FrameStatistics::residentMegabytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long pages = 0, resident = 0;
    const bool ok = std::fscanf(f, "%ld %ld", &pages, &resident) == 2;
    std::fclose(f);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // statm counts in pages: 25600 resident pages of 4096 bytes are 100 MB.
    return ok && pageSize > 0 ? double(resident) * double(pageSize) / (1024.0 * 1024.0) : 0;
}

} // namespace bw
