// LoopSeam (tests): how much of a click the jump from a buffer's last frame to its first
// makes. Each sample is predicted from the two before it (a straight line); the seam's
// prediction error is compared with the RMS of such errors near either end. A few times
// that is still the material itself; a click gives many times more.
#pragma once

#include <algorithm>
#include <cmath>

#include "synth/AudioBuffer.h"

namespace bw::sound::test {

// Seams at or under this ratio are taken as clean.
constexpr double kSeamless = 4.0;

struct Seam {
    double error = 0.0;  // prediction error at the join
    double local = 0.0;  // RMS of the prediction errors within 256 frames of the join
    // A step under -54 dBFS is inaudible whatever the material around it.
    double ratio() const { return error / std::max(local, 0.002); }
};

inline Seam loopSeam(const AudioBuffer& b) {
    Seam s;
    const std::size_t n = b.frames();
    if (n < 600) return s;
    auto at = [&](int ch, long i) { return static_cast<double>(b.at(ch, static_cast<std::size_t>((i + static_cast<long>(n)) % static_cast<long>(n)))); };
    auto predictionError = [&](int ch, long i) { return std::fabs(at(ch, i) - (2.0 * at(ch, i - 1) - at(ch, i - 2))); };
    for (int ch = 0; ch < b.channels(); ++ch) {
        // Frames 0 and 1 are predicted across the join.
        s.error = std::max({s.error, predictionError(ch, 0), predictionError(ch, 1)});
        double sum = 0.0;
        for (long i = 2; i < 258; ++i) sum += predictionError(ch, i) * predictionError(ch, i);
        for (long i = static_cast<long>(n) - 256; i < static_cast<long>(n); ++i) sum += predictionError(ch, i) * predictionError(ch, i);
        s.local = std::max(s.local, std::sqrt(sum / 512.0));
    }
    return s;
}

}  // namespace bw::sound::test
