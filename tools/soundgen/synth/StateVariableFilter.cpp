// StateVariableFilter: Simper's trapezoidal SVF.
#include "synth/StateVariableFilter.h"

#include <algorithm>
#include <cmath>

#include "synth/AudioBuffer.h"

namespace bw::sound {

// Filters one sample per call of process, carrying two integrator states between calls. The
// setters clamp their input, and a changed value goes through updateCoefficients, leaving the
// states alone so the sound continues across the change.
StateVariableFilter::StateVariableFilter(FilterMode mode, double cutoffHz, double q)
    : mode_(mode), cutoff_(cutoffHz), q_(q) {
    cutoff_ = std::clamp(cutoffHz, 10.0, 0.45 * kSampleRate);
    q_ = std::max(q, 0.1);
    updateCoefficients();
}

void StateVariableFilter::setCutoff(double cutoffHz) {
    const double c = std::clamp(cutoffHz, 10.0, 0.45 * kSampleRate);
    if (c == cutoff_) return;
    cutoff_ = c;
    updateCoefficients();
}

void StateVariableFilter::setQ(double q) {
    const double v = std::max(q, 0.1);
    if (v == q_) return;
    q_ = v;
    updateCoefficients();
}

void StateVariableFilter::reset() { ic1_ = ic2_ = 0.0; }

void StateVariableFilter::updateCoefficients() {
    // The tangent corrects the frequency warping of the trapezoidal rule. It grows without bound
    // at half the sample rate, which the cutoff clamp stays below.
    const double g = std::tan(3.14159265358979323846 * cutoff_ / kSampleRate);
    k_ = 1.0 / q_;
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

float StateVariableFilter::process(float in) {
    const double v0 = in;
    const double v3 = v0 - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    // The states advance only after v1 and v2 have been computed from their old values.
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    switch (mode_) {
        case FilterMode::LowPass: return static_cast<float>(v2);
        case FilterMode::BandPass: return static_cast<float>(v1);
        // High-pass is what remains of the input after the damped band-pass and the low-pass are
        // taken away.
        case FilterMode::HighPass: return static_cast<float>(v0 - k_ * v1 - v2);
    }
    return static_cast<float>(v2);
}

}  // namespace bw::sound
