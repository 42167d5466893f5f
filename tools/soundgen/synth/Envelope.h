// Envelope: an ADSR amplitude envelope evaluated at a time since note-on, for a note held for
// `gate` seconds. Attack is linear; decay and release are curved (fast first, then settling),
// which reads as natural for plucks and pads alike. Stateless, so any voice can ask for any
// time, and the note's total length is gate + release.
#pragma once

namespace bw::sound {

class Envelope {
public:
    Envelope(double attack, double decay, double sustain, double release);

    double level(double t, double gate) const;
    double release() const { return release_; }
    double length(double gate) const { return gate + release_; }

private:
    double heldLevel(double t) const;

    double attack_;
    double decay_;
    double sustain_;
    double release_;
};

}  // namespace bw::sound
