// Noise: white, pink (-3 dB per octave) and brown (-6 dB per octave) noise from a seeded
// generator, one sample per call. Brown noise is the rumble under the flamer and explosions.
#pragma once

#include <cstdint>

#include "synth/Random.h"

namespace bw::sound {

enum class NoiseColour { White, Pink, Brown };

class Noise {
public:
    explicit Noise(std::uint64_t seed, NoiseColour colour = NoiseColour::White);

    float next();

private:
    Random random_;
    NoiseColour colour_;
    // Pink filter state (Paul Kellet's economy filter) and the brown integrator.
    float b0_ = 0, b1_ = 0, b2_ = 0;
    float brown_ = 0;
};

}  // namespace bw::sound
