// FeedbackDelay: damped echo.
#include "synth/FeedbackDelay.h"

#include <algorithm>
#include <cmath>

#include "synth/AudioBuffer.h"

namespace bw::sound {

// The ring buffer holds at least one frame, so the modulo in process() is valid; feedback stops at
// 0.95, so echoes die away.
FeedbackDelay::FeedbackDelay(double seconds, double feedback, double mix, double damping)
    : line_(static_cast<std::size_t>(std::max<long>(1, std::lround(seconds * kSampleRate))), 0.0f),
      feedback_(std::clamp(feedback, 0.0, 0.95)),
      mix_(std::clamp(mix, 0.0, 1.0)),
      damping_(std::clamp(damping, 0.0, 0.99)) {}

float FeedbackDelay::process(float in) {
    // Read before the write below: this cell still holds what went in one full delay ago.
    const float delayed = line_[pos_];
    lowState_ = delayed * (1.0 - damping_) + lowState_ * damping_;
    line_[pos_] = static_cast<float>(in + lowState_ * feedback_);
    pos_ = (pos_ + 1) % line_.size();
    return static_cast<float>(in + mix_ * delayed);
}

}  // namespace bw::sound
