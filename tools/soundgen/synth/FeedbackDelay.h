// FeedbackDelay: an echo line with feedback and a low-pass in the loop (each repeat darker),
// processing a mono signal in place. Two with different times make a stereo slap.
#pragma once

#include <cstddef>
#include <vector>

namespace bw::sound {

class FeedbackDelay {
public:
    FeedbackDelay(double seconds, double feedback, double mix, double damping = 0.3);

    float process(float in);

private:
    std::vector<float> line_;
    std::size_t pos_ = 0;
    double feedback_;
    double mix_;
    double damping_;
    double lowState_ = 0.0;
};

}  // namespace bw::sound
