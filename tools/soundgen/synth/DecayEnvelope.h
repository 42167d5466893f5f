// DecayEnvelope: the percussive envelope of hits and clicks: a short linear attack, then an
// exponential fall with time constant `tau`, ramped to silence over the last stretch (a
// quarter of the length, at most 60 ms) before `length` so a one-shot never ends on a step.
#pragma once

namespace bw::sound {

class DecayEnvelope {
public:
    DecayEnvelope(double attack, double tau, double length);

    double level(double t) const;
    double length() const { return length_; }

private:
    double attack_;
    double tau_;
    double length_;
};

}  // namespace bw::sound
