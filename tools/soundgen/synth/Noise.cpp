// Noise: coloured noise generators.
#include "synth/Noise.h"

namespace bw::sound {

Noise::Noise(std::uint64_t seed, NoiseColour colour) : random_(seed), colour_(colour) {}

float Noise::next() {
    // Drawn once per call whatever the colour, so equal seeds give the same white sequence
    // underneath.
    const float white = random_.bipolar();
    switch (colour_) {
        case NoiseColour::White:
            return white;
        case NoiseColour::Pink:
            b0_ = 0.99765f * b0_ + white * 0.0990460f;
            b1_ = 0.96300f * b1_ + white * 0.2965164f;
            b2_ = 0.57000f * b2_ + white * 1.0526913f;
            return (b0_ + b1_ + b2_ + white * 0.1848f) * 0.25f;
        case NoiseColour::Brown:
            // The factor below 1 leaks the sum away, which bounds its drift: with input within 1
            // it stays within 0.06 / 0.004 = 15.
            brown_ = 0.996f * brown_ + white * 0.06f;
            return brown_ * 3.0f;
    }
    return white;
}

}  // namespace bw::sound
