// Distortion: tanh saturation.
#include "synth/Distortion.h"

#include <algorithm>
#include <cmath>

namespace bw::sound {

// Dividing by tanh(drive) maps a fully wet input of 1 back to 1; the floor on drive keeps that
// division from zero.
Distortion::Distortion(double drive, double mix)
    : drive_(std::max(drive, 0.01)), mix_(std::clamp(mix, 0.0, 1.0)), norm_(1.0 / std::tanh(drive_)) {}

float Distortion::process(float in) const {
    const double wet = std::tanh(in * drive_) * norm_;
    return static_cast<float>(mix_ * wet + (1.0 - mix_) * in);
}

}  // namespace bw::sound
