// Envelope: ADSR curves.
#include "synth/Envelope.h"

#include <algorithm>

namespace bw::sound {

// Clamps the settings; heldLevel() then gives the curve up to the gate and level() adds the
// release. A stage of zero length is skipped before its division.
Envelope::Envelope(double attack, double decay, double sustain, double release)
    : attack_(std::max(attack, 0.0)),
      decay_(std::max(decay, 0.0)),
      sustain_(std::clamp(sustain, 0.0, 1.0)),
      release_(std::max(release, 0.0)) {}

double Envelope::heldLevel(double t) const {
    if (t < 0.0) return 0.0;
    if (t < attack_) return t / attack_;
    const double d = t - attack_;
    if (d < decay_) {
        const double rest = 1.0 - d / decay_;
        return sustain_ + (1.0 - sustain_) * rest * rest;
    }
    return sustain_;
}

double Envelope::level(double t, double gate) const {
    if (t < 0.0) return 0.0;
    if (t < gate) return heldLevel(t);
    const double r = t - gate;
    if (r >= release_) return 0.0;
    const double rest = 1.0 - r / release_;
    // Starts from the level at the gate, so a note let go mid-attack fades without a jump.
    return heldLevel(gate) * rest * rest;
}

}  // namespace bw::sound
