// Sequencer: tempo and metre for a song and the renderer of its tracks. A step is a
// subdivision of the beat (sixteenths by default); every step's start frame is rounded from
// exact time, so long songs do not drift. Renders each track, pans and sums them, runs the
// reverb send bus and, for loops, folds the tail onto the start.
#pragma once

#include <cstddef>
#include <deque>

#include "synth/AudioBuffer.h"
#include "synth/Reverb.h"
#include "synth/Track.h"

namespace bw::sound {

class Sequencer {
public:
    explicit Sequencer(double bpm, int beatsPerBar = 4, int stepsPerBeat = 4);

    double bpm() const { return bpm_; }
    int stepsPerBar() const { return beatsPerBar_ * stepsPerBeat_; }
    double secondsPerStep() const;
    std::size_t frameOfStep(long step) const;
    std::size_t framesForBars(int bars) const;

    Track& addTrack(Track track);
    const std::deque<Track>& tracks() const { return tracks_; }

    // Mono render of one track over `bars` (notes starting later are skipped; releases may
    // run past the end).
    AudioBuffer renderTrack(const Track& track, int bars, std::uint64_t seed) const;
    // Stereo mix of all tracks; the reverb runs `tailSeconds` past the last bar. With `loop`,
    // the result is exactly `bars` long with every tail wrapped onto the start; otherwise it
    // keeps the tails (the caller trims and fades).
    AudioBuffer render(int bars, bool loop, const Reverb& reverb, double tailSeconds) const;

private:
    double bpm_;
    int beatsPerBar_;
    int stepsPerBeat_;
    std::deque<Track> tracks_;  // deque: references from addTrack stay valid
};

}  // namespace bw::sound
