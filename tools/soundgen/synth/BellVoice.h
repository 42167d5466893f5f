// BellVoice: additive bells and chimes: a handful of sine partials at (often inharmonic)
// ratios, each fading at its own rate (high partials die first), with a short bright strike.
// Frost chimes, the win star and the menu theme's bells.
#pragma once

#include <vector>

#include "synth/Instrument.h"

namespace bw::sound {

class BellVoice : public Instrument {
public:
    struct Partial {
        double ratio;
        double level;
    };
    struct Params {
        std::vector<Partial> partials{{1.0, 1.0}, {2.0, 0.5}, {2.76, 0.35}, {4.07, 0.2}, {5.43, 0.12}};
        double decay = 0.8;          // time constant of the fundamental
        double highDecayPower = 0.7;  // partial n decays ratio^power times faster
        double attack = 0.002;
        double strikeLevel = 0.0;    // a burst of the top partials at the attack
        double length = 2.0;
        double gain = 0.4;
    };

    explicit BellVoice(Params params);

    void play(AudioBuffer& out, std::size_t startFrame, double seconds, double frequencyHz, float velocity,
              std::uint64_t seed) const override;

private:
    Params p_;
};

}  // namespace bw::sound
