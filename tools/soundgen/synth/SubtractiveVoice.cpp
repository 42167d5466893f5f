// SubtractiveVoice: oscillators -> filter -> amp, one note at a time.
#include "synth/SubtractiveVoice.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "synth/Distortion.h"
#include "synth/Noise.h"

namespace bw::sound {

// Renders one note by summing detuned oscillators, a sub sine and noise, then passing the sum
// through filter, drive and amp envelope and adding it to the output. Oscillators, filter and
// noise are created afresh for each note, so play changes nothing in the voice and the seed fixes
// the random parts.
SubtractiveVoice::SubtractiveVoice(Params params) : p_(std::move(params)) {}

void SubtractiveVoice::play(AudioBuffer& out, std::size_t startFrame, double seconds, double frequencyHz,
                            float velocity, std::uint64_t seed) const {
    const double length = p_.amp.length(seconds);
    const std::size_t n = static_cast<std::size_t>(std::ceil(length * kSampleRate));
    // Must come before dst is taken, since growing the buffer may move its samples.
    if (startFrame + n > out.frames()) out.resize(startFrame + n);
    const int unison = std::max(1, p_.unison);
    std::vector<Oscillator> osc1, osc2;
    std::vector<double> detune;
    Random phases(seed ^ 0xA5A5ull);
    for (int u = 0; u < unison; ++u) {
        osc1.emplace_back(p_.wave1, phases.uniform());
        // Drawn even when level2 is 0, so turning the second oscillator on does not alter the
        // phases of the first.
        osc2.emplace_back(p_.wave2, phases.uniform());
        osc1.back().setPulseWidth(p_.pulseWidth);
        osc2.back().setPulseWidth(p_.pulseWidth);
        // Spreads the voices evenly around the note: three voices with 20 cents get -10, 0 and
        // +10.
        const double spread = unison == 1 ? 0.0 : (static_cast<double>(u) / (unison - 1) - 0.5) * p_.detuneCents;
        detune.push_back(std::pow(2.0, spread / 1200.0));
    }
    Oscillator sub(Waveform::Sine);
    Noise noise(seed, NoiseColour::White);
    StateVariableFilter filter(p_.filterMode, p_.cutoffHz, p_.q);
    const Distortion drive(1.0 + p_.drive, 1.0);
    const double interval2 = std::pow(2.0, p_.interval2 / 12.0);
    // Relative to middle C: with keyTrack 1, a note at 523.26 Hz doubles the cutoff. The floor of
    // 20 Hz covers notes without a pitch, which arrive as 0 Hz.
    const double keyFactor = std::pow(std::max(frequencyHz, 20.0) / 261.63, p_.keyTrack);
    // Voices with unrelated phases add in power, so four of them are scaled by 0.5 to hold the
    // level roughly steady.
    const double norm = 1.0 / std::sqrt(static_cast<double>(unison));
    float* dst = out.channel(0) + startFrame;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double cents = 0.0;
        // Vibrato fades in over 0.2 s and its sine starts at zero when the delay ends, so the
        // pitch does not jump.
        if (p_.vibratoCents > 0.0 && t > p_.vibratoDelay)
            cents += p_.vibratoCents * std::min(1.0, (t - p_.vibratoDelay) / 0.2) *
                     std::sin(6.283185307179586 * p_.vibratoHz * (t - p_.vibratoDelay));
        // With 200 cents over 0.03 s, the pitch is 100 cents low at 0.015 s and on the note at
        // 0.03 s.
        if (p_.scoopCents > 0.0 && t < p_.scoopTime) cents -= p_.scoopCents * (1.0 - t / p_.scoopTime);
        const double f = cents == 0.0 ? frequencyHz : frequencyHz * std::exp2(cents / 1200.0);
        double v = 0.0;
        for (int u = 0; u < unison; ++u) {
            v += osc1[static_cast<std::size_t>(u)].next(f * detune[static_cast<std::size_t>(u)]);
            if (p_.level2 > 0.0) v += p_.level2 * osc2[static_cast<std::size_t>(u)].next(f * interval2 * detune[static_cast<std::size_t>(u)]);
        }
        v *= norm;
        if (p_.subLevel > 0.0) v += p_.subLevel * sub.next(f * 0.5);
        if (p_.noiseLevel > 0.0) v += p_.noiseLevel * noise.next();
        // Coefficients every 8 samples (5.5 kHz control rate) are smooth enough and much cheaper.
        if ((i & 7) == 0)
            filter.setCutoff(p_.cutoffHz * keyFactor * std::exp2(p_.filterEnvOctaves * p_.filterEnv.level(t, seconds)));
        v = filter.process(static_cast<float>(v));
        if (p_.drive > 0.0) v = drive.process(static_cast<float>(v));
        dst[i] += static_cast<float>(v * p_.amp.level(t, seconds) * velocity * p_.gain);
    }
}

}  // namespace bw::sound
