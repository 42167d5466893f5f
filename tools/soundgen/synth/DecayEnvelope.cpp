// DecayEnvelope: attack plus exponential decay.
#include "synth/DecayEnvelope.h"

#include <algorithm>
#include <cmath>

namespace bw::sound {

DecayEnvelope::DecayEnvelope(double attack, double tau, double length)
    : attack_(std::max(attack, 0.0)), tau_(std::max(tau, 1e-5)), length_(std::max(length, attack)) {}

double DecayEnvelope::level(double t) const {
    if (t < 0.0 || t >= length_) return 0.0;
    double v = t < attack_ ? t / attack_ : std::exp(-(t - attack_) / tau_);
    // Ramp the last stretch (up to 60 ms) to zero, so a cut-off tail does not end on a step.
    const double fade = std::max(0.002, std::min(0.25 * length_, 0.06));
    const double left = length_ - t;
    if (left < fade) v *= left / fade;
    return v;
}

}  // namespace bw::sound
