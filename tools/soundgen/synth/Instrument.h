// Instrument: what a sequencer track plays. One call renders one whole note (held for
// `seconds`, then its release) into a mono buffer; voices keep no state between notes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "synth/AudioBuffer.h"

namespace bw::sound {

class Instrument {
public:
    virtual ~Instrument() = default;
    // Adds the note to `out` from `startFrame`, growing it if the release runs past the end.
    // `seed` varies noise from note to note while staying reproducible.
    virtual void play(AudioBuffer& out, std::size_t startFrame, double seconds, double frequencyHz, float velocity,
                      std::uint64_t seed) const = 0;
};

}  // namespace bw::sound
