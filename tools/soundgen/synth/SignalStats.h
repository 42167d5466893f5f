// SignalStats: numbers that stand in for listening: peak and RMS, the loudness of the loudest
// part (RMS over 400 ms windows), zero-crossing rate, spectral centroid and the share of
// energy in a frequency band (from a small FFT). Used by mastering, --verbose and the tests.
#pragma once

#include "synth/AudioBuffer.h"

namespace bw::sound {

struct SignalStats {
    double peak = 0.0;            // largest |sample|, linear
    double rms = 0.0;             // over the whole buffer, all channels
    double loudRms = 0.0;         // loudest 400 ms window (the whole buffer if shorter)
    double zeroCrossingRate = 0.0;  // crossings per second, first channel
    double centroidHz = 0.0;      // energy-weighted mean frequency

    static SignalStats measure(const AudioBuffer& buffer);
    // Fraction (0..1) of the spectral energy between loHz and hiHz, averaged over the buffer.
    static double bandEnergyFraction(const AudioBuffer& buffer, double loHz, double hiHz);
    // Seconds from the start until the signal has finally fallen below `fraction` of its peak.
    static double activeSeconds(const AudioBuffer& buffer, double fraction);

    static double toDb(double linear);
};

}  // namespace bw::sound
