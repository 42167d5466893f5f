#include "platform/FramePacer.h"

#include <algorithm>

namespace bw {

FramePacer::FramePacer(double interval) { setInterval(interval); }

void FramePacer::setInterval(double seconds) { m_interval = seconds > 0 ? seconds : 1.0 / 60.0; }

double FramePacer::waitBeforeSwap(double now) const {
    if (m_lastSwap < 0 || swapWaitsForDisplay()) return 0;
    // A frame that took longer than the interval is not made up for by running the next ones fast.
    return std::clamp(m_lastSwap + m_interval - now, 0.0, m_interval);
}

void FramePacer::swapped(double began, double returned) {
    const double blocked = std::max(0.0, returned - began);
    // Averaged over about ten frames: one slow swap (a driver hiccup) does not switch modes.
    m_swapBlocking = m_lastSwap < 0 ? blocked : m_swapBlocking * 0.9 + blocked * 0.1;
    m_lastSwap = returned;
}

} // namespace bw
