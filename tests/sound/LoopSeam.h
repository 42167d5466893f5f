// LoopSeam (tests): how much of a click the jump from a buffer's last frame to its first
// makes, measured two ways over the 256 frames either side of the join:
//  - strict: the join's error when each sample is predicted from the two before it (a
//    straight line), against the RMS of those errors nearby; for uncoded buffers.
//  - step: the join's sample step against the largest step nearby; for decoded files, whose
//    coding noise sits everywhere, the join included.
#pragma once

#include <algorithm>
#include <cmath>

#include "synth/AudioBuffer.h"

namespace bw::sound::test {

// Uncoded seams at or under this strict ratio are clean.
constexpr double kSeamless = 4.0;

struct Seam {
    double predictionError = 0.0;  // at the join
    double predictionRms = 0.0;    // nearby
    double step = 0.0;             // |first - last|
    double largestStep = 0.0;      // nearby
    // Steps under -54 dBFS are inaudible whatever the material around them.
    double strictRatio() const { return predictionError / std::max(predictionRms, 0.002); }
    double stepRatio() const { return step / std::max(largestStep, 0.002); }
};

inline Seam loopSeam(const AudioBuffer& b) {
    Seam s;
    const long n = static_cast<long>(b.frames());
    if (n < 600) return s;
    for (int ch = 0; ch < b.channels(); ++ch) {
        auto at = [&](long i) { return static_cast<double>(b.at(ch, static_cast<std::size_t>((i + n) % n))); };
        auto predictionError = [&](long i) { return std::fabs(at(i) - (2.0 * at(i - 1) - at(i - 2))); };
        // Frames 0 and 1 are predicted across the join.
        s.predictionError = std::max({s.predictionError, predictionError(0), predictionError(1)});
        s.step = std::max(s.step, std::fabs(at(0) - at(-1)));
        double sum = 0.0;
        for (long k = 2; k < 258; ++k) {
            for (long i : {k, n - k}) {
                sum += predictionError(i) * predictionError(i);
                s.largestStep = std::max(s.largestStep, std::fabs(at(i) - at(i - 1)));
            }
        }
        s.predictionRms = std::max(s.predictionRms, std::sqrt(sum / 512.0));
    }
    return s;
}

}  // namespace bw::sound::test
