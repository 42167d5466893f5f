// Track: arrangement of patterns for one instrument.
#include "synth/Track.h"

#include <algorithm>

namespace bw::sound {

// Collects pattern placements in call order, each with its own copy of the pattern. The setters
// return the track so calls can be chained.
Track::Track(std::string name, std::shared_ptr<const Instrument> instrument, float gain, float pan, float reverbSend)
    : name_(std::move(name)), instrument_(std::move(instrument)), gain_(gain), pan_(pan), reverbSend_(reverbSend) {}

Track& Track::at(int bar, const Pattern& pattern) {
    placements_.push_back({bar, pattern});
    return *this;
}

Track& Track::repeat(int firstBar, int endBar, const Pattern& pattern, int stepsPerBar) {
    // Rounds up to whole bars: 20 steps at 16 per bar take 2. The minimum of 1 keeps the loop
    // advancing for an empty pattern.
    const int bars = std::max(1, (pattern.steps() + stepsPerBar - 1) / stepsPerBar);
    for (int bar = firstBar; bar < endBar; bar += bars) placements_.push_back({bar, pattern});
    return *this;
}

Track& Track::gapSeconds(double seconds) {
    gap_ = std::max(seconds, 0.0);
    return *this;
}

}  // namespace bw::sound
