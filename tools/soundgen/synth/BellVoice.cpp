// BellVoice: decaying sine partials.
#include "synth/BellVoice.h"

#include <algorithm>
#include <cmath>

#include "synth/Random.h"

namespace bw::sound {

// Adds a struck, ringing note to channel 0 as a sum of sine partials, each fading at its own rate.
// The note's length comes from the stored parameters, not from the duration passed to play(), and
// the buffer grows to fit it.
BellVoice::BellVoice(Params params) : p_(std::move(params)) {}

void BellVoice::play(AudioBuffer& out, std::size_t startFrame, double /*seconds*/, double frequencyHz,
                     float velocity, std::uint64_t seed) const {
    const std::size_t n = static_cast<std::size_t>(std::ceil(p_.length * kSampleRate));
    if (startFrame + n > out.frames()) out.resize(startFrame + n);
    float* dst = out.channel(0) + startFrame;
    Random rnd(seed);
    const double nyquistGuard = 0.45 * kSampleRate;
    for (const auto& partial : p_.partials) {
        const double hz = frequencyHz * partial.ratio;
        // Partials from 19845 Hz up are dropped, since those past half the sample rate would fold
        // back as false tones.
        if (hz >= nyquistGuard) continue;
        // Higher partials die sooner: with a power of 0.5, ratio 4 halves the decay time.
        const double tau = p_.decay / std::pow(std::max(partial.ratio, 0.1), p_.highDecayPower);
        const double step = 6.283185307179586 * hz / kSampleRate;
        double phase = rnd.uniform() * 6.283185307179586;
        // Recursive decay keeps this cheap: amplitude multiplies by a constant per sample.
        const double fall = std::exp(-1.0 / (tau * kSampleRate));
        double amp = partial.level;
        const double strike = partial.ratio > 3.0 ? p_.strikeLevel : 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            // An attack of 0 never reaches the division.
            const double attack = t < p_.attack ? t / p_.attack : 1.0;
            // Ramps the last 10 ms down so the cut at the end does not click.
            const double edge = std::min(1.0, (p_.length - t) / 0.01);
            const double strikeEnv = strike > 0.0 ? strike * std::exp(-t / 0.02) : 0.0;
            dst[i] += static_cast<float>((amp + strikeEnv) * attack * edge * std::sin(phase) * velocity * p_.gain);
            phase += step;
            amp *= fall;
        }
    }
}

}  // namespace bw::sound
