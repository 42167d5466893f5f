// EffectKit: shared effect building blocks.
#include "recipes/EffectKit.h"

#include <algorithm>
#include <cmath>

#include "synth/DecayEnvelope.h"
#include "synth/Distortion.h"
#include "synth/FeedbackDelay.h"
#include "synth/PitchEnvelope.h"
#include "synth/Random.h"
#include "synth/Reverb.h"

namespace bw::sound {
namespace {

// Builds effects by adding short synthesised layers into channel 0 of a buffer. The noise and tone
// functions turn seconds into frames, grow the buffer to fit and add to what it holds, so layers
// can overlap. The gun crack, explosion and crunch stack such layers in a scratch buffer, drive
// the sum and only then mix it in at the caller's offset, which keeps the distortion off sounds
// already there. The drive, echo and filter helpers rework a whole buffer in place.
std::size_t frameAt(double seconds) { return static_cast<std::size_t>(std::lround(std::max(seconds, 0.0) * kSampleRate)); }

// Grows but never shrinks, so a short hit cannot cut off a longer one laid down earlier.
void ensure(AudioBuffer& out, std::size_t frames) {
    if (out.frames() < frames) out.resize(frames);
}

}  // namespace

void EffectKit::noise(AudioBuffer& out, const NoiseHit& h) {
    const std::size_t start = frameAt(h.at);
    const std::size_t n = frameAt(h.length);
    ensure(out, start + n);
    Noise src(h.seed, h.colour);
    StateVariableFilter filter(h.mode, h.cutoffHz, h.q);
    const DecayEnvelope env(h.attack, h.tau, h.length);
    // Fetched after the buffer has grown, because resizing may move the samples.
    float* dst = out.channel(0) + start;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // The cutoff moves by equal ratios, not equal steps: a sweep from 2500 to 180 Hz passes
        // about 671 Hz halfway. Updating every eighth frame saves most of the pow calls. The start
        // cutoff must be above zero when a sweep is set.
        if (h.cutoffEndHz > 0.0 && (i & 7) == 0)
            filter.setCutoff(h.cutoffHz * std::pow(h.cutoffEndHz / h.cutoffHz, t / h.length));
        dst[i] += static_cast<float>(h.level * env.level(t) * filter.process(src.next()));
    }
}

void EffectKit::tone(AudioBuffer& out, const ToneHit& h) {
    const std::size_t start = frameAt(h.at);
    const std::size_t n = frameAt(h.length);
    ensure(out, start + n);
    Oscillator osc(h.wave);
    const PitchEnvelope pitch(h.startHz, h.endHz, h.sweep, h.curve);
    const DecayEnvelope env(h.attack, h.tau, h.length);
    // The filter is built even when unused; 20000 Hz only fills the argument, as the loop skips
    // filtering unless lowPassHz is above zero.
    StateVariableFilter filter(FilterMode::LowPass, h.lowPassHz > 0.0 ? h.lowPassHz : 20000.0, h.q);
    float* dst = out.channel(0) + start;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        float v = osc.next(pitch.frequency(t));
        if (h.lowPassHz > 0.0) v = filter.process(v);
        dst[i] += static_cast<float>(h.level * env.level(t) * v);
    }
}

void EffectKit::bell(AudioBuffer& out, double at, double hz, const BellVoice::Params& params, float velocity,
                     std::uint64_t seed) {
    BellVoice(params).play(out, frameAt(at), params.length, hz, velocity, seed);
}

void EffectKit::gunCrack(AudioBuffer& out, double at, double bodyHz, double brightness, std::uint64_t seed) {
    AudioBuffer shot(1, 0);
    NoiseHit crack;
    // Brighter shots decay faster and keep less low end: brightness 1 gives 8 ms and a 3200 Hz
    // high-pass, brightness 0 gives 14 ms and 1200 Hz.
    crack.tau = 0.008 + 0.006 * (1.0 - brightness);
    crack.length = 0.07;
    crack.mode = FilterMode::HighPass;
    crack.cutoffHz = 1200.0 + 2000.0 * brightness;
    crack.level = 1.6;
    crack.seed = seed;
    noise(shot, crack);
    // Starts as a copy, so attack, start time and q carry over from the crack; a change to those
    // above alters both layers.
    NoiseHit blast = crack;
    blast.mode = FilterMode::LowPass;
    blast.cutoffHz = 3500.0;
    blast.cutoffEndHz = 400.0;
    blast.tau = 0.03;
    blast.length = 0.16;
    blast.level = 0.7;
    blast.seed = seed + 7;
    noise(shot, blast);
    ToneHit body;
    body.wave = Waveform::Triangle;
    // The body drops from three times its pitch within 25 ms, so 150 Hz starts at 450 Hz.
    body.startHz = bodyHz * 3.0;
    body.endHz = bodyHz;
    body.sweep = 0.025;
    body.curve = 0.5;
    body.tau = 0.025;
    body.length = 0.16;
    body.level = 0.6;
    tone(shot, body);
    drive(shot, 2.5);
    out.mix(shot, frameAt(at));
}

void EffectKit::explosion(AudioBuffer& out, double at, double size, std::uint64_t seed) {
    AudioBuffer boom(1, 0);
    // Size is not clamped here, and the formulas below expect 0 to 1. Size 0 lasts 0.6 s and falls
    // from 130 to 38 Hz; size 1 lasts 1.6 s and falls from 90 to 30 Hz.
    const double len = 0.6 + 1.0 * size;
    ToneHit low;
    low.startHz = 130.0 - 40.0 * size;
    low.endHz = 38.0 - 8.0 * size;
    low.sweep = 0.15 + 0.15 * size;
    low.curve = 0.5;
    low.attack = 0.002;
    low.tau = 0.2 + 0.25 * size;
    low.length = len;
    low.level = 1.0;
    tone(boom, low);
    NoiseHit rumble;
    rumble.colour = NoiseColour::Brown;
    rumble.mode = FilterMode::LowPass;
    rumble.cutoffHz = 2500.0;
    rumble.cutoffEndHz = 180.0;
    rumble.tau = 0.15 + 0.3 * size;
    rumble.length = len;
    rumble.level = 1.6;
    rumble.seed = seed;
    noise(boom, rumble);
    NoiseHit crack;
    crack.mode = FilterMode::HighPass;
    crack.cutoffHz = 1500.0;
    crack.tau = 0.02;
    crack.length = 0.15;
    crack.level = 0.7;
    crack.seed = seed + 3;
    noise(boom, crack);
    // Debris: a scatter of small clicks as the blast settles.
    Random rnd(seed + 11);
    // The cast truncates: size 0.25 gives 8.5, so 8 clicks.
    const int bits = static_cast<int>(6 + 10 * size);
    for (int i = 0; i < bits; ++i) {
        NoiseHit bit;
        // The latest click starts before 0.3 s at size 0 and 0.8 s at size 1, well inside the
        // boom's length.
        bit.at = 0.05 + rnd.uniform() * (0.25 + 0.5 * size);
        bit.tau = 0.004;
        bit.length = 0.03;
        bit.cutoffHz = rnd.range(1500.0, 5000.0);
        bit.q = 2.0;
        // Later clicks are quieter: the factor is about 0.86 at 0.05 s and 0.09 at 0.8 s.
        bit.level = rnd.range(0.1, 0.3) * std::exp(-bit.at * 3.0);
        bit.seed = seed + 100 + static_cast<std::uint64_t>(i);
        noise(boom, bit);
    }
    drive(boom, 1.5 + size);
    out.mix(boom, frameAt(at));
}

void EffectKit::bubble(AudioBuffer& out, double at, double hz, double level) {
    ToneHit b;
    b.at = at;
    b.startHz = hz;
    b.endHz = hz * 2.2;
    b.sweep = 0.03;
    b.attack = 0.002;
    b.tau = 0.012;
    b.length = 0.045;
    b.level = level;
    tone(out, b);
}

void EffectKit::wetCrunch(AudioBuffer& out, double at, const Crunch& c) {
    AudioBuffer death(1, 0);
    Random rnd(c.seed);
    // The clamp keeps the frequencies and decays derived from s within their intended spans; the
    // squelch, for one, ends between 260 and 120 Hz.
    const double s = std::clamp(c.size, 0.0, 1.0);
    const double len = 0.4 + 0.5 * s + (c.brood ? 0.3 : 0.0);
    // Carapace cracking: a quick cluster of hard, bright bursts.
    const int cracks = 3 + static_cast<int>(3 * s) + (c.armoured ? 3 : 0);
    double t = 0.0;
    for (int i = 0; i < cracks; ++i) {
        NoiseHit k;
        k.at = t;
        k.tau = 0.005 + 0.006 * s;
        k.length = 0.04;
        k.cutoffHz = rnd.range(1800.0, 4200.0) * (1.2 - 0.5 * s) * (c.armoured ? 1.3 : 1.0);
        k.q = 1.5;
        k.level = rnd.range(0.6, 1.0) * (i == 0 ? 1.2 : 1.0);
        // Multiplying before adding the index gives crunches with neighbouring seeds separate
        // crack seeds, as there are at most nine cracks.
        k.seed = c.seed * 31 + static_cast<std::uint64_t>(i);
        noise(death, k);
        // Gaps are random and widen with size, from 8 to 22 ms at size 0 up to 16 to 44 ms at size
        // 1.
        t += rnd.range(0.008, 0.022) * (1.0 + s);
    }
    // The squelch: resonant band-pass noise falling in pitch, the "wet" of the crunch.
    NoiseHit sq;
    // Starts 4 ms late with a slow attack so the first crack is heard ahead of it.
    sq.at = 0.004;
    sq.attack = 0.006;
    sq.tau = 0.08 + 0.14 * s;
    sq.length = len;
    sq.colour = NoiseColour::Pink;
    sq.mode = FilterMode::BandPass;
    sq.cutoffHz = 2200.0 - 1200.0 * s;
    sq.cutoffEndHz = 260.0 - 140.0 * s;
    sq.q = 3.5;
    sq.level = 2.2;
    sq.seed = c.seed + 5;
    noise(death, sq);
    // Body thud.
    ToneHit thud;
    thud.startHz = 220.0 - 120.0 * s;
    thud.endHz = 70.0 - 30.0 * s;
    thud.sweep = 0.06;
    thud.curve = 0.6;
    thud.tau = 0.06 + 0.12 * s;
    thud.length = len;
    thud.level = 0.8;
    tone(death, thud);
    // Bubbles and drips after the crunch.
    const int drips = 3 + static_cast<int>(3 * s);
    // Drips start no later than 70% of the length; even the shortest crunch, 0.4 s, has room for a
    // 45 ms bubble after that.
    for (int i = 0; i < drips; ++i)
        bubble(death, rnd.range(0.06, len * 0.7), rnd.range(350.0, 800.0) * (1.3 - 0.6 * s), rnd.range(0.15, 0.35));
    if (c.armoured) {
        BellVoice::Params clank;
        clank.partials = {{1.0, 1.0}, {2.41, 0.7}, {3.83, 0.5}, {5.2, 0.3}};
        clank.decay = 0.07;
        clank.length = 0.25;
        clank.gain = 0.35;
        bell(death, 0.002, 520.0 - 180.0 * s, clank, 1.0f, c.seed + 9);
    }
    if (c.brood) {
        // The sac bursts with a low rising pop, then small crawlers scatter.
        ToneHit pop;
        pop.at = 0.1;
        pop.startHz = 70.0;
        pop.endHz = 260.0;
        pop.sweep = 0.05;
        pop.tau = 0.04;
        pop.length = 0.12;
        pop.level = 1.0;
        tone(death, pop);
        // Copied from the squelch to keep its pink noise, band-pass mode and q.
        NoiseHit splat = sq;
        splat.at = 0.1;
        splat.cutoffHz = 900.0;
        splat.cutoffEndHz = 200.0;
        splat.tau = 0.12;
        splat.length = 0.4;
        splat.level = 1.8;
        splat.seed = c.seed + 77;
        noise(death, splat);
        for (int i = 0; i < 12; ++i) {
            NoiseHit leg;
            // A brood crunch lasts at least 0.7 s, so the random span stays positive and the last
            // leg starts at least 0.1 s before the end.
            leg.at = 0.25 + rnd.uniform() * (len - 0.35);
            leg.tau = 0.002;
            leg.length = 0.015;
            leg.cutoffHz = rnd.range(3500.0, 6500.0);
            leg.q = 2.5;
            leg.level = rnd.range(0.2, 0.4);
            leg.seed = c.seed * 131 + static_cast<std::uint64_t>(i);
            noise(death, leg);
        }
    }
    drive(death, 2.0 + 1.5 * s);
    out.mix(death, frameAt(at));
}

void EffectKit::drive(AudioBuffer& buffer, double amount) {
    // One const shaper serves every channel, unlike the filters and delays below, which carry
    // history and are made anew for each channel.
    const Distortion d(amount, 1.0);
    for (int ch = 0; ch < buffer.channels(); ++ch) {
        float* p = buffer.channel(ch);
        for (std::size_t i = 0; i < buffer.frames(); ++i) p[i] = d.process(p[i]);
    }
}

void EffectKit::echo(AudioBuffer& buffer, double seconds, double feedback, double mix, double tailSeconds) {
    // The buffer is lengthened first so the loop runs on past the sound and the repeats can ring
    // out.
    buffer.resize(buffer.frames() + frameAt(tailSeconds));
    for (int ch = 0; ch < buffer.channels(); ++ch) {
        // Each further channel repeats 7% later, so 0.1 s on the first becomes 0.107 s on the
        // second; a mono buffer gets the exact time.
        FeedbackDelay delay(seconds * (1.0 + 0.07 * ch), feedback, mix, 0.35);
        float* p = buffer.channel(ch);
        for (std::size_t i = 0; i < buffer.frames(); ++i) p[i] = delay.process(p[i]);
    }
}

void EffectKit::lowPass(AudioBuffer& buffer, double hz) {
    for (int ch = 0; ch < buffer.channels(); ++ch) {
        StateVariableFilter f(FilterMode::LowPass, hz, 0.707);
        float* p = buffer.channel(ch);
        for (std::size_t i = 0; i < buffer.frames(); ++i) p[i] = f.process(p[i]);
    }
}

void EffectKit::highPass(AudioBuffer& buffer, double hz) {
    for (int ch = 0; ch < buffer.channels(); ++ch) {
        StateVariableFilter f(FilterMode::HighPass, hz, 0.707);
        float* p = buffer.channel(ch);
        for (std::size_t i = 0; i < buffer.frames(); ++i) p[i] = f.process(p[i]);
    }
}

AudioBuffer EffectKit::room(const AudioBuffer& mono, double size, double wet, double tailSeconds) {
    return Reverb(size, 0.5, wet, 1.0).process(mono, tailSeconds);
}

}  // namespace bw::sound
