// PeakLimiter: a look-ahead brick-wall limiter that keeps every sample under a ceiling with a
// smooth gain curve (the gain starts falling before a peak and recovers with a release). With
// `circular` set the gain is computed around the loop point, so a loop stays seamless.
#pragma once

#include "synth/AudioBuffer.h"

namespace bw::sound {

class PeakLimiter {
public:
    PeakLimiter(double ceiling, double lookAheadSeconds = 0.005, double releaseSeconds = 0.12);

    // Returns the smallest gain applied (1 when nothing needed limiting).
    double process(AudioBuffer& buffer, bool circular) const;

private:
    double ceiling_;
    double lookAhead_;
    double release_;
};

}  // namespace bw::sound
