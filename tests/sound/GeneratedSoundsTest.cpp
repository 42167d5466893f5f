// Checks of the sound files the build generated: all are there and decode (the game's 49 and the
// drones' own four), effects sit at their peak level and every one at least 6 dB under the
// music's loud parts, music has its lengths, loops join without a click, and each sound's numbers fit what its name promises (short bright click, low
// thump, crackle, a bass line under a melody...).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "LoopSeam.h"
#include "synth/VorbisDecoder.h"
#include "synth/SignalStats.h"

using namespace bw::sound;

namespace {

std::vector<std::string> expectedEffects() {
    std::vector<std::string> names = {"effect_btn_pressed"};
    char buf[64];
    for (int id = 14; id <= 17; ++id) {
        std::snprintf(buf, sizeof buf, "effect_e%03d_dead", id);
        names.push_back(buf);
    }
    for (int id : {18, 19}) {
        std::snprintf(buf, sizeof buf, "effect_e%03d_dead", id);
        names.push_back(buf);
        std::snprintf(buf, sizeof buf, "effect_e%03d_normal", id);
        names.push_back(buf);
    }
    names.push_back("effect_e020_dead");
    names.push_back("effect_e021_dead");
    for (int id = 22; id <= 28; ++id) {
        std::snprintf(buf, sizeof buf, "effect_e%03d_dead", id);
        names.push_back(buf);
        std::snprintf(buf, sizeof buf, "effect_e%03d_normal", id);
        names.push_back(buf);
    }
    for (int id : {41, 43}) {
        std::snprintf(buf, sizeof buf, "effect_e%03d_dead", id);
        names.push_back(buf);
        std::snprintf(buf, sizeof buf, "effect_e%03d_normal", id);
        names.push_back(buf);
    }
    for (const char* n : {"effect_i001", "effect_i002", "effect_i003"}) names.push_back(n);
    for (int id = 7; id <= 18; ++id) {
        std::snprintf(buf, sizeof buf, "effect_t%03d_attack", id);
        names.push_back(buf);
    }
    for (const char* n : {"effect_turret_put_down", "effect_turret_sold", "effect_turret_upgrade", "effect_win_star"})
        names.push_back(n);
    return names;
}

const std::vector<std::string> kMusic = {"music_fighting_1", "music_fighting_2", "music_lose", "music_main_1", "music_win"};
const std::vector<std::string> kMusicLoops = {"music_fighting_1", "music_fighting_2", "music_main_1"};

std::string pathOf(const std::string& name) { return std::string(BULWARK_GENERATED_DIR) + "/sound/android/" + name + ".ogg"; }

// Decoded once per test program; the files are read-only here.
const DecodedVorbis& decoded(const std::string& name) {
    static std::map<std::string, DecodedVorbis> cache;
    auto it = cache.find(name);
    if (it == cache.end()) it = cache.emplace(name, VorbisDecoder::decodeFile(pathOf(name))).first;
    return it->second;
}

AudioBuffer slice(const AudioBuffer& b, double from, double to) {
    const std::size_t a = std::min(b.frames(), static_cast<std::size_t>(from * kSampleRate));
    const std::size_t e = std::min(b.frames(), static_cast<std::size_t>(to * kSampleRate));
    AudioBuffer out(b.channels(), e > a ? e - a : 0);
    for (int ch = 0; ch < b.channels(); ++ch)
        for (std::size_t i = a; i < e; ++i) out.at(ch, i - a) = b.at(ch, i);
    return out;
}

double dbfs(double linear) { return SignalStats::toDb(linear); }

// The strongest semitone (MIDI number) between two notes in a window of the channel mix, by
// Goertzel power at each semitone's frequency: a crude pitch tracker for "is there a line".
int strongestNote(const AudioBuffer& b, double from, double seconds, int lowMidi, int highMidi) {
    const std::size_t a = static_cast<std::size_t>(from * kSampleRate);
    const std::size_t n = std::min(b.frames() - a, static_cast<std::size_t>(seconds * kSampleRate));
    int best = -1;
    double bestPower = 0.0;
    for (int midi = lowMidi; midi <= highMidi; ++midi) {
        const double hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
        const double coeff = 2.0 * std::cos(2.0 * 3.14159265358979 * hz / kSampleRate);
        double s1 = 0.0, s2 = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            double x = 0.0;
            for (int ch = 0; ch < b.channels(); ++ch) x += b.at(ch, a + i);
            const double w = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979 * static_cast<double>(i) / static_cast<double>(n));
            const double s0 = x * w + coeff * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
        if (power > bestPower) {
            bestPower = power;
            best = midi;
        }
    }
    return best;
}

}  // namespace

TEST(GeneratedSounds, EveryFileExistsAndDecodesAt44100) {
    std::vector<std::string> all = kMusic;
    for (const auto& e : expectedEffects()) all.push_back(e);
    ASSERT_EQ(all.size(), 53u);
    for (const auto& name : all) {
        const auto& d = decoded(name);
        ASSERT_TRUE(d.ok) << name << ": " << d.error;
        EXPECT_EQ(d.sampleRate, 44100) << name;
        EXPECT_GT(d.audio.frames(), 1000u) << name;
        EXPECT_GE(d.audio.channels(), 1) << name;
        EXPECT_LE(d.audio.channels(), 2) << name;
    }
    for (const auto& name : kMusic) EXPECT_EQ(decoded(name).audio.channels(), 2) << name << " should be stereo";
}

TEST(GeneratedSounds, EffectsPeakBetweenMinus12AndMinus1Dbfs) {
    for (const auto& name : expectedEffects()) {
        const auto& d = decoded(name);
        ASSERT_TRUE(d.ok) << name;
        const double peak = dbfs(SignalStats::measure(d.audio).peak);
        EXPECT_LE(peak, -1.0) << name;
        EXPECT_GT(peak, -12.0) << name;
    }
}

TEST(GeneratedSounds, MusicHasItsLengthsAndDoesNotClip) {
    struct Case {
        const char* name;
        double minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {"music_fighting_1", 60.0, 120.0}, {"music_fighting_2", 60.0, 120.0}, {"music_main_1", 30.0, 120.0},
        {"music_win", 2.0, 8.0},           {"music_lose", 1.5, 6.0},
    };
    for (const auto& c : cases) {
        const auto& d = decoded(c.name);
        ASSERT_TRUE(d.ok) << c.name;
        EXPECT_GE(d.audio.seconds(), c.minSeconds) << c.name;
        EXPECT_LE(d.audio.seconds(), c.maxSeconds) << c.name;
        EXPECT_LT(SignalStats::measure(d.audio).peak, 0.99) << c.name;
    }
}

// Every effect, loops such as the flamer's roar included, sits at least 6 dB under the quietest
// track's loud parts; the loudest effects come close to that line, so the mix is not bought by
// turning effects down into the background.
TEST(GeneratedSounds, EveryEffectSitsSixDbUnderTheMusicsLoudParts) {
    double quietestMusic = 0.0;
    for (const auto& name : kMusic) {
        const double loud = dbfs(SignalStats::measure(decoded(name).audio).loudRms);
        if (quietestMusic == 0.0 || loud < quietestMusic) quietestMusic = loud;
    }
    double loudestEffect = -100.0;
    for (const auto& name : expectedEffects()) {
        const double loud = dbfs(SignalStats::measure(decoded(name).audio).loudRms);
        EXPECT_GE(quietestMusic - loud, 6.0 - 0.5) << name << " is " << loud << " dBFS against music at " << quietestMusic;
        loudestEffect = std::max(loudestEffect, loud);
    }
    EXPECT_LE(quietestMusic - loudestEffect, 7.5);
}

TEST(GeneratedSounds, LoopsJoinWithoutAClick) {
    std::vector<std::string> loops = kMusicLoops;
    loops.push_back("effect_t009_attack");
    for (const auto& name : expectedEffects())
        if (name.find("_normal") != std::string::npos) loops.push_back(name);
    for (const auto& name : loops) {
        const auto& d = decoded(name);
        ASSERT_TRUE(d.ok) << name;
        // The step from the last sample to the first is no bigger than the material's own
        // steps around it, and small in absolute terms.
        const auto seam = test::loopSeam(d.audio);
        EXPECT_LT(seam.stepRatio(), 1.0) << name << " steps " << seam.step << " against " << seam.largestStep;
        EXPECT_LT(seam.step, 0.1) << name;
    }
}

TEST(GeneratedSounds, ACutLoopWouldBeCaught) {
    // The seam check has teeth: the battle loop cut short by a quarter second clicks.
    const auto& d = decoded("music_fighting_1");
    ASSERT_TRUE(d.ok);
    const AudioBuffer cut = slice(d.audio, 0.0, d.audio.seconds() - 0.25);
    EXPECT_GT(test::loopSeam(cut).stepRatio(), 1.5);
}

TEST(GeneratedSounds, EffectsSoundLikeTheirNames) {
    struct Case {
        const char* name;
        double maxSeconds;      // audible length (above -40 dB of the peak)
        double minCentroid, maxCentroid;
        double lowBandMin;      // share of energy under 250 Hz
        double highBandMin;     // share of energy over 2 kHz
    };
    const Case cases[] = {
        {"effect_btn_pressed", 0.1, 1200.0, 20000.0, 0.0, 0.1},     // short and bright
        {"effect_t007_attack", 0.35, 1500.0, 20000.0, 0.1, 0.3},    // gun crack over a body
        {"effect_t008_attack", 0.5, 1500.0, 20000.0, 0.1, 0.3},
        {"effect_t010_attack", 1.2, 1500.0, 20000.0, 0.0, 0.3},     // frost chime
        {"effect_t011_attack", 1.2, 0.0, 600.0, 0.3, 0.0},          // cannon boom
        {"effect_t013_attack", 1.2, 0.0, 600.0, 0.3, 0.0},          // hammer impact
        {"effect_t015_attack", 0.8, 0.0, 300.0, 0.6, 0.0},          // mortar thump: low
        {"effect_t018_attack", 0.8, 1200.0, 20000.0, 0.0, 0.2},     // tesla crackle
        {"effect_i003", 1.6, 0.0, 800.0, 0.3, 0.0},  // mine blast
        {"effect_turret_sold", 0.8, 1500.0, 20000.0, 0.0, 0.3},     // coins
        {"effect_win_star", 2.0, 1000.0, 20000.0, 0.0, 0.2},        // chime
    };
    for (const auto& c : cases) {
        const auto& d = decoded(c.name);
        ASSERT_TRUE(d.ok) << c.name;
        const auto stats = SignalStats::measure(d.audio);
        const double length = SignalStats::activeSeconds(d.audio, 0.01);
        const double low = SignalStats::bandEnergyFraction(d.audio, 20.0, 250.0);
        const double high = SignalStats::bandEnergyFraction(d.audio, 2000.0, 22050.0);
        EXPECT_LE(length, c.maxSeconds) << c.name;
        EXPECT_GE(stats.centroidHz, c.minCentroid) << c.name;
        EXPECT_LE(stats.centroidHz, c.maxCentroid) << c.name;
        EXPECT_GE(low, c.lowBandMin) << c.name;
        EXPECT_GE(high, c.highBandMin) << c.name;
    }
}

// The full-screen clear hits from its first milliseconds; the ground giants walk (thuds under
// 300 Hz) while the drones buzz (a drone tone well above it).
TEST(GeneratedSounds, ScreenClearHitsAtOnceAndOnlyDronesBuzz) {
    const auto& clear = decoded("effect_i001");
    ASSERT_TRUE(clear.ok);
    const double peak = SignalStats::measure(clear.audio).peak;
    EXPECT_GE(SignalStats::measure(slice(clear.audio, 0.0, 0.02)).peak, peak * 0.5);
    for (const char* walker : {"effect_e027_normal", "effect_e028_normal"}) {
        const auto& d = decoded(walker);
        ASSERT_TRUE(d.ok) << walker;
        EXPECT_GE(SignalStats::bandEnergyFraction(d.audio, 20.0, 300.0), 0.5) << walker << " does not stomp";
    }
    for (const char* flyer : {"effect_e041_normal", "effect_e043_normal"}) {
        const auto& d = decoded(flyer);
        ASSERT_TRUE(d.ok) << flyer;
        EXPECT_LT(SignalStats::bandEnergyFraction(d.audio, 20.0, 300.0), 0.5) << flyer << " does not buzz";
        EXPECT_GT(SignalStats::measure(d.audio).zeroCrossingRate, 300.0) << flyer;
    }
}

TEST(GeneratedSounds, LaserZapFallsInPitch) {
    const auto& d = decoded("effect_t014_attack");
    ASSERT_TRUE(d.ok);
    const double early = SignalStats::measure(slice(d.audio, 0.0, 0.06)).zeroCrossingRate;
    const double late = SignalStats::measure(slice(d.audio, 0.16, 0.24)).zeroCrossingRate;
    EXPECT_GT(early, late * 2.0);
}

TEST(GeneratedSounds, DeathsAreWetCrunchesWithBodyAndCrack) {
    for (const auto& name : expectedEffects()) {
        if (name.find("_dead") == std::string::npos) continue;
        const auto& d = decoded(name);
        ASSERT_TRUE(d.ok) << name;
        EXPECT_LE(SignalStats::activeSeconds(d.audio, 0.01), 1.6) << name;
        EXPECT_GE(SignalStats::bandEnergyFraction(d.audio, 20.0, 400.0), 0.05) << name << ": no body";
        EXPECT_GE(SignalStats::bandEnergyFraction(d.audio, 1500.0, 8000.0), 0.05) << name << ": no crunch";
    }
}

TEST(GeneratedSounds, BattleAndMenuLoopsHaveAMovingBassAndMelody) {
    // Once per bar, the strongest note of the bass register is read at a step where the bass
    // plays and the kick has died down; twice per bar the strongest note of the lead register.
    struct Case {
        const char* name;
        double bpm;
        int bars;
        int bassStep;
        int melodyFromBar;
    };
    const Case cases[] = {{"music_fighting_1", 126.0, 32, 2, 4}, {"music_fighting_2", 140.0, 36, 8, 4}, {"music_main_1", 88.0, 24, 2, 8}};
    for (const auto& c : cases) {
        const auto& d = decoded(c.name);
        ASSERT_TRUE(d.ok) << c.name;
        const double bar = 4 * 60.0 / c.bpm;
        std::set<int> bass, melody;
        for (int i = 0; i < c.bars; ++i) bass.insert(strongestNote(d.audio, i * bar + c.bassStep * bar / 16 + 0.02, 0.12, 36, 52));  // C2..E3
        for (int i = c.melodyFromBar * 2; i < c.bars * 2; ++i)
            melody.insert(strongestNote(d.audio, i * bar / 2 + 0.05, 0.2, 67, 90));  // G4..F#6
        EXPECT_GE(bass.size(), 4u) << c.name << ": the bass does not move";
        EXPECT_GE(melody.size(), 5u) << c.name << ": no melody line";
    }
}

TEST(GeneratedSounds, MusicHasABassLineAndAMelody) {
    for (const auto& name : kMusic) {
        const auto& d = decoded(name);
        ASSERT_TRUE(d.ok) << name;
        EXPECT_GE(SignalStats::bandEnergyFraction(d.audio, 30.0, 250.0), 0.15) << name << ": no bass";
        EXPECT_GE(SignalStats::bandEnergyFraction(d.audio, 250.0, 4000.0), 0.1) << name << ": no melody range";
    }
}
