// PeakLimiter: min-hold over the look-ahead, a moving average, then a release ramp.
#include "synth/PeakLimiter.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace bw::sound {

PeakLimiter::PeakLimiter(double ceiling, double lookAheadSeconds, double releaseSeconds)
    : ceiling_(std::clamp(ceiling, 1e-4, 1.0)), lookAhead_(std::max(lookAheadSeconds, 1e-4)),
      release_(std::max(releaseSeconds, 1e-3)) {}

double PeakLimiter::process(AudioBuffer& buffer, bool circular) const {
    const std::size_t n = buffer.frames();
    if (n == 0) return 1.0;
    const std::size_t look = std::max<std::size_t>(1, static_cast<std::size_t>(lookAhead_ * kSampleRate));
    // For a loop, run the gain computation over [end history | signal | start] so the curve
    // at both edges sees what the loop will actually play next to it.
    const std::size_t history = circular ? std::min(n, static_cast<std::size_t>(kSampleRate)) : 0;
    const std::size_t future = circular ? std::min(n, look) : 0;
    const std::size_t total = history + n + future;
    auto source = [&](std::size_t i) -> std::size_t {
        if (i < history) return n - history + i;
        i -= history;
        return i < n ? i : i - n;
    };
    std::vector<double> want(total + look, 1.0);
    for (std::size_t i = 0; i < total; ++i) {
        double peak = 0.0;
        const std::size_t s = source(i);
        for (int ch = 0; ch < buffer.channels(); ++ch) peak = std::max(peak, std::fabs(static_cast<double>(buffer.at(ch, s))));
        want[i] = peak > ceiling_ ? ceiling_ / peak : 1.0;
    }
    // Min over [i, i + look].
    std::vector<double> held(total, 1.0);
    std::deque<std::size_t> window;
    for (std::size_t j = 0; j < total + look; ++j) {
        while (!window.empty() && want[window.back()] >= want[j]) window.pop_back();
        window.push_back(j);
        if (j >= look) {
            const std::size_t i = j - look;
            while (window.front() < i) window.pop_front();
            if (i < total) held[i] = want[window.front()];
        }
    }
    // Average over [i - look, i]: at a peak every term is at or below its need.
    std::vector<double> smooth(total, 1.0);
    double sum = 0.0;
    for (std::size_t i = 0; i < total; ++i) {
        sum += held[i];
        const double oldest = i >= look + 1 ? held[i - look - 1] : 1.0;
        if (i >= look + 1) sum -= oldest;
        const std::size_t count = std::min(i + 1, look + 1);
        const double padded = (sum + static_cast<double>(look + 1 - count)) / static_cast<double>(look + 1);
        smooth[i] = std::min(padded, 1.0);
    }
    const double releaseCoef = 1.0 - std::exp(-1.0 / (release_ * kSampleRate));
    double gain = 1.0;
    double minimum = 1.0;
    std::vector<double> applied(total, 1.0);
    for (std::size_t i = 0; i < total; ++i) {
        gain = smooth[i] < gain ? smooth[i] : gain + (smooth[i] - gain) * releaseCoef;
        applied[i] = gain;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const double g = applied[history + i];
        minimum = std::min(minimum, g);
        for (int ch = 0; ch < buffer.channels(); ++ch) {
            float& s = buffer.at(ch, i);
            s = static_cast<float>(std::clamp(s * g, -ceiling_, ceiling_));
        }
    }
    return minimum;
}

}  // namespace bw::sound
