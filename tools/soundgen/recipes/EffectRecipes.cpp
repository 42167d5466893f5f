// EffectRecipes: how each effect is built. Times are in seconds from the start of the file.
#include "recipes/EffectRecipes.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "recipes/EffectKit.h"
#include "synth/DecayEnvelope.h"
#include "synth/DrumVoice.h"
#include "synth/PitchEnvelope.h"
#include "synth/Random.h"
#include "synth/StateVariableFilter.h"

namespace bw::sound {
namespace {

using NoiseHit = EffectKit::NoiseHit;
using ToneHit = EffectKit::ToneHit;
constexpr double kTwoPi = 6.283185307179586;

std::size_t frames(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kSampleRate)); }

AudioBuffer mono() { return AudioBuffer(1, 0); }

// ---- interface ------------------------------------------------------------------------------

// Short and bright: a high blip falling a fifth, a tick of noise on top, 60 ms in all.
AudioBuffer buttonPressed() {
    AudioBuffer b = mono();
    ToneHit blip;
    blip.startHz = 3400.0;
    blip.endHz = 2300.0;
    blip.sweep = 0.012;
    blip.tau = 0.012;
    blip.length = 0.06;
    EffectKit::tone(b, blip);
    ToneHit body = blip;
    body.wave = Waveform::Triangle;
    body.startHz = 900.0;
    body.endHz = 650.0;
    body.tau = 0.006;
    body.level = 0.35;
    EffectKit::tone(b, body);
    NoiseHit tick;
    tick.mode = FilterMode::HighPass;
    tick.cutoffHz = 4500.0;
    tick.tau = 0.003;
    tick.length = 0.025;
    tick.level = 1.0;
    EffectKit::noise(b, tick);
    return b;
}

// A heavy base meets the ground: a low thud, gravel, and two metal clanks (base, then bolt).
AudioBuffer turretPutDown() {
    AudioBuffer b = mono();
    ToneHit thud;
    thud.startHz = 140.0;
    thud.endHz = 55.0;
    thud.sweep = 0.05;
    thud.curve = 0.5;
    thud.tau = 0.07;
    thud.length = 0.35;
    EffectKit::tone(b, thud);
    NoiseHit gravel;
    gravel.mode = FilterMode::LowPass;
    gravel.cutoffHz = 2500.0;
    gravel.cutoffEndHz = 500.0;
    gravel.tau = 0.035;
    gravel.length = 0.2;
    gravel.level = 0.8;
    gravel.seed = 21;
    EffectKit::noise(b, gravel);
    BellVoice::Params clank;
    clank.partials = {{1.0, 1.0}, {2.32, 0.8}, {3.71, 0.5}, {5.06, 0.3}};
    clank.decay = 0.06;
    clank.length = 0.3;
    clank.gain = 0.4;
    EffectKit::bell(b, 0.0, 620.0, clank, 1.0f, 3);
    EffectKit::bell(b, 0.075, 910.0, clank, 0.5f, 4);
    EffectKit::drive(b, 1.5);
    return b;
}

// Coins: "ka-ching", two bright metallic hits a fourth apart with a rattle.
AudioBuffer turretSold() {
    AudioBuffer b = mono();
    BellVoice::Params coin;
    coin.partials = {{1.0, 1.0}, {2.42, 0.45}, {3.89, 0.3}, {5.61, 0.15}};
    coin.decay = 0.22;
    coin.length = 0.55;
    coin.strikeLevel = 0.4;
    coin.gain = 0.45;
    EffectKit::bell(b, 0.0, 1975.5, coin, 0.8f, 5);
    EffectKit::bell(b, 0.085, 2637.0, coin, 1.0f, 6);
    Random rnd(61);
    for (int i = 0; i < 6; ++i) {
        NoiseHit r;
        r.at = 0.01 + 0.02 * i + rnd.range(0.0, 0.01);
        r.tau = 0.003;
        r.length = 0.02;
        r.cutoffHz = rnd.range(5000.0, 8000.0);
        r.q = 3.0;
        r.level = 0.25;
        r.seed = 600 + static_cast<std::uint64_t>(i);
        EffectKit::noise(b, r);
    }
    return b;
}

// Power-up: a quick rising arpeggio (C E G C) of bright plucks, a sweep and a sparkle at the top.
AudioBuffer turretUpgrade() {
    AudioBuffer b = mono();
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    for (int i = 0; i < 4; ++i) {
        ToneHit n;
        n.at = 0.07 * i;
        n.wave = Waveform::Square;
        n.startHz = notes[i];
        n.endHz = notes[i];
        n.tau = 0.09;
        n.length = 0.3;
        n.level = 0.45;
        n.lowPassHz = 4000.0;
        EffectKit::tone(b, n);
        n.wave = Waveform::Triangle;
        n.startHz = n.endHz = notes[i] * 2.0;
        n.level = 0.3;
        EffectKit::tone(b, n);
    }
    NoiseHit sweep;
    sweep.attack = 0.2;
    sweep.tau = 0.1;
    sweep.length = 0.45;
    sweep.cutoffHz = 800.0;
    sweep.cutoffEndHz = 7000.0;
    sweep.q = 2.0;
    sweep.level = 0.35;
    sweep.seed = 71;
    EffectKit::noise(b, sweep);
    BellVoice::Params sparkle;
    sparkle.decay = 0.3;
    sparkle.length = 0.6;
    sparkle.gain = 0.3;
    EffectKit::bell(b, 0.28, 2093.0, sparkle, 1.0f, 7);
    EffectKit::echo(b, 0.09, 0.3, 0.3, 0.3);
    return b;
}

// A bright star chime: E6 and B6 bells, rising sparkle grains, a small hall (stereo).
AudioBuffer winStar() {
    AudioBuffer b = mono();
    BellVoice::Params chime;
    chime.partials = {{1.0, 1.0}, {2.0, 0.4}, {3.0, 0.25}, {4.2, 0.12}, {5.4, 0.08}};
    chime.decay = 0.45;
    chime.length = 1.1;
    chime.strikeLevel = 0.3;
    chime.gain = 0.4;
    EffectKit::bell(b, 0.0, 1318.5, chime, 0.9f, 8);
    EffectKit::bell(b, 0.06, 1975.5, chime, 1.0f, 9);
    Random rnd(81);
    for (int i = 0; i < 14; ++i) {
        ToneHit g;
        g.at = 0.03 + 0.035 * i;
        const double hz = 2600.0 + 220.0 * i + rnd.range(0.0, 150.0);
        g.startHz = g.endHz = hz;
        g.tau = 0.04;
        g.length = 0.12;
        g.level = 0.18 * (1.0 - i / 16.0);
        EffectKit::tone(b, g);
    }
    return EffectKit::room(b, 0.6, 1.6, 0.6);
}

// ---- items ----------------------------------------------------------------------------------

// Full-screen clear: the blast comes at once (a sharp crack on a sub boom), then the big
// explosion's rumble, debris and a rushing wind settle in a big room (stereo).
AudioBuffer itemScreenClear() {
    AudioBuffer b = mono();
    NoiseHit crack;
    crack.tau = 0.03;
    crack.length = 0.2;
    crack.mode = FilterMode::HighPass;
    crack.cutoffHz = 1200.0;
    crack.q = 0.7;
    crack.level = 1.4;
    crack.seed = 90;
    EffectKit::noise(b, crack);
    ToneHit boom;
    boom.startHz = 95.0;
    boom.endHz = 28.0;
    boom.sweep = 0.35;
    boom.curve = 0.6;
    boom.tau = 0.45;
    boom.length = 1.6;
    boom.level = 1.6;
    EffectKit::tone(b, boom);
    EffectKit::explosion(b, 0.0, 1.0, 92);
    NoiseHit wind;
    wind.at = 0.05;
    wind.attack = 0.12;
    wind.tau = 0.45;
    wind.length = 1.4;
    wind.colour = NoiseColour::Pink;
    wind.cutoffHz = 2500.0;
    wind.cutoffEndHz = 300.0;
    wind.q = 1.2;
    wind.level = 0.45;
    wind.seed = 91;
    EffectKit::noise(b, wind);
    EffectKit::drive(b, 1.8);
    return EffectKit::room(b, 0.8, 1.2, 1.0);
}

// Slowing device: a cold hiss settling, falling glassy notes, the soft thump of deployment.
AudioBuffer itemSlowDevice() {
    AudioBuffer b = mono();
    ToneHit thump;
    thump.startHz = 120.0;
    thump.endHz = 60.0;
    thump.sweep = 0.06;
    thump.tau = 0.06;
    thump.length = 0.25;
    thump.level = 0.7;
    EffectKit::tone(b, thump);
    NoiseHit hiss;
    hiss.attack = 0.04;
    hiss.tau = 0.35;
    hiss.length = 1.2;
    hiss.mode = FilterMode::HighPass;
    hiss.cutoffHz = 6000.0;
    hiss.cutoffEndHz = 2500.0;
    hiss.level = 0.3;
    hiss.seed = 101;
    EffectKit::noise(b, hiss);
    BellVoice::Params glass;
    glass.partials = {{1.0, 1.0}, {2.76, 0.4}, {5.4, 0.2}, {8.93, 0.1}};
    glass.decay = 0.35;
    glass.length = 0.9;
    glass.gain = 0.3;
    const double notes[] = {2093.0, 1760.0, 1568.0, 1318.5};
    for (int i = 0; i < 4; ++i) EffectKit::bell(b, 0.05 + 0.08 * i, notes[i], glass, 1.0f - 0.15f * i, 102 + static_cast<std::uint64_t>(i));
    return EffectKit::room(b, 0.5, 1.0, 0.5);
}

// Land mine: a sharp metal click as it arms, then a hard explosion.
AudioBuffer itemLandMine() {
    AudioBuffer b = mono();
    BellVoice::Params click;
    click.partials = {{1.0, 1.0}, {2.9, 0.6}};
    click.decay = 0.02;
    click.length = 0.06;
    click.gain = 0.4;
    EffectKit::bell(b, 0.0, 3100.0, click, 1.0f, 111);
    EffectKit::explosion(b, 0.07, 0.6, 112);
    return b;
}

// ---- turrets --------------------------------------------------------------------------------

// Twin machine gun: two quick cracks, left barrel then right.
AudioBuffer t007() {
    AudioBuffer b = mono();
    EffectKit::gunCrack(b, 0.0, 150.0, 0.9, 701);
    EffectKit::gunCrack(b, 0.07, 160.0, 0.85, 702);
    return b;
}

// Heavy gatling: a burst of four deeper cracks over the whirr of the barrel.
AudioBuffer t008() {
    AudioBuffer b = mono();
    for (int i = 0; i < 4; ++i) EffectKit::gunCrack(b, 0.055 * i, 95.0 + 6.0 * (i % 2), 0.6, 801 + static_cast<std::uint64_t>(i));
    ToneHit whirr;
    whirr.wave = Waveform::Saw;
    whirr.startHz = 55.0;
    whirr.endHz = 75.0;
    whirr.sweep = 0.2;
    whirr.attack = 0.01;
    whirr.tau = 0.15;
    whirr.length = 0.4;
    whirr.level = 0.25;
    whirr.lowPassHz = 500.0;
    EffectKit::tone(b, whirr);
    return b;
}

// Flamethrower: a steady roar (brown and pink noise through a flickering low-pass) with
// crackles, made as a seamless 1.2 s loop so it can run for as long as the flame does.
AudioBuffer t009() {
    const double loop = 1.2;
    const double fade = 0.25;
    const std::size_t n = frames(loop + fade);
    AudioBuffer b(1, n);
    Noise rumble(901, NoiseColour::Brown);
    Noise hiss(902, NoiseColour::Pink);
    StateVariableFilter roar(FilterMode::LowPass, 700.0, 0.9);
    StateVariableFilter air(FilterMode::BandPass, 2500.0, 0.7);
    float* p = b.channel(0);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Flicker from sines with whole cycles per loop, so the modulation repeats exactly.
        const double flicker = 0.5 * std::sin(kTwoPi * 5.0 * t / loop) + 0.3 * std::sin(kTwoPi * 11.0 * t / loop + 1.0) +
                               0.2 * std::sin(kTwoPi * 23.0 * t / loop + 2.0);
        if ((i & 7) == 0) roar.setCutoff(1100.0 * std::pow(2.0, 0.6 * flicker));
        const double body = roar.process(0.12f * rumble.next() + 2.0f * hiss.next());
        const double top = air.process(2.0f * hiss.next()) * (0.6 + 0.3 * flicker);
        p[i] = static_cast<float>(1.4 * body * (1.0 + 0.25 * flicker) + 0.8 * top);
    }
    Random rnd(903);
    for (int i = 0; i < 30; ++i) {
        NoiseHit crackle;
        crackle.at = rnd.uniform() * loop;
        crackle.tau = 0.002;
        crackle.length = 0.012;
        crackle.cutoffHz = rnd.range(2000.0, 5000.0);
        crackle.q = 2.0;
        crackle.level = rnd.range(0.2, 0.5);
        crackle.seed = 910 + static_cast<std::uint64_t>(i);
        AudioBuffer c = mono();
        EffectKit::noise(c, crackle);
        c.wrapTail(b.frames());
        b.mix(c);
    }
    EffectKit::drive(b, 1.8);
    b.crossfadeLoop(frames(loop), frames(fade));
    return b;
}

// Frost cannon: a soft launch "pfft" and an icy two-note chime with a short echo.
AudioBuffer t010() {
    AudioBuffer b = mono();
    NoiseHit pfft;
    pfft.mode = FilterMode::HighPass;
    pfft.cutoffHz = 3000.0;
    pfft.tau = 0.025;
    pfft.length = 0.12;
    pfft.level = 0.6;
    pfft.seed = 1001;
    EffectKit::noise(b, pfft);
    BellVoice::Params ice;
    ice.partials = {{1.0, 1.0}, {2.0, 0.3}, {2.76, 0.35}, {5.4, 0.2}, {8.93, 0.1}};
    ice.decay = 0.25;
    ice.length = 0.6;
    ice.strikeLevel = 0.4;
    ice.gain = 0.4;
    EffectKit::bell(b, 0.01, 1568.0, ice, 1.0f, 1002);
    EffectKit::bell(b, 0.045, 2349.3, ice, 0.7f, 1003);
    EffectKit::echo(b, 0.11, 0.3, 0.35, 0.3);
    return b;
}

// Cannon: a deep boom with a sharp crack.
AudioBuffer t011() {
    AudioBuffer b = mono();
    EffectKit::gunCrack(b, 0.0, 80.0, 0.5, 1101);
    EffectKit::explosion(b, 0.0, 0.25, 1102);
    return b;
}

// Frost pulse tower: a falling whoosh of cold air under a shimmering crystal chord (stereo).
AudioBuffer t012() {
    AudioBuffer b = mono();
    NoiseHit whoosh;
    whoosh.attack = 0.02;
    whoosh.tau = 0.15;
    whoosh.length = 0.6;
    whoosh.cutoffHz = 6500.0;
    whoosh.cutoffEndHz = 1200.0;
    whoosh.q = 1.2;
    whoosh.level = 0.7;
    whoosh.seed = 1201;
    EffectKit::noise(b, whoosh);
    BellVoice::Params crystal;
    crystal.partials = {{1.0, 1.0}, {2.0, 0.25}, {3.0, 0.2}, {4.8, 0.1}};
    crystal.decay = 0.3;
    crystal.length = 0.8;
    crystal.gain = 0.3;
    const double chord[] = {1318.5, 1661.2, 1975.5, 2637.0};
    for (int i = 0; i < 4; ++i) EffectKit::bell(b, 0.015 * i, chord[i], crystal, 0.9f, 1202 + static_cast<std::uint64_t>(i));
    return EffectKit::room(b, 0.5, 1.0, 0.4);
}

// Shock-wave hammer: a heavy impact, a metal clang and the rumbling wave.
AudioBuffer t013() {
    AudioBuffer b = mono();
    ToneHit impact;
    impact.startHz = 110.0;
    impact.endHz = 36.0;
    impact.sweep = 0.1;
    impact.curve = 0.5;
    impact.tau = 0.25;
    impact.length = 0.9;
    EffectKit::tone(b, impact);
    BellVoice::Params clang;
    clang.partials = {{1.0, 1.0}, {2.31, 0.8}, {3.72, 0.6}, {5.13, 0.4}, {6.9, 0.2}};
    clang.decay = 0.18;
    clang.length = 0.6;
    clang.strikeLevel = 0.5;
    clang.gain = 0.35;
    EffectKit::bell(b, 0.0, 240.0, clang, 1.0f, 1301);
    NoiseHit wave;
    wave.attack = 0.04;
    wave.tau = 0.25;
    wave.length = 0.9;
    wave.colour = NoiseColour::Brown;
    wave.mode = FilterMode::LowPass;
    wave.cutoffHz = 600.0;
    wave.cutoffEndHz = 150.0;
    wave.level = 1.5;
    wave.seed = 1302;
    EffectKit::noise(b, wave);
    EffectKit::drive(b, 2.0);
    return b;
}

// Laser lance: a zap falling from 2.6 kHz to 180 Hz through a resonant filter that follows it.
AudioBuffer t014() {
    const double len = 0.32;
    AudioBuffer b(1, frames(len));
    Oscillator saw(Waveform::Saw), sq(Waveform::Square, 0.25);
    StateVariableFilter filter(FilterMode::LowPass, 3000.0, 4.0);
    const PitchEnvelope pitch(2600.0, 180.0, 0.24, 0.6);
    const DecayEnvelope env(0.002, 0.09, len);
    float* p = b.channel(0);
    for (std::size_t i = 0; i < b.frames(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double f = pitch.frequency(t);
        if ((i & 7) == 0) filter.setCutoff(f * 3.0);
        const double v = filter.process(0.6f * saw.next(f) + 0.4f * sq.next(f * 1.007));
        p[i] = static_cast<float>(v * env.level(t));
    }
    ToneHit beam;
    beam.startHz = 3600.0;
    beam.endHz = 3200.0;
    beam.sweep = 0.1;
    beam.tau = 0.03;
    beam.length = 0.15;
    beam.level = 0.25;
    EffectKit::tone(b, beam);
    return b;
}

// Mortar: a low hollow thump as the shell leaves the tube.
AudioBuffer t015() {
    AudioBuffer b = mono();
    DrumVoice::Params p;
    p.toneStartHz = 120.0;
    p.toneEndHz = 40.0;
    p.toneSweep = 0.08;
    p.toneDecay = 0.16;
    p.noiseColour = NoiseColour::Brown;
    p.noiseLevel = 1.2;
    p.noiseDecay = 0.07;
    p.noiseMode = FilterMode::LowPass;
    p.noiseCutoffHz = 500.0;
    p.noiseCutoffEndHz = 150.0;
    p.clickLevel = 0.15;
    p.length = 0.6;
    p.drive = 0.8;
    b.mix(DrumVoice(p).render(1.0f, 1501));
    NoiseHit tube;
    tube.attack = 0.005;
    tube.tau = 0.05;
    tube.length = 0.2;
    tube.cutoffHz = 260.0;
    tube.q = 3.0;
    tube.level = 0.8;
    tube.seed = 1502;
    EffectKit::noise(b, tube);
    return b;
}

// Plasma cannon: a charge chirp up, then a wobbling fall with an echo.
AudioBuffer t016() {
    const double len = 0.42;
    AudioBuffer b(1, frames(len));
    Oscillator osc(Waveform::Square), sub(Waveform::Triangle);
    StateVariableFilter filter(FilterMode::LowPass, 2000.0, 3.0);
    const PitchEnvelope up(300.0, 1400.0, 0.05, 1.0);
    const PitchEnvelope down(1400.0, 200.0, 0.3, 0.7);
    const DecayEnvelope env(0.003, 0.12, len);
    float* p = b.channel(0);
    for (std::size_t i = 0; i < b.frames(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double f = t < 0.05 ? up.frequency(t) : down.frequency(t - 0.05);
        const double wobble = std::sin(kTwoPi * 28.0 * t);
        if ((i & 7) == 0) filter.setCutoff(f * (2.5 + 1.5 * wobble));
        const double v = filter.process(0.7f * osc.next(f) + 0.5f * sub.next(f * 0.5));
        p[i] = static_cast<float>(v * env.level(t));
    }
    NoiseHit burst;
    burst.at = 0.05;
    burst.tau = 0.03;
    burst.length = 0.15;
    burst.cutoffHz = 1500.0;
    burst.level = 0.5;
    burst.seed = 1601;
    EffectKit::noise(b, burst);
    EffectKit::echo(b, 0.07, 0.35, 0.35, 0.25);
    return b;
}

// Command beacon: a soft two-tone rising beep over a low pulse of the antenna.
AudioBuffer t017() {
    AudioBuffer b = mono();
    ToneHit hum;
    hum.wave = Waveform::Triangle;
    hum.startHz = hum.endHz = 110.0;
    hum.attack = 0.04;
    hum.tau = 0.2;
    hum.length = 0.5;
    hum.level = 0.6;
    EffectKit::tone(b, hum);
    ToneHit beep;
    beep.startHz = beep.endHz = 880.0;
    beep.attack = 0.005;
    beep.tau = 0.06;
    beep.length = 0.18;
    beep.level = 0.6;
    EffectKit::tone(b, beep);
    beep.at = 0.12;
    beep.startHz = beep.endHz = 1318.5;
    EffectKit::tone(b, beep);
    return b;
}

// Tesla coil: an arc's crackle (dense random snaps) over a flickering electric buzz.
AudioBuffer t018() {
    const double len = 0.55;
    AudioBuffer b(1, frames(len));
    Random rnd(1801);
    Oscillator buzz(Waveform::Square), buzz2(Waveform::Saw);
    StateVariableFilter band(FilterMode::BandPass, 1800.0, 1.2);
    float* p = b.channel(0);
    double gate = 0.0;
    for (std::size_t i = 0; i < b.frames(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        if (i % 220 == 0) gate = rnd.uniform() < 0.7 ? rnd.range(0.5, 1.0) : 0.1;
        const double env = std::min(1.0, t / 0.005) * std::min(1.0, (len - t) / 0.12);
        const double v = band.process(buzz.next(120.0) + 0.6f * buzz2.next(241.0));
        p[i] = static_cast<float>(0.9 * v * gate * env);
    }
    for (int i = 0; i < 70; ++i) {
        NoiseHit snap;
        snap.at = rnd.uniform() * (len - 0.1);
        snap.tau = rnd.range(0.0008, 0.003);
        snap.length = 0.02;
        snap.cutoffHz = rnd.range(1200.0, 3500.0);
        snap.q = 1.2;
        snap.level = rnd.range(0.4, 1.0);
        snap.seed = 1810 + static_cast<std::uint64_t>(i);
        EffectKit::noise(b, snap);
    }
    EffectKit::drive(b, 2.5);
    return b;
}

// ---- enemies --------------------------------------------------------------------------------

struct EnemySound {
    int id;
    double size;
    bool armoured;
    bool brood;
};

// Enemies 14..28 grow from small crawlers to huge beasts; 17, 21, 25 are armoured;
// 18, 22 and 23 carry broods.
constexpr EnemySound kEnemies[] = {
    {14, 0.10, false, false}, {15, 0.25, false, false}, {16, 0.20, false, false}, {17, 0.45, true, false},
    {18, 0.55, false, true},  {19, 0.50, false, false}, {20, 0.65, false, false}, {21, 0.70, true, false},
    {22, 0.75, false, true},  {23, 0.85, false, true},  {24, 0.60, false, false}, {25, 0.80, true, false},
    {26, 0.70, false, false}, {27, 0.90, false, false}, {28, 1.00, false, false},
};

AudioBuffer enemyDead(const EnemySound& e) {
    AudioBuffer b = mono();
    EffectKit::Crunch c;
    c.size = e.size;
    c.armoured = e.armoured;
    c.brood = e.brood;
    c.seed = 1400 + static_cast<std::uint64_t>(e.id) * 17;
    EffectKit::wetCrunch(b, 0.0, c);
    return b;
}

// Events for walk loops are laid out inside one loop length and anything running past the
// end is folded onto the start.
AudioBuffer loopOf(AudioBuffer events, double loop) {
    events.wrapTail(frames(loop));
    return events;
}

// Skittering legs: each step a cluster of small clicks on a soft tap of the body,
// `rate` steps per second.
AudioBuffer skitter(double loop, double rate, double pitch, std::uint64_t seed) {
    AudioBuffer b(1, frames(loop));
    Random rnd(seed);
    const int steps = static_cast<int>(std::lround(loop * rate));
    for (int s = 0; s < steps; ++s) {
        const double base = loop * s / steps;
        ToneHit tap;
        tap.at = base;
        tap.startHz = 260.0;
        tap.endHz = 160.0;
        tap.sweep = 0.02;
        tap.tau = 0.012;
        tap.length = 0.06;
        tap.level = 0.5 * rnd.range(0.7, 1.0);
        EffectKit::tone(b, tap);
        for (int leg = 0; leg < 3; ++leg) {
            NoiseHit click;
            click.at = base + leg * 0.012 + rnd.range(0.0, 0.006);
            click.tau = 0.004;
            click.length = 0.025;
            click.cutoffHz = pitch * rnd.range(0.8, 1.25);
            click.q = 1.8;
            click.level = (leg == 0 ? 1.0 : 0.6) * rnd.range(0.7, 1.0);
            click.seed = seed * 7 + static_cast<std::uint64_t>(s * 3 + leg);
            EffectKit::noise(b, click);
        }
    }
    return loopOf(std::move(b), loop);
}

// Heavy feet: low thuds with ground crunch, `steps` per loop.
AudioBuffer stomps(double loop, int steps, double weight, std::uint64_t seed) {
    AudioBuffer b(1, frames(loop));
    for (int s = 0; s < steps; ++s) {
        ToneHit thud;
        thud.at = loop * s / steps;
        thud.startHz = 110.0 - 40.0 * weight;
        thud.endHz = 45.0;
        thud.sweep = 0.05;
        thud.curve = 0.5;
        thud.tau = 0.08 + 0.06 * weight;
        thud.length = 0.35;
        thud.level = s % 2 ? 0.85 : 1.0;
        EffectKit::tone(b, thud);
        NoiseHit grit;
        grit.at = thud.at;
        grit.mode = FilterMode::LowPass;
        grit.cutoffHz = 1800.0;
        grit.cutoffEndHz = 400.0;
        grit.tau = 0.03;
        grit.length = 0.15;
        grit.level = 0.5;
        grit.seed = seed + static_cast<std::uint64_t>(s);
        EffectKit::noise(b, grit);
    }
    EffectKit::drive(b, 1.5);
    return loopOf(std::move(b), loop);
}

// Wet gurgling of a brood carrier: a sloshing drone with bubbles, seamless.
AudioBuffer gurgle(double loop, double depth, std::uint64_t seed) {
    const double fade = 0.3;
    const std::size_t n = frames(loop + fade);
    AudioBuffer slosh(1, n);
    Noise src(seed, NoiseColour::Brown);
    StateVariableFilter filter(FilterMode::BandPass, 300.0, 3.0);
    float* p = slosh.channel(0);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double wob = std::sin(kTwoPi * 3.0 * t / loop) * 0.6 + std::sin(kTwoPi * 7.0 * t / loop + 1.3) * 0.4;
        if ((i & 7) == 0) filter.setCutoff((380.0 - 180.0 * depth) * std::pow(2.0, 0.8 * wob));
        p[i] = static_cast<float>(filter.process(src.next()) * (0.8 + 0.4 * wob) * 1.5);
    }
    slosh.crossfadeLoop(frames(loop), frames(fade));
    AudioBuffer bubbles(1, frames(loop));
    Random rnd(seed + 1);
    const int count = static_cast<int>(10 + 6 * depth);
    for (int i = 0; i < count; ++i)
        EffectKit::bubble(bubbles, rnd.uniform() * loop, rnd.range(250.0, 700.0) * (1.2 - 0.5 * depth), rnd.range(0.8, 1.6));
    bubbles.wrapTail(frames(loop));
    slosh.mix(bubbles);
    return slosh;
}

// Wings: a saw drone amplitude-modulated at the wing beat, with a little air noise. Every
// cycle of the drone fits the loop a whole number of times; a warm-up pass is rendered and
// dropped so its filter starts in the steady state. The noise gets a cross-faded seam.
AudioBuffer wingBuzz(double loop, double hz, double beatHz, std::uint64_t seed) {
    const std::size_t n = frames(loop);
    const std::size_t fade = frames(0.15);
    const double f = std::round(hz * loop) / loop;
    const double beat = std::round(beatHz * loop) / loop;
    Oscillator saw(Waveform::Saw), saw2(Waveform::Saw, 0.3);
    StateVariableFilter body(FilterMode::BandPass, 900.0, 1.5);
    AudioBuffer drone(1, n);
    for (std::size_t i = 0; i < 2 * n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double vib = 1.0 + 0.01 * std::sin(kTwoPi * 2.0 * t / loop);
        const float v = body.process(saw.next(f * vib) + 0.5f * saw2.next(f * 2.0 * vib));
        if (i >= n) drone.at(0, i - n) = v;
    }
    AudioBuffer air(1, n + fade);
    Noise src(seed, NoiseColour::Pink);
    StateVariableFilter hiss(FilterMode::HighPass, 3000.0, 0.7);
    for (std::size_t i = 0; i < air.frames(); ++i) air.at(0, i) = 0.2f * hiss.process(src.next());
    air.crossfadeLoop(n, fade);
    drone.mix(air);
    float* p = drone.channel(0);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        p[i] *= static_cast<float>(0.55 + 0.45 * std::sin(kTwoPi * beat * t));
    }
    return drone;
}

AudioBuffer enemyNormal(int id) {
    switch (id) {
        case 18: return gurgle(1.6, 0.4, 1818);
        case 19: return skitter(1.0, 9.0, 3000.0, 1919);
        case 22: {
            AudioBuffer b = gurgle(1.6, 0.7, 2222);
            b.mix(stomps(1.6, 2, 0.4, 2223), 0, 0.5f);
            return b;
        }
        case 23: {
            AudioBuffer b = gurgle(2.0, 1.0, 2323);
            b.mix(stomps(2.0, 2, 0.7, 2324), 0, 0.6f);
            return b;
        }
        case 24: return stomps(1.2, 2, 0.8, 2424);
        case 25: {
            AudioBuffer b = stomps(1.2, 2, 0.6, 2525);
            BellVoice::Params clank;
            clank.partials = {{1.0, 1.0}, {2.41, 0.6}, {3.9, 0.4}};
            clank.decay = 0.05;
            clank.length = 0.2;
            clank.gain = 0.25;
            AudioBuffer c(1, b.frames());
            EffectKit::bell(c, 0.01, 700.0, clank, 1.0f, 2526);
            EffectKit::bell(c, 0.61, 760.0, clank, 0.8f, 2527);
            c.wrapTail(b.frames());
            b.mix(c);
            return b;
        }
        case 26: return skitter(1.0, 12.0, 2400.0, 2626);
        case 27: {
            // the colossus: the heaviest feet, plates grinding under them
            AudioBuffer b = stomps(1.6, 2, 1.0, 2727);
            BellVoice::Params grind;
            grind.partials = {{1.0, 1.0}, {1.73, 0.7}, {2.6, 0.4}};
            grind.decay = 0.09;
            grind.length = 0.3;
            grind.gain = 0.2;
            AudioBuffer c(1, b.frames());
            EffectKit::bell(c, 0.03, 310.0, grind, 1.0f, 2728);
            EffectKit::bell(c, 0.83, 290.0, grind, 0.8f, 2729);
            c.wrapTail(b.frames());
            b.mix(c);
            return b;
        }
        case 28: {
            // the hive lord: heavy steps under a rattle of many legs
            AudioBuffer b = stomps(1.2, 2, 0.9, 2828);
            b.mix(skitter(1.2, 5.0, 1500.0, 2829), 0, 0.45f);
            return b;
        }
        case 41: return wingBuzz(1.0, 210.0, 34.0, 4141);
        case 43: return wingBuzz(1.0, 118.0, 22.0, 4343);
        default: return skitter(1.0, 8.0, 3500.0, static_cast<std::uint64_t>(id));
    }
}

// A drone shot down: a dry snap of its shell, the wing buzz sputtering and falling in pitch,
// then a small wet splat where it lands.
AudioBuffer flyerDead(double hz, double size, std::uint64_t seed) {
    AudioBuffer b = mono();
    NoiseHit snap;
    snap.tau = 0.01;
    snap.length = 0.06;
    snap.cutoffHz = 3500.0;
    snap.q = 1.2;
    snap.level = 1.2;
    snap.seed = seed;
    EffectKit::noise(b, snap);
    const double fall = 0.45 + 0.15 * size;
    AudioBuffer buzz(1, frames(fall));
    Oscillator saw(Waveform::Saw);
    StateVariableFilter body(FilterMode::BandPass, 900.0, 1.4);
    float* p = buzz.channel(0);
    for (std::size_t i = 0; i < buzz.frames(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate, k = t / fall;
        const double f = hz * std::pow(0.35, k);
        const double beat = 0.5 + 0.5 * std::sin(kTwoPi * (30.0 - 18.0 * k) * t);
        p[i] = static_cast<float>(body.process(saw.next(f)) * beat * (1.0 - k) * 0.9);
    }
    b.mix(buzz, frames(0.01));
    EffectKit::Crunch splat;
    splat.size = 0.15 + 0.3 * size;
    splat.seed = seed + 1;
    EffectKit::wetCrunch(b, fall - 0.05, splat);
    return b;
}

std::string effectName(const char* fmt, int id) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, id);
    return buf;
}

}  // namespace

std::vector<SoundRecipe> EffectRecipes::all() {
    std::vector<SoundRecipe> r;
    auto add = [&](std::string name, std::function<AudioBuffer()> fn, bool loop = false) {
        r.push_back({std::move(name), SoundKind::Effect, loop, std::move(fn)});
    };
    add("effect_btn_pressed", buttonPressed);
    for (const auto& e : kEnemies) {
        add(effectName("effect_e%03d_dead", e.id), [e] { return enemyDead(e); });
        const bool walks = e.id == 18 || e.id == 19 || e.id >= 22;
        if (walks) add(effectName("effect_e%03d_normal", e.id), [id = e.id] { return enemyNormal(id); }, true);
    }
    add("effect_i001", itemScreenClear);
    add("effect_i002", itemSlowDevice);
    add("effect_i003", itemLandMine);
    add("effect_t007_attack", t007);
    add("effect_t008_attack", t008);
    add("effect_t009_attack", t009, true);
    add("effect_t010_attack", t010);
    add("effect_t011_attack", t011);
    add("effect_t012_attack", t012);
    add("effect_t013_attack", t013);
    add("effect_t014_attack", t014);
    add("effect_t015_attack", t015);
    add("effect_t016_attack", t016);
    add("effect_t017_attack", t017);
    add("effect_t018_attack", t018);
    add("effect_turret_put_down", turretPutDown);
    add("effect_turret_sold", turretSold);
    add("effect_turret_upgrade", turretUpgrade);
    add("effect_win_star", winStar);
    // After the game's numbered sounds: the drones' own wings and falls, played by name from the
    // enemy table.
    const std::size_t numbered = r.size();
    add("effect_e041_dead", [] { return flyerDead(210.0, 0.2, 4100); });
    add("effect_e041_normal", [] { return enemyNormal(41); }, true);
    add("effect_e043_dead", [] { return flyerDead(118.0, 0.8, 4300); });
    add("effect_e043_normal", [] { return enemyNormal(43); }, true);
    for (std::size_t i = numbered; i < r.size(); ++i) r[i].numbered = false;
    return r;
}

}  // namespace bw::sound
