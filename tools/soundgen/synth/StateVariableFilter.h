// StateVariableFilter: a 12 dB/octave state-variable filter (trapezoidal, zero-delay feedback
// form) with low-, band- and high-pass outputs. Cutoff and resonance may change every sample
// without zipper noise or blowing up, which sweeps and filter envelopes rely on.
#pragma once

namespace bw::sound {

enum class FilterMode { LowPass, BandPass, HighPass };

class StateVariableFilter {
public:
    explicit StateVariableFilter(FilterMode mode = FilterMode::LowPass, double cutoffHz = 1000.0, double q = 0.707);

    void setMode(FilterMode mode) { mode_ = mode; }
    // Cutoff is clamped to 10 Hz .. 0.45 of the sample rate.
    void setCutoff(double cutoffHz);
    void setQ(double q);
    void reset();

    float process(float in);

private:
    void updateCoefficients();

    FilterMode mode_;
    double cutoff_;
    double q_;
    double a1_ = 0, a2_ = 0, a3_ = 0, k_ = 0;
    double ic1_ = 0, ic2_ = 0;
};

}  // namespace bw::sound
