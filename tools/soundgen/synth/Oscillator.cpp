// Oscillator: PolyBLEP / PolyBLAMP band-limited waveforms.
#include "synth/Oscillator.h"

#include <algorithm>
#include <cmath>

#include "synth/AudioBuffer.h"

namespace bw::sound {
namespace {

constexpr double kTwoPi = 6.283185307179586476925;

// Two-sample polynomial correction of a unit step at phase 0 (t in [0, 1), dt = phase step).
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Integrated PolyBLEP: the correction of a unit change of slope at phase 0.
double polyBlamp(double t, double dt) {
    if (t < dt) {
        t = t / dt - 1.0;
        return -1.0 / 3.0 * t * t * t;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt + 1.0;
        return 1.0 / 3.0 * t * t * t;
    }
    return 0.0;
}

double wrap01(double x) { return x - std::floor(x); }

}  // namespace

Oscillator::Oscillator(Waveform waveform, double phase) : waveform_(waveform), phase_(wrap01(phase)) {}

void Oscillator::setPulseWidth(double width) { pulseWidth_ = std::clamp(width, 0.02, 0.98); }

void Oscillator::setPhase(double phase) { phase_ = wrap01(phase); }

float Oscillator::next(double frequencyHz) {
    const double dt = std::clamp(std::fabs(frequencyHz) / kSampleRate, 1e-9, 0.49);
    const double t = phase_;
    double out = 0.0;
    switch (waveform_) {
        case Waveform::Sine:
            out = std::sin(kTwoPi * t);
            break;
        case Waveform::Saw:
            out = 2.0 * t - 1.0 - polyBlep(t, dt);
            break;
        case Waveform::Square: {
            const double pw = pulseWidth_;
            out = t < pw ? 1.0 : -1.0;
            out += polyBlep(t, dt);
            out -= polyBlep(wrap01(t - pw), dt);
            // Keep a narrow pulse centred on zero.
            out -= 2.0 * pw - 1.0;
            break;
        }
        case Waveform::Triangle: {
            // Rises from -1 at phase 0 to +1 at 0.5; slope +4 then -4 per period.
            out = t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t;
            out += 4.0 * dt * (polyBlamp(t, dt) - polyBlamp(wrap01(t - 0.5), dt));
            break;
        }
    }
    phase_ = wrap01(phase_ + dt);
    return static_cast<float>(out);
}

}  // namespace bw::sound
