// Sequencer: pattern timing and track mixing.
#include "synth/Sequencer.h"

#include <algorithm>
#include <cmath>

namespace bw::sound {

// Turns step positions into sample frames, has each track's instrument play its notes into a mono
// buffer, then sums those buffers into a stereo mix with a shared reverb. The floors of 1 on tempo
// and metre keep secondsPerStep from dividing by zero. Add tracks before calling render, which
// seeds them by their order of insertion.
Sequencer::Sequencer(double bpm, int beatsPerBar, int stepsPerBeat)
    : bpm_(std::max(bpm, 1.0)), beatsPerBar_(std::max(beatsPerBar, 1)), stepsPerBeat_(std::max(stepsPerBeat, 1)) {}

double Sequencer::secondsPerStep() const { return 60.0 / bpm_ / stepsPerBeat_; }

std::size_t Sequencer::frameOfStep(long step) const {
    return static_cast<std::size_t>(std::llround(static_cast<double>(step) * secondsPerStep() * kSampleRate));
}

std::size_t Sequencer::framesForBars(int bars) const { return frameOfStep(static_cast<long>(bars) * stepsPerBar()); }

Track& Sequencer::addTrack(Track track) {
    tracks_.push_back(std::move(track));
    return tracks_.back();
}

AudioBuffer Sequencer::renderTrack(const Track& track, int bars, std::uint64_t seed) const {
    AudioBuffer out(1, framesForBars(bars));
    const long lastStep = static_cast<long>(bars) * stepsPerBar();
    std::uint64_t noteIndex = 0;
    for (const auto& placement : track.placements()) {
        const long base = static_cast<long>(placement.bar) * stepsPerBar();
        for (const auto& ev : placement.pattern.events()) {
            const long step = base + ev.step;
            // Counted before the skip below, so rendering fewer bars leaves the seeds of the
            // remaining notes unchanged.
            ++noteIndex;
            if (step < 0 || step >= lastStep) continue;
            const std::size_t start = frameOfStep(step);
            const std::size_t end = frameOfStep(step + ev.length);
            // The floor keeps a note audible when the gap is longer than the note itself.
            const double seconds = std::max(0.01, static_cast<double>(end - start) / kSampleRate - track.gap());
            const double hz = ev.midi >= 0 ? Pattern::midiToHz(ev.midi) : 0.0;
            // Track seed 2 and note 5 give 2000006 + 5 = 2000011, a seed repeated on each render.
            track.instrument().play(out, start, seconds, hz, ev.velocity, seed * 1000003ull + noteIndex);
        }
    }
    return out;
}

AudioBuffer Sequencer::render(int bars, bool loop, const Reverb& reverb, double tailSeconds) const {
    const std::size_t length = framesForBars(bars);
    AudioBuffer dry(2, length);
    AudioBuffer send(2, length);
    std::uint64_t seed = 1;
    for (const auto& track : tracks_) {
        const AudioBuffer mono = renderTrack(track, bars, seed++);
        dry.mixPanned(mono, 0, track.gain(), track.pan());
        if (track.reverbSend() > 0.0f) send.mixPanned(mono, 0, track.gain() * track.reverbSend(), track.pan());
    }
    // The direct signal is already in the mix, so the reverb returns only its wet part.
    dry.mix(reverb.withDry(0.0).process(send, tailSeconds));
    if (loop) dry.wrapTail(length);
    return dry;
}

}  // namespace bw::sound
