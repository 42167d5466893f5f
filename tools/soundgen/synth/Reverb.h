// Reverb: a small Schroeder/Moorer room (eight damped combs and four all-passes per side,
// the right side slightly detuned for width) applied to a buffer in place. Short rooms for
// effects, a larger hall for the music's send bus. Mono input comes out stereo.
#pragma once

#include <cstddef>
#include <vector>

#include "synth/AudioBuffer.h"

namespace bw::sound {

class Reverb {
public:
    // roomSize 0..1 sets the decay, damping 0..1 darkens the tail, wet is the return level.
    Reverb(double roomSize, double damping, double wet, double dry = 1.0);

    Reverb withDry(double dry) const { return Reverb(roomSize_, damping_, wet_, dry); }

    // Returns a stereo buffer; the input is extended by `tailSeconds` so the tail is kept.
    AudioBuffer process(const AudioBuffer& in, double tailSeconds) const;

private:
    double roomSize_;
    double damping_;
    double wet_;
    double dry_;
};

}  // namespace bw::sound
