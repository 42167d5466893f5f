// Tests of the generator's own layer: the catalogue's names and order, that recipes are
// deterministic, that looping effects render seamless before any coding, and the mastering
// targets.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "LoopSeam.h"
#include "recipes/Mastering.h"
#include "recipes/SoundCatalogue.h"
#include "synth/Noise.h"
#include "synth/Oscillator.h"
#include "synth/SignalStats.h"

using namespace bw::sound;

// The game's 49 numbered sounds come first in id order; the drones' four follow.
TEST(SoundCatalogue, UniqueNamesWithTheNumberedSoundsInIdOrder) {
    const auto& all = SoundCatalogue::all();
    ASSERT_EQ(all.size(), 53u);
    std::set<std::string> names;
    for (const auto& r : all) EXPECT_TRUE(names.insert(r.name).second) << r.name;
    // Ids 0-4 are the music, 5 the button, 33 the first turret, 48 the win star.
    EXPECT_EQ(all[0].name, "music_fighting_1");
    EXPECT_EQ(all[2].name, "music_lose");
    EXPECT_EQ(all[4].name, "music_win");
    EXPECT_EQ(all[5].name, "effect_btn_pressed");
    EXPECT_EQ(all[11].name, "effect_e018_normal");
    EXPECT_EQ(all[29].name, "effect_e028_normal");
    EXPECT_EQ(all[33].name, "effect_t007_attack");
    EXPECT_EQ(all[48].name, "effect_win_star");
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i].kind == SoundKind::Music, i < 5) << all[i].name;
    for (const char* loop : {"music_fighting_1", "music_fighting_2", "music_main_1", "effect_t009_attack", "effect_e027_normal"})
        EXPECT_TRUE(SoundCatalogue::find(loop)->loop) << loop;
    for (const char* once : {"music_win", "music_lose", "effect_t007_attack", "effect_e027_dead"})
        EXPECT_FALSE(SoundCatalogue::find(once)->loop) << once;
    EXPECT_EQ(SoundCatalogue::find("effect_nothing"), nullptr);
    EXPECT_EQ(all[49].name, "effect_e041_dead");
    EXPECT_EQ(all[52].name, "effect_e043_normal");
}

TEST(SoundCatalogue, RecipesRenderTheSameSamplesEveryTime) {
    for (const char* name : {"effect_e014_dead", "effect_t009_attack", "effect_t018_attack", "effect_i001"}) {
        const auto* r = SoundCatalogue::find(name);
        ASSERT_NE(r, nullptr) << name;
        const AudioBuffer a = r->render(), b = r->render();
        ASSERT_EQ(a.frames(), b.frames()) << name;
        ASSERT_EQ(a.channels(), b.channels()) << name;
        bool same = true;
        for (int ch = 0; ch < a.channels(); ++ch)
            for (std::size_t i = 0; i < a.frames(); ++i) same &= a.at(ch, i) == b.at(ch, i);
        EXPECT_TRUE(same) << name;
    }
}

TEST(SoundCatalogue, LoopingEffectsAreSeamlessBeforeCoding) {
    for (const auto& r : SoundCatalogue::all()) {
        if (r.kind != SoundKind::Effect || !r.loop) continue;
        AudioBuffer b = r.render();
        Mastering::masterEffect(b, true);
        const auto seam = test::loopSeam(b);
        EXPECT_LT(seam.strictRatio(), test::kSeamless) << r.name << " jumps " << seam.predictionError << " against " << seam.predictionRms;
    }
}

TEST(Mastering, EffectsComeOutAtTheCommonPeakAndEndSilent) {
    AudioBuffer b(1, kSampleRate);
    Oscillator osc(Waveform::Saw);
    // sparse clicks (quiet over 400 ms, so the loud ceiling leaves them alone), then silence
    for (std::size_t i = 0; i < 10000; ++i) b.at(0, i) = i % 1000 < 20 ? 0.1f * osc.next(300.0) : 0.0f;
    Mastering::masterEffect(b, false);
    EXPECT_NEAR(SignalStats::toDb(SignalStats::measure(b).peak), Mastering::kEffectPeakDb, 0.01);
    EXPECT_LT(b.frames(), 15000u);                 // trailing silence dropped
    EXPECT_EQ(b.at(0, b.frames() - 1), 0.0f);      // lands on silence
}

TEST(Mastering, MusicSitsAboveTheEffectsUnderItsCeiling) {
    // A dense, peaky signal: saw chords with hard hits every quarter second.
    AudioBuffer b(2, 4 * kSampleRate);
    Oscillator a(Waveform::Saw), c(Waveform::Saw), e(Waveform::Saw);
    for (std::size_t i = 0; i < b.frames(); ++i) {
        float v = 0.05f * (a.next(110.0) + c.next(130.8) + e.next(164.8));
        if (i % 11025 < 400) v += 0.3f * std::sin(static_cast<float>(i) * 0.05f);
        b.at(0, i) = b.at(1, i) = v;
    }
    const double effects = Mastering::fromDb(-14.0);
    Mastering::masterMusic(b, effects, true);
    const auto stats = SignalStats::measure(b);
    EXPECT_NEAR(SignalStats::toDb(stats.loudRms), -14.0 + Mastering::kMusicAboveEffectsDb, 0.5);
    EXPECT_LE(stats.peak, Mastering::fromDb(Mastering::kMusicCeilingDb) + 1e-6);
    EXPECT_DOUBLE_EQ(Mastering::effectsReferenceLevel({0.1, 0.3, 0.2}), 0.3);
}

TEST(Mastering, DenseEffectsAreHeldUnderTheLoudCeiling) {
    // Steady noise at the common peak is far louder than a click at the same peak.
    AudioBuffer roar(1, kSampleRate), click(1, kSampleRate / 2);
    Noise src(7, NoiseColour::White);
    for (std::size_t i = 0; i < roar.frames(); ++i) roar.at(0, i) = 0.5f * src.next();
    for (std::size_t i = 0; i < 400; ++i) click.at(0, i) = 0.5f * src.next();
    Mastering::masterEffect(roar, true);
    Mastering::masterEffect(click, false);
    EXPECT_NEAR(SignalStats::toDb(SignalStats::measure(roar).loudRms), Mastering::kEffectLoudCeilingDb, 0.1);
    EXPECT_LT(SignalStats::measure(roar).peak, Mastering::fromDb(Mastering::kEffectPeakDb));
    EXPECT_NEAR(SignalStats::toDb(SignalStats::measure(click).peak), Mastering::kEffectPeakDb, 0.01);
}
