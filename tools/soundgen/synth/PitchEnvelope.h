// PitchEnvelope: a glide from one frequency to another over a time, exponential in frequency
// (even in musical pitch), with a curve that front-loads the move: the falling "dooo" of a
// thump, the downward zap of a laser, the rising sweep of a charge-up.
#pragma once

namespace bw::sound {

class PitchEnvelope {
public:
    // curve < 1 moves fast at first; 1 is an even glide in pitch.
    PitchEnvelope(double startHz, double endHz, double time, double curve = 1.0);

    double frequency(double t) const;

private:
    double startHz_;
    double endHz_;
    double time_;
    double curve_;
};

}  // namespace bw::sound
