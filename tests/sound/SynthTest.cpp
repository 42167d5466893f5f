// Unit tests of the synthesiser's pieces: envelopes, oscillators, filters, noise, the
// limiter, loop folding, the pattern notation, sequencer timing and the Vorbis encoder.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "LoopSeam.h"
#include "synth/VorbisDecoder.h"
#include "synth/AudioBuffer.h"
#include "synth/DecayEnvelope.h"
#include "synth/Envelope.h"
#include "synth/Noise.h"
#include "synth/Oscillator.h"
#include "synth/Pattern.h"
#include "synth/PeakLimiter.h"
#include "synth/PitchEnvelope.h"
#include "synth/Reverb.h"
#include "synth/Sequencer.h"
#include "synth/SignalStats.h"
#include "synth/StateVariableFilter.h"
#include "synth/VorbisEncoder.h"

using namespace bw::sound;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Mono test tone at phase zero from frame 0. level is the peak, so the RMS over whole periods is
// level / sqrt(2).
AudioBuffer sine(double hz, double seconds, double level = 1.0) {
    AudioBuffer b = AudioBuffer::forSeconds(1, seconds);
    for (std::size_t i = 0; i < b.frames(); ++i) b.at(0, i) = static_cast<float>(level * std::sin(2.0 * kPi * hz * i / kSampleRate));
    return b;
}

// RMS of channel 0 without its first quarter, where a filter's start-up transient would distort
// the reading. For the 0.5 s tones of filteredGainDb that skips 5512 of 22050 frames. The buffer
// must not be empty, or the division is 0 / 0.
double rmsAfterSettling(const AudioBuffer& b) {
    double sum = 0.0;
    const std::size_t from = b.frames() / 4;
    for (std::size_t i = from; i < b.frames(); ++i) sum += b.at(0, i) * b.at(0, i);
    return std::sqrt(sum / static_cast<double>(b.frames() - from));
}

// Measures a filter's gain at one frequency by running a tone through a fresh filter and comparing
// output with input. Both RMS values come from the same window, so the tone's own level cancels
// and 0 dB means it passed unchanged.
double filteredGainDb(FilterMode mode, double cutoff, double toneHz) {
    AudioBuffer in = sine(toneHz, 0.5);
    StateVariableFilter f(mode, cutoff, 0.707);
    AudioBuffer out = in;
    for (std::size_t i = 0; i < out.frames(); ++i) out.at(0, i) = f.process(in.at(0, i));
    return SignalStats::toDb(rmsAfterSettling(out) / rmsAfterSettling(in));
}

// Energy of an oscillator's output away from its harmonics (aliases), relative to the total,
// from one long DFT frame at a frequency where harmonics sit exactly on bins.
double aliasShare(Waveform w, bool bandLimited) {
    const std::size_t n = 8192;
    // One bin is about 5.38 Hz, so f0 is 3445.3 Hz and exactly 640 cycles fill the frame. With no
    // partial cycle there is no spectral leakage, so no window is needed. Harmonics below Nyquist
    // fall on multiples of 640. The seventh, at bin 4480, folds back to 8192 - 4480 = 3712, which
    // is not a multiple of 640 and so counts as an alias.
    const double bin = static_cast<double>(kSampleRate) / n;
    const double f0 = 640.0 * bin;  // about 3.4 kHz, a whole number of bins
    std::vector<double> x(n);
    Oscillator osc(w);
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        if (bandLimited) {
            x[i] = osc.next(f0);
        } else {
            // The naive waveform, for comparison.
            const double t = phase;
            // t runs from 0 up to, but not including, 1 over one cycle. The jumps and corners are
            // left unrounded on purpose, since they are what produces the aliases.
            switch (w) {
                case Waveform::Saw: x[i] = 2.0 * t - 1.0; break;
                case Waveform::Square: x[i] = t < 0.5 ? 1.0 : -1.0; break;
                case Waveform::Triangle: x[i] = t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t; break;
                case Waveform::Sine: x[i] = std::sin(2.0 * kPi * t); break;
            }
            phase += f0 / kSampleRate;
            // Keeps the phase in [0, 1), which the waveform formulas above rely on.
            phase -= std::floor(phase);
        }
    }
    double total = 0.0, alias = 0.0;
    // Bin 0 is left out so that a constant offset counts neither as signal nor as alias. The bins
    // above n / 2 only mirror the lower ones for real input.
    for (std::size_t k = 1; k < n / 2; ++k) {
        double re = 0.0, im = 0.0;
        // Only bins that matter: harmonics and a sample of the rest keep this quick.
        if (k % 640 != 0 && k % 7 != 0) continue;
        for (std::size_t i = 0; i < n; ++i) {
            // The product is reduced modulo n while still an integer, so the angle stays within
            // one turn and keeps its precision even for large k * i.
            const double a = 2.0 * kPi * static_cast<double>(k * i % n) / n;
            re += x[i] * std::cos(a);
            im -= x[i] * std::sin(a);
        }
        const double p = re * re + im * im;
        total += p;
        if (k % 640 != 0) alias += p * 7.0;  // scale the sampled bins back up
    }
    // The floor avoids dividing by zero on a silent signal, which then reports a share of 0.
    return alias / std::max(total, 1e-12);
}

}  // namespace

// With the gate at 1.0 s the checks walk through every stage: peak at 0.1 s, sustain from 0.1 +
// 0.2 = 0.3 s, and release from the gate's end to 1.0 + 0.3 = 1.3 s, which is also the reported
// length.
TEST(Envelope, AdsrRisesDecaysHoldsAndReleases) {
    const Envelope env(0.1, 0.2, 0.5, 0.3);
    const double gate = 1.0;
    EXPECT_DOUBLE_EQ(env.level(-0.01, gate), 0.0);
    EXPECT_DOUBLE_EQ(env.level(0.0, gate), 0.0);
    EXPECT_NEAR(env.level(0.05, gate), 0.5, 1e-9);
    EXPECT_NEAR(env.level(0.1, gate), 1.0, 1e-9);
    EXPECT_NEAR(env.level(0.3, gate), 0.5, 1e-9);
    EXPECT_NEAR(env.level(0.9, gate), 0.5, 1e-9);
    EXPECT_NEAR(env.level(1.0 + 0.3, gate), 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(env.level(2.0, gate), 0.0);
    EXPECT_DOUBLE_EQ(env.length(gate), 1.3);
    // Decay falls monotonically to the sustain; release falls monotonically to silence.
    double last = 1.0;
    for (double t = 0.1; t <= 0.3; t += 0.01) {
        EXPECT_LE(env.level(t, gate), last + 1e-12);
        last = env.level(t, gate);
    }
    last = 0.5;
    // Starts from the sustain level, so a release that first jumped back up towards 1 would fail
    // on its first step.
    for (double t = 1.0; t <= 1.3; t += 0.01) {
        EXPECT_LE(env.level(t, gate), last + 1e-12);
        last = env.level(t, gate);
    }
}

// The gate closes at 0.1 s of a 0.2 s attack, so the level reached is 0.1 / 0.2 = 0.5. The 0.1 s
// release then has to reach zero at 0.2 s, however low it started.
TEST(Envelope, ReleaseDuringAttackStartsFromTheLevelReached) {
    const Envelope env(0.2, 0.1, 0.8, 0.1);
    // Gate ends half-way up the attack: no jump to full level, the release starts at 0.5.
    EXPECT_NEAR(env.level(0.1, 0.1), 0.5, 1e-9);
    EXPECT_LT(env.level(0.15, 0.1), 0.5);
    EXPECT_DOUBLE_EQ(env.level(0.2, 0.1), 0.0);
}

// The level falls to 1/e every 0.05 s. At 0.3 s a bare exponential would still be at exp(-6),
// about 0.0025, so the exact zero there shows that the envelope is cut off at its end.
TEST(Envelope, DecayEnvelopeFallsByTauAndEndsSilent) {
    const DecayEnvelope env(0.0, 0.05, 0.3);
    EXPECT_NEAR(env.level(0.05), std::exp(-1.0), 1e-6);
    EXPECT_NEAR(env.level(0.10), std::exp(-2.0), 1e-6);
    EXPECT_LT(env.level(0.2999), 0.01);
    EXPECT_DOUBLE_EQ(env.level(0.3), 0.0);
}

// The glide is even in pitch, not in hertz: the midpoint is sqrt(800 * 200) = 400, where a linear
// glide would give 500. Past the end it holds the final frequency.
TEST(Envelope, PitchEnvelopeGlidesBetweenItsEnds) {
    const PitchEnvelope p(800.0, 200.0, 0.1);
    EXPECT_NEAR(p.frequency(0.0), 800.0, 1e-9);
    EXPECT_NEAR(p.frequency(0.05), 400.0, 1e-6);  // half-way in pitch: an octave down of two
    EXPECT_NEAR(p.frequency(0.1), 200.0, 1e-9);
    EXPECT_NEAR(p.frequency(1.0), 200.0, 1e-9);
}

TEST(Oscillator, EveryWaveformRunsAtItsFrequency) {
    for (Waveform w : {Waveform::Sine, Waveform::Square, Waveform::Saw, Waveform::Triangle}) {
        Oscillator osc(w, 0.1);
        AudioBuffer b(1, kSampleRate);
        for (std::size_t i = 0; i < b.frames(); ++i) b.at(0, i) = osc.next(441.0);
        // Each cycle crosses zero twice, so 441 Hz over one second gives 882. The slack of 3
        // allows for crossings gained or lost at the ends, and the peak limit of 1.15 leaves room
        // for overshoot at band-limited edges.
        const double zcr = SignalStats::measure(b).zeroCrossingRate;
        EXPECT_NEAR(zcr, 882.0, 3.0) << static_cast<int>(w);
        EXPECT_LE(SignalStats::measure(b).peak, 1.15) << static_cast<int>(w);
    }
}

// Sine is left out because it has no upper harmonics to fold back, so the naive and band-limited
// versions would have nothing to differ in.
TEST(Oscillator, BandLimitingCutsAliasing) {
    for (Waveform w : {Waveform::Saw, Waveform::Square, Waveform::Triangle}) {
        const double naive = aliasShare(w, false);
        const double limited = aliasShare(w, true);
        EXPECT_LT(limited, naive * 0.3) << static_cast<int>(w) << " naive " << naive << " limited " << limited;
    }
}

TEST(Filter, PassesBelowAndAttenuatesAboveCutoff) {
    struct Case {
        FilterMode mode;
        double cutoff, tone, minDb, maxDb;
    };
    // In the stop-band rows -200 is just an open lower end; only maxDb matters there. Three
    // octaves at 12 dB each is about -36 dB, so -30 leaves a margin. A band-pass falls half as
    // steeply on each side, to about -20 dB a decade up, hence the looser -15.
    const Case cases[] = {
        {FilterMode::LowPass, 1000.0, 100.0, -1.0, 0.5},
        {FilterMode::LowPass, 1000.0, 8000.0, -200.0, -30.0},  // three octaves up: 12 dB/octave
        {FilterMode::HighPass, 1000.0, 8000.0, -1.0, 0.5},
        {FilterMode::HighPass, 1000.0, 125.0, -200.0, -30.0},
        // The band-pass output peaks at Q times the input: -3 dB at Q 0.707.
        {FilterMode::BandPass, 1000.0, 1000.0, -3.5, -2.5},
        {FilterMode::BandPass, 1000.0, 10000.0, -200.0, -15.0},
    };
    for (const auto& c : cases) {
        const double db = filteredGainDb(c.mode, c.cutoff, c.tone);
        EXPECT_GE(db, c.minDb) << static_cast<int>(c.mode) << " at " << c.tone;
        EXPECT_LE(db, c.maxDb) << static_cast<int>(c.mode) << " at " << c.tone;
    }
}

TEST(Filter, StaysStableWhileTheCutoffSweeps) {
    StateVariableFilter f(FilterMode::LowPass, 100.0, 8.0);
    Noise n(3);
    float peak = 0.0f;
    for (int i = 0; i < kSampleRate; ++i) {
        // The exponent swings between -7 and 7 octaves, moving the cutoff between about 0.8 Hz and
        // 12.8 kHz. One swing takes some 6283 samples, so the second holds about seven, with the
        // cutoff changed on every sample.
        f.setCutoff(100.0 * std::pow(2.0, 7.0 * std::sin(i * 0.001)));
        peak = std::max(peak, std::fabs(f.process(n.next())));
    }
    EXPECT_TRUE(std::isfinite(peak));
    EXPECT_LT(peak, 20.0f);
}

// Equal seeds must agree on every sample, while for different seeds a single differing sample is
// enough.
TEST(Noise, SeededAndColoured) {
    Noise a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const float va = a.next();
        EXPECT_EQ(va, b.next());
        differs |= va != c.next();
    }
    EXPECT_TRUE(differs);
    auto lowShare = [](NoiseColour colour) {
        Noise n(11, colour);
        AudioBuffer buf(1, kSampleRate);
        for (std::size_t i = 0; i < buf.frames(); ++i) buf.at(0, i) = n.next();
        return SignalStats::bandEnergyFraction(buf, 20.0, 1000.0);
    };
    const double white = lowShare(NoiseColour::White), pink = lowShare(NoiseColour::Pink), brown = lowShare(NoiseColour::Brown);
    // White noise has equal power per hertz, so the band up to 1 kHz holds about 1000 / 22050 =
    // 4.5 % of it. Pink and brown lean progressively towards the low end.
    EXPECT_NEAR(white, 1000.0 / 22050.0, 0.02);
    EXPECT_GT(pink, white * 3.0);
    EXPECT_GT(brown, pink);
}

// Frame i is added to frame i % 4. The overrun of 6 frames is longer than the loop itself, so it
// has to go round more than once.
TEST(AudioBuffer, WrapTailFoldsTheOverrunOntoTheStart) {
    AudioBuffer b(1, 10);
    for (std::size_t i = 0; i < 10; ++i) b.at(0, i) = static_cast<float>(i);
    b.wrapTail(4);
    ASSERT_EQ(b.frames(), 4u);
    // 0+4+8, 1+5+9, 2+6, 3+7
    EXPECT_FLOAT_EQ(b.at(0, 0), 12.0f);
    EXPECT_FLOAT_EQ(b.at(0, 1), 15.0f);
    EXPECT_FLOAT_EQ(b.at(0, 2), 8.0f);
    EXPECT_FLOAT_EQ(b.at(0, 3), 10.0f);
}

TEST(AudioBuffer, CrossfadedNoiseLoopHasNoSeamButACutOneDoes) {
    // A low hum under pink noise; 20000 frames is not a whole number of hum periods.
    Noise n(5, NoiseColour::Pink);
    AudioBuffer b(1, 30000);
    for (std::size_t i = 0; i < b.frames(); ++i)
        b.at(0, i) = static_cast<float>(0.1 * n.next() + 0.6 * std::sin(2.0 * kPi * 100.0 * i / kSampleRate));
    // Copied before crossfadeLoop changes b in place, so both loops start from the same material.
    // The hum's period is 441 frames and 20000 / 441 is about 45.35, so the plain cut breaks off
    // mid-cycle.
    AudioBuffer cut = b;
    cut.resize(20000);
    b.crossfadeLoop(20000, 5000);
    ASSERT_EQ(b.frames(), 20000u);
    EXPECT_LT(test::loopSeam(b).strictRatio(), test::kSeamless) ;
    EXPECT_GT(test::loopSeam(cut).strictRatio(), 3.0 * test::kSeamless) ;
}

// A centred sound keeps gain 1 in both channels. Panned fully left, the right channel goes silent
// and the left rises above 1.
TEST(AudioBuffer, PanKeepsTheCentreAtUnityAndMovesToOneSide) {
    AudioBuffer mono(1, 1);
    mono.at(0, 0) = 1.0f;
    AudioBuffer centre(2, 1), left(2, 1);
    centre.mixPanned(mono, 0, 1.0f, 0.0f);
    left.mixPanned(mono, 0, 1.0f, -1.0f);
    EXPECT_NEAR(centre.at(0, 0), 1.0f, 1e-6);
    EXPECT_NEAR(centre.at(1, 0), 1.0f, 1e-6);
    EXPECT_NEAR(left.at(1, 0), 0.0f, 1e-6);
    EXPECT_GT(left.at(0, 0), 1.0f);
}

TEST(PeakLimiter, HoldsTheCeilingWithoutTouchingQuietParts) {
    AudioBuffer b = sine(200.0, 1.0, 0.3);
    for (std::size_t i = 22050; i < 22100; ++i) b.at(0, i) = 1.8f;  // a burst far over the ceiling
    // process works in place and returns the lowest gain it applied. Bringing 1.8 down to 0.5
    // takes a gain of about 0.278, hence the limit of 0.3 below.
    const double minGain = PeakLimiter(0.5).process(b, false);
    EXPECT_LT(minGain, 0.3);
    EXPECT_LE(SignalStats::measure(b).peak, 0.5 + 1e-6);
    // Well before the burst the signal is untouched.
    EXPECT_NEAR(b.at(0, 5000), 0.3 * std::sin(2.0 * kPi * 200.0 * 5000 / kSampleRate), 1e-6);
}

TEST(PeakLimiter, CircularModeKeepsALoopSeamless) {
    // A seamless loop (441 whole periods) that swells over the ceiling 30 ms before its
    // end: the gain is still recovering at the end and must go on recovering at the start.
    AudioBuffer b = sine(441.0, 1.0);
    for (std::size_t i = 0; i < b.frames(); ++i) {
        // d is the distance in seconds from the swell's centre. The level peaks there at 0.4 + 0.8
        // = 1.2; at the end d is 0.03 and exp(-9) leaves it at about 0.4, under the ceiling. Both
        // sides of the join therefore match before limiting.
        const double d = (static_cast<double>(i) - (b.frames() - 0.03 * kSampleRate)) / kSampleRate;
        b.at(0, i) *= static_cast<float>(0.4 + 0.8 * std::exp(-(d / 0.01) * (d / 0.01)));
    }
    // The input has to be seamless already, or the results below would say nothing about the
    // limiter.
    ASSERT_LT(test::loopSeam(b).strictRatio(), test::kSeamless);
    AudioBuffer linear = b;
    PeakLimiter(0.5).process(b, true);
    PeakLimiter(0.5).process(linear, false);
    EXPECT_LT(test::loopSeam(b).strictRatio(), test::kSeamless) ;
    EXPECT_GT(test::loopSeam(linear).strictRatio(), test::kSeamless);
    EXPECT_LE(SignalStats::measure(b).peak, 0.5 + 1e-6);
}

TEST(Pattern, ParsesNotesHoldsRestsChordsAndHits) {
    // The bar line takes no step, which leaves 11. The chord yields two events on one step, each
    // with the hold's length, so there are 8 events in all.
    const Pattern p = Pattern::of("a4 - - . c#5! | bb3+d4 - x X o eb4'");
    ASSERT_EQ(p.steps(), 11);
    const auto& e = p.events();
    ASSERT_EQ(e.size(), 8u);
    EXPECT_EQ(e[0].midi, 69);
    EXPECT_EQ(e[0].length, 3);
    EXPECT_EQ(e[1].midi, 73);
    EXPECT_EQ(e[1].step, 4);
    EXPECT_FLOAT_EQ(e[1].velocity, 1.0f);
    EXPECT_EQ(e[2].midi, 58);
    EXPECT_EQ(e[3].midi, 62);
    EXPECT_EQ(e[2].length, 2);
    EXPECT_EQ(e[3].length, 2);
    EXPECT_EQ(e[4].midi, -1);
    EXPECT_FLOAT_EQ(e[5].velocity, 1.0f);
    EXPECT_FLOAT_EQ(e[6].velocity, 0.45f);
    EXPECT_EQ(e[7].midi, 63);
    EXPECT_FLOAT_EQ(e[7].velocity, 0.55f);
    EXPECT_NEAR(Pattern::midiToHz(69), 440.0, 1e-9);
    EXPECT_EQ(p.transposed(-12).events()[0].midi, 57);
    // Unpitched hits carry midi -1 as a marker, and transposing must leave it alone.
    EXPECT_EQ(p.transposed(5).events()[4].midi, -1);
}

TEST(Pattern, RejectsBadTokens) {
    Pattern p;
    std::string error;
    // In turn: an unknown note letter, a hold with no note before it, two notes without an octave,
    // a chord with its second note missing, and an unknown hit.
    for (const char* bad : {"h4", "- a4", "a", "c#", "a4+", "q"}) {
        EXPECT_FALSE(Pattern::parse(bad, p, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    EXPECT_THROW(Pattern::of("zz"), std::invalid_argument);
}

namespace {

// Writes a one-sample marker at each note start, so timing can be read back exactly.
class MarkerInstrument : public Instrument {
public:
    void play(AudioBuffer& out, std::size_t startFrame, double seconds, double hz, float velocity,
              std::uint64_t) const override {
        const std::size_t end = startFrame + static_cast<std::size_t>(std::lround(seconds * kSampleRate));
        // Growing to the end frame also covers the start, as end is never before startFrame. A
        // note may therefore run past the buffer it was given.
        if (end + 1 > out.frames()) out.resize(end + 1);
        out.at(0, startFrame) += velocity;
        // Only pitched notes leave an end marker, so a drum hit shows up as its velocity alone.
        out.at(0, end) -= static_cast<float>(hz > 0.0 ? 0.25 : 0.0);
    }
};

}  // namespace

TEST(Sequencer, StepsLandOnExactFramesWithoutDrift) {
    Sequencer seq(120.0);  // 16th = 0.125 s = 5512.5 frames
    EXPECT_DOUBLE_EQ(seq.secondsPerStep(), 0.125);
    EXPECT_EQ(seq.frameOfStep(1), 5513u);  // rounded, not truncated
    // Each step is rounded from its exact time. Adding up a rounded 5513 would give 36 * 5513 =
    // 198468, already 18 frames late.
    EXPECT_EQ(seq.frameOfStep(36), 198450u);
    EXPECT_EQ(seq.framesForBars(32), static_cast<std::size_t>(64 * kSampleRate));
    Sequencer odd(126.0);
    EXPECT_EQ(odd.framesForBars(32), static_cast<std::size_t>(std::llround(32 * 4 * 60.0 / 126.0 * kSampleRate)));

    Track& t = seq.addTrack(Track("m", std::make_shared<MarkerInstrument>(), 1.0f, 0.0f, 0.0f));
    // Bar 2 starts at step 32, so the note falls on step 36, ends at 39, and the hit falls on 40.
    // The repeat below adds hits at steps 0 and 16.
    t.at(2, Pattern::of(". . . . a4 - - . x"));
    t.repeat(0, 2, Pattern::of("x . . . . . . . . . . . . . . ."));
    const AudioBuffer mono = seq.renderTrack(t, 4, 1);
    auto markerAt = [&](std::size_t frame) { return mono.at(0, frame); };
    EXPECT_FLOAT_EQ(markerAt(seq.frameOfStep(0)), 0.8f);
    EXPECT_FLOAT_EQ(markerAt(seq.frameOfStep(16)), 0.8f);
    EXPECT_FLOAT_EQ(markerAt(seq.frameOfStep(36)), 0.8f);              // bar 2, step 4
    EXPECT_FLOAT_EQ(markerAt(seq.frameOfStep(39)), -0.25f);            // held three steps
    EXPECT_FLOAT_EQ(markerAt(seq.frameOfStep(40)), 0.8f);              // the hit on step 8
    double total = 0.0;
    // Absolute values keep stray positive and negative markers from cancelling out. Four
    // velocities of 0.8 and one end marker make 3.45.
    for (std::size_t i = 0; i < mono.frames(); ++i) total += std::fabs(mono.at(0, i));
    EXPECT_NEAR(total, 4 * 0.8 + 0.25, 1e-4);  // nothing else was written
}

TEST(Sequencer, LoopRenderWrapsReleasesOntoTheStart) {
    Sequencer seq(120.0);
    Track& t = seq.addTrack(Track("m", std::make_shared<MarkerInstrument>(), 1.0f, 0.0f, 0.0f));
    // A note in the last step whose end lands one step past the loop.
    t.at(0, Pattern::of(". . . . . . . . . . . . . . . a4 -"));
    const AudioBuffer looped = seq.render(1, true, Reverb(0.5, 0.5, 0.0), 0.5);
    ASSERT_EQ(looped.frames(), seq.framesForBars(1));
    EXPECT_NEAR(looped.at(0, seq.frameOfStep(15)), 0.8f, 1e-4);
    EXPECT_NEAR(looped.at(0, seq.frameOfStep(1)), -0.25f, 1e-4);
}

TEST(VorbisEncoder, SameInputGivesSameBytesAndDecodesBack) {
    AudioBuffer b(2, 0);
    b.mix(sine(440.0, 0.5, 0.5));
    std::vector<unsigned char> first, second;
    std::string error;
    ASSERT_TRUE(VorbisEncoder::encode(b, 0.5f, first, error)) << error;
    ASSERT_TRUE(VorbisEncoder::encode(b, 0.5f, second, error)) << error;
    EXPECT_EQ(first, second);
    const auto decoded = VorbisDecoder::decodeMemory(first);
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.sampleRate, kSampleRate);
    // An Ogg stream's serial number is written into every page header, so it has to be fixed for
    // two encodes to match byte for byte.
    EXPECT_EQ(decoded.serial, VorbisEncoder::kStreamSerial);
    ASSERT_EQ(decoded.audio.channels(), 2);
    EXPECT_EQ(decoded.audio.frames(), b.frames());
    const auto stats = SignalStats::measure(decoded.audio);
    // Vorbis is lossy, so level and pitch are compared with some slack: 440 Hz should give about
    // 880 crossings a second.
    EXPECT_NEAR(stats.peak, 0.5, 0.05);
    EXPECT_NEAR(stats.zeroCrossingRate, 880.0, 5.0);
}

TEST(VorbisEncoder, RefusesMoreThanTwoChannels) {
    std::vector<unsigned char> out;
    std::string error;
    EXPECT_FALSE(VorbisEncoder::encode(AudioBuffer(3, 100), 0.5f, out, error));
    EXPECT_FALSE(error.empty());
}
