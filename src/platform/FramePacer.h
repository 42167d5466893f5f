// FramePacer: decides how long the window loop waits before presenting a frame, so that it runs
// at the frame interval and no faster. When the swap itself waits for the display (vsync holds),
// the swap paces the loop and the pacer waits for nothing; when it returns at once (no vsync, an
// offscreen driver), the pacer makes up the rest of the interval. Pure arithmetic on seconds, so
// it is tested without a clock.
#pragma once

namespace bw {

class FramePacer {
public:
    explicit FramePacer(double interval = 1.0 / 60.0);

    void setInterval(double seconds);
    double interval() const { return m_interval; }

    // Seconds to wait before the swap that is about to happen at `now`.
    double waitBeforeSwap(double now) const;
    // Reports a swap that began at `began` and returned at `returned`.
    void swapped(double began, double returned);

    // True once the swaps have been seen to wait for the display.
    bool swapWaitsForDisplay() const { return m_swapBlocking > 0.1 * m_interval; }

private:
    double m_interval;
    double m_lastSwap = -1;      // when the previous swap returned; negative before the first
    double m_swapBlocking = 0;   // running average of how long a swap waits
};

} // namespace bw
