// Track: one instrument line of a song: its instrument, level, pan, reverb send and which
// pattern plays at which bar. Holds the arrangement only; Sequencer turns it into sound.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "synth/Instrument.h"
#include "synth/Pattern.h"

namespace bw::sound {

class Track {
public:
    struct Placement {
        int bar;
        Pattern pattern;
    };

    Track(std::string name, std::shared_ptr<const Instrument> instrument, float gain, float pan, float reverbSend);

    // Plays `pattern` starting at `bar`.
    Track& at(int bar, const Pattern& pattern);
    // Repeats `pattern` back to back from `firstBar` up to (not including) `endBar`.
    Track& repeat(int firstBar, int endBar, const Pattern& pattern, int stepsPerBar = 16);
    // Shortens every note by this many seconds (for detached playing); default 0.
    Track& gapSeconds(double seconds);

    const std::string& name() const { return name_; }
    const Instrument& instrument() const { return *instrument_; }
    float gain() const { return gain_; }
    float pan() const { return pan_; }
    float reverbSend() const { return reverbSend_; }
    double gap() const { return gap_; }
    const std::vector<Placement>& placements() const { return placements_; }

private:
    std::string name_;
    std::shared_ptr<const Instrument> instrument_;
    float gain_;
    float pan_;
    float reverbSend_;
    double gap_ = 0.0;
    std::vector<Placement> placements_;
};

}  // namespace bw::sound
