// DrumVoice: tone + noise percussion.
#include "synth/DrumVoice.h"

#include <algorithm>
#include <cmath>

#include "synth/DecayEnvelope.h"
#include "synth/Distortion.h"
#include "synth/PitchEnvelope.h"

namespace bw::sound {

// Keeps the settings from which play() builds a hit: a swept tone, filtered noise and a click are
// summed frame by frame, saturated if asked and added to the buffer. Oscillator, noise and filter
// are made afresh in each call, so nothing carries over from one hit to the next. render() runs
// play() on an empty buffer and lets it grow.
DrumVoice::DrumVoice(Params params) : p_(std::move(params)) {}

void DrumVoice::play(AudioBuffer& out, std::size_t startFrame, double /*seconds*/, double frequencyHz,
                     float velocity, std::uint64_t seed) const {
    // Scales both ends of the sweep by the distance from middle C: 523.26 Hz gives 2, so a 160 to
    // 50 Hz fall becomes 320 to 100.
    const double ratio = p_.followPitch && frequencyHz > 0.0 ? frequencyHz / 261.63 : 1.0;
    const std::size_t n = static_cast<std::size_t>(std::ceil(p_.length * kSampleRate));
    // Must come before dst is taken, as growing the buffer may move its samples.
    if (startFrame + n > out.frames()) out.resize(startFrame + n);
    Oscillator tone(p_.toneWave, 0.0);
    const PitchEnvelope pitch(p_.toneStartHz * ratio, p_.toneEndHz * ratio, p_.toneSweep, p_.toneCurve);
    const DecayEnvelope toneEnv(0.0008, p_.toneDecay, p_.length);
    const DecayEnvelope noiseEnv(0.0005, p_.noiseDecay, p_.length);
    Noise noise(seed, p_.noiseColour);
    StateVariableFilter filter(p_.noiseMode, p_.noiseCutoffHz, p_.noiseQ);
    const Distortion drive(1.0 + p_.drive, 1.0);
    float* dst = out.channel(0) + startFrame;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double v = 0.0;
        if (p_.toneLevel > 0.0) v += p_.toneLevel * toneEnv.level(t) * tone.next(pitch.frequency(t));
        if (p_.noiseLevel > 0.0) {
            if (p_.noiseCutoffEndHz > 0.0) {
                const double x = std::min(1.0, t / std::max(p_.noiseDecay * 3.0, 1e-3));
                // Moves by equal ratios and arrives after three noise decays: from 4000 to 1000
                // Hz, halfway gives 2000.
                filter.setCutoff(p_.noiseCutoffHz * std::pow(p_.noiseCutoffEndHz / p_.noiseCutoffHz, x));
            }
            v += p_.noiseLevel * noiseEnv.level(t) * filter.process(noise.next());
        }
        // The beater's click: a few cycles of 2.5 kHz dying within milliseconds (band-limited,
        // unlike a raw one-sample impulse).
        if (p_.clickLevel > 0.0 && t < 0.005) v += p_.clickLevel * std::exp(-t / 0.0008) * std::sin(15707.963 * t);
        if (p_.drive > 0.0) v = drive.process(static_cast<float>(v));
        dst[i] += static_cast<float>(v * velocity * p_.gain);
    }
}

AudioBuffer DrumVoice::render(float velocity, std::uint64_t seed, double frequencyHz) const {
    AudioBuffer out(1, 0);
    play(out, 0, p_.length, frequencyHz, velocity, seed);
    return out;
}

}  // namespace bw::sound
