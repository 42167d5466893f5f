// DrumVoice: the unpitched hits (kicks, snares, hats, toms, thumps): a tone swept by a pitch
// envelope plus filtered noise, each with its own exponential decay, an optional click at
// the attack and drive. A pitched note transposes the tone when `followPitch` is set.
#pragma once

#include "synth/Instrument.h"
#include "synth/Noise.h"
#include "synth/Oscillator.h"
#include "synth/StateVariableFilter.h"

namespace bw::sound {

class DrumVoice : public Instrument {
public:
    struct Params {
        Waveform toneWave = Waveform::Sine;
        double toneLevel = 1.0;
        double toneStartHz = 160.0;
        double toneEndHz = 50.0;
        double toneSweep = 0.06;      // seconds of the pitch fall
        double toneCurve = 0.5;
        double toneDecay = 0.25;      // exponential time constant
        NoiseColour noiseColour = NoiseColour::White;
        double noiseLevel = 0.0;
        double noiseDecay = 0.05;
        FilterMode noiseMode = FilterMode::HighPass;
        double noiseCutoffHz = 4000.0;
        double noiseCutoffEndHz = 0.0;  // 0: fixed cutoff; else swept over the noise decay
        double noiseQ = 0.7;
        double clickLevel = 0.0;
        double length = 0.5;
        double drive = 0.0;
        bool followPitch = false;      // tone frequencies relative to middle C
        double gain = 0.8;
    };

    explicit DrumVoice(Params params);

    void play(AudioBuffer& out, std::size_t startFrame, double seconds, double frequencyHz, float velocity,
              std::uint64_t seed) const override;

    // The hit rendered on its own (for one-shot effects).
    AudioBuffer render(float velocity, std::uint64_t seed, double frequencyHz = 0.0) const;

private:
    Params p_;
};

}  // namespace bw::sound
