// Mastering: final levels. Effects are cleaned (DC, trailing silence, edges), normalised to a
// common peak and turned down further where their loudest 400 ms would pass a common ceiling
// (dense noise such as the flamer's roar); music is set so its loudest 400 ms sit a fixed
// number of dB above the loudest effect, with a look-ahead limiter keeping peaks under its ceiling.
#pragma once

#include <vector>

#include "synth/AudioBuffer.h"

namespace bw::sound {

class Mastering {
public:
    static constexpr double kEffectPeakDb = -3.0;
    // No effect's loudest 400 ms passes this, loops included.
    static constexpr double kEffectLoudCeilingDb = -14.0;
    static constexpr double kMusicCeilingDb = -1.5;
    static constexpr double kMusicAboveEffectsDb = 6.0;
    // Highest peaks allowed after Vorbis coding and decoding.
    static constexpr double kEffectDecodedMaxDb = -2.0;
    static constexpr double kMusicDecodedMaxDb = -0.5;

    static void masterEffect(AudioBuffer& buffer, bool loop);
    // The loudest of the effects' loud-part RMS: the level music is set against.
    static double effectsReferenceLevel(const std::vector<double>& effectLoudRms);
    // `ceilingDb` is the limiter's ceiling; the generator lowers it when coding overshoots.
    static void masterMusic(AudioBuffer& buffer, double effectsLevel, bool loop, double ceilingDb = kMusicCeilingDb);

    static double fromDb(double db);
};

}  // namespace bw::sound
