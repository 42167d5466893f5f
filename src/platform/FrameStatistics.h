// FrameStatistics: the frame thread's CPU time and wall time (work before presenting) per frame
// and the renderer's counters, summed up over windows of about a second: median, 99th percentile
// and worst frame, frames a second, with the draw calls, quads and texture switches of the
// window's last frame. Wall time shows what CPU time hides: waiting for the disk, a lock or a
// driver. The F3 overlay and the --stats log line
// read it, and so can tests and benchmarks. No allocation once it has seen its first window.
#pragma once

#include "platform/RenderTypes.h"

#include <string>
#include <vector>

namespace bw {

class FrameStatistics {
public:
    struct Summary {
        int frames = 0;
        double cpuMsP50 = 0, cpuMsP99 = 0, cpuMsMax = 0;
        double workMsP50 = 0, workMsP99 = 0, workMsMax = 0;
        double fps = 0; // frames presented a second over the window
        FrameStats last; // the window's last frame
        double rssMb = 0; // the process's resident memory when the window closed (0: unknown)
    };

    explicit FrameStatistics(double windowSeconds = 1.0);

    // One frame: when it ended (seconds on any steady clock), the CPU time it took on the frame
    // thread, the wall time from its start to the end of drawing (before the present), and what
    // the renderer counted. True when this frame closed a window (see summary()).
    bool addFrame(double endSeconds, double cpuSeconds, double workSeconds, const FrameStats& stats);
    // Closes the window in progress early (the last, partial second of a run); false when empty.
    bool closeWindow();
    // The last closed window.
    const Summary& summary() const { return m_summary; }
    // The process's resident memory at the close of the last window, as the caller measured it.
    void setResidentMegabytes(double mb) { m_summary.rssMb = mb; }
    // Resident memory of this process in megabytes from /proc (0 where there is none).
    static double residentMegabytes();
    // The frames of the window in progress.
    int pendingFrames() const { return int(m_samples.size()); }

    // "stats: frames=N cpu_ms_p50=X cpu_ms_p99=X cpu_ms_max=X work_ms_p50=X work_ms_p99=X
    //  work_ms_max=X fps=X draw_calls=N quads=N texture_switches=N rss_mb=X"
    static std::string line(const Summary& s);

private:
    double m_window;
    double m_windowStart = -1;
    double m_lastEnd = 0;
    bool m_firstWindow = true;       // its first frame opens it and spans no measured interval
    std::vector<double> m_samples;   // CPU milliseconds of the window in progress
    std::vector<double> m_work;      // wall milliseconds of the same frames
    FrameStats m_last;
    Summary m_summary;
};

} // namespace bw
