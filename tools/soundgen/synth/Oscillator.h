// Oscillator: sine, square (with pulse width), saw and triangle at a frequency that may change
// every sample. Square and saw are band-limited with PolyBLEP, the triangle with PolyBLAMP, so
// high notes and fast sweeps do not fold harsh aliases back into the audible band.
// Produces one sample per call; envelopes and filtering live elsewhere.
#pragma once

namespace bw::sound {

enum class Waveform { Sine, Square, Saw, Triangle };

class Oscillator {
public:
    explicit Oscillator(Waveform waveform = Waveform::Sine, double phase = 0.0);

    void setWaveform(Waveform waveform) { waveform_ = waveform; }
    // Fraction of the period spent high, for the square; 0.5 is a true square.
    void setPulseWidth(double width);
    void setPhase(double phase);
    double phase() const { return phase_; }

    // Returns the sample at the current phase, then advances by frequencyHz / sample rate.
    float next(double frequencyHz);

private:
    Waveform waveform_;
    double phase_ = 0.0;
    double pulseWidth_ = 0.5;
};

}  // namespace bw::sound
