// EffectKit: building blocks the effect recipes share: filtered noise hits, swept tones,
// bells, the gun crack, the wet crunch and helpers for drive, echo and room. Each adds into a
// mono buffer at a time offset, growing it as needed. No levels are final here.
#pragma once

#include <cstdint>

#include "synth/AudioBuffer.h"
#include "synth/BellVoice.h"
#include "synth/Noise.h"
#include "synth/Oscillator.h"
#include "synth/StateVariableFilter.h"

namespace bw::sound {

class EffectKit {
public:
    struct NoiseHit {
        double at = 0.0;
        double attack = 0.0005;
        double tau = 0.02;            // exponential decay
        double length = 0.2;
        NoiseColour colour = NoiseColour::White;
        FilterMode mode = FilterMode::BandPass;
        double cutoffHz = 2000.0;
        double cutoffEndHz = 0.0;     // 0: fixed; else swept exponentially over `length`
        double q = 0.8;
        double level = 1.0;
        std::uint64_t seed = 1;
    };
    struct ToneHit {
        double at = 0.0;
        Waveform wave = Waveform::Sine;
        double startHz = 200.0;
        double endHz = 200.0;
        double sweep = 0.05;          // seconds of the glide
        double curve = 1.0;
        double attack = 0.001;
        double tau = 0.1;
        double length = 0.3;
        double level = 1.0;
        double lowPassHz = 0.0;       // 0: no filter
        double q = 0.7;
    };
    struct Crunch {
        double size = 0.5;            // 0 small and high .. 1 huge and low
        bool armoured = false;        // extra hard cracks and a clank
        bool brood = false;           // a sac bursts, small crawlers scatter
        std::uint64_t seed = 1;
    };

    static void noise(AudioBuffer& out, const NoiseHit& hit);
    static void tone(AudioBuffer& out, const ToneHit& hit);
    static void bell(AudioBuffer& out, double at, double hz, const BellVoice::Params& params, float velocity,
                     std::uint64_t seed = 1);
    // One gunshot: a bright noise crack over a short falling body tone.
    static void gunCrack(AudioBuffer& out, double at, double bodyHz, double brightness, std::uint64_t seed);
    // An explosion: falling boom, rumble and crack; `size` 0..1.
    static void explosion(AudioBuffer& out, double at, double size, std::uint64_t seed);
    // A squelchy death: cracks of carapace, a resonant wet squelch, a body thud and bubbles.
    static void wetCrunch(AudioBuffer& out, double at, const Crunch& crunch);
    // A rising bubble blip (wetness).
    static void bubble(AudioBuffer& out, double at, double hz, double level);

    static void drive(AudioBuffer& buffer, double amount);
    static void echo(AudioBuffer& buffer, double seconds, double feedback, double mix, double tailSeconds);
    static void lowPass(AudioBuffer& buffer, double hz);
    static void highPass(AudioBuffer& buffer, double hz);
    // Stereo result with a short room around the sound.
    static AudioBuffer room(const AudioBuffer& mono, double size, double wet, double tailSeconds);
};

}  // namespace bw::sound
