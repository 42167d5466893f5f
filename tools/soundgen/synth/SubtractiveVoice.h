// SubtractiveVoice: the tuned instrument of the music (bass, leads, pads, plucks, brass):
// up to two oscillators with unison detune and a sub octave, through a state-variable filter
// swept by its own envelope, shaped by an ADSR, with vibrato, a pitch scoop and drive.
#pragma once

#include "synth/Envelope.h"
#include "synth/Instrument.h"
#include "synth/Oscillator.h"
#include "synth/StateVariableFilter.h"

namespace bw::sound {

class SubtractiveVoice : public Instrument {
public:
    struct Params {
        Waveform wave1 = Waveform::Saw;
        Waveform wave2 = Waveform::Square;
        double level2 = 0.0;          // second oscillator level (first is 1)
        double interval2 = 0.0;       // second oscillator offset, semitones
        double pulseWidth = 0.5;
        int unison = 1;               // voices per oscillator
        double detuneCents = 0.0;     // total unison spread
        double subLevel = 0.0;        // sine an octave down
        double noiseLevel = 0.0;
        Envelope amp{0.005, 0.1, 0.8, 0.1};
        FilterMode filterMode = FilterMode::LowPass;
        double cutoffHz = 2000.0;
        double keyTrack = 0.0;        // 1: cutoff follows the note's pitch fully
        double filterEnvOctaves = 0.0;
        Envelope filterEnv{0.001, 0.2, 0.0, 0.1};
        double q = 0.8;
        double vibratoHz = 0.0;
        double vibratoCents = 0.0;
        double vibratoDelay = 0.15;
        double scoopCents = 0.0;      // starts this far below the note and slides up
        double scoopTime = 0.03;
        double drive = 0.0;           // 0: clean
        double gain = 0.5;
    };

    explicit SubtractiveVoice(Params params);

    void play(AudioBuffer& out, std::size_t startFrame, double seconds, double frequencyHz, float velocity,
              std::uint64_t seed) const override;

private:
    Params p_;
};

}  // namespace bw::sound
