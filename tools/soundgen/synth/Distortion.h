// Distortion: a smooth saturator (tanh) with drive and dry/wet mix, normalised so a full-scale
// input stays near full scale. Adds grit to guns, crunches and bass without hard clipping.
#pragma once

namespace bw::sound {

class Distortion {
public:
    explicit Distortion(double drive = 2.0, double mix = 1.0);

    float process(float in) const;

private:
    double drive_;
    double mix_;
    double norm_;
};

}  // namespace bw::sound
