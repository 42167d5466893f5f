// PitchEnvelope: exponential frequency glide.
#include "synth/PitchEnvelope.h"

#include <algorithm>
#include <cmath>

namespace bw::sound {

// The floors keep the ratio and both divisions in frequency() valid.
PitchEnvelope::PitchEnvelope(double startHz, double endHz, double time, double curve)
    : startHz_(std::max(startHz, 1.0)), endHz_(std::max(endHz, 1.0)), time_(std::max(time, 1e-6)),
      curve_(std::max(curve, 0.05)) {}

double PitchEnvelope::frequency(double t) const {
    const double x = std::pow(std::clamp(t / time_, 0.0, 1.0), curve_);
    // Equal steps of x are equal ratios: from 160 to 40 Hz, x = 0.5 gives 80.
    return startHz_ * std::pow(endHz_ / startHz_, x);
}

}  // namespace bw::sound
