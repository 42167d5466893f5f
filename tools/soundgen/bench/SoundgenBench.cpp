// Benchmarks of the sound generator: rendering effects and a battle loop, mastering and
// Vorbis encoding. The whole generation is meant to take well under a minute on two cores.
#include <benchmark/benchmark.h>

#include <vector>

#include "recipes/Mastering.h"
#include "recipes/SoundCatalogue.h"
#include "synth/VorbisEncoder.h"

using namespace bw::sound;

// Times three stages of sound generation: rendering and mastering the effects, rendering one
// battle track, and mastering then encoding that track. Each loop hands a result to DoNotOptimize
// so the compiler cannot discard the work. The battle benchmarks find their track by name, so that
// name has to stay in the catalogue.
static void BM_RenderAllEffects(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t frames = 0;
        for (const auto& r : SoundCatalogue::all()) {
            if (r.kind != SoundKind::Effect) continue;
            AudioBuffer b = r.render();
            Mastering::masterEffect(b, r.loop);
            frames += b.frames();
        }
        benchmark::DoNotOptimize(frames);
    }
}
BENCHMARK(BM_RenderAllEffects)->Unit(benchmark::kMillisecond);

static void BM_RenderBattleLoop(benchmark::State& state) {
    const auto* r = SoundCatalogue::find("music_fighting_1");
    for (auto _ : state) {
        AudioBuffer b = r->render();
        benchmark::DoNotOptimize(b.frames());
    }
}
BENCHMARK(BM_RenderBattleLoop)->Unit(benchmark::kMillisecond)->Iterations(2);

static void BM_MasterAndEncodeBattleLoop(benchmark::State& state) {
    // Rendered once before the timed loop, so the figures leave out synthesis.
    const AudioBuffer raw = SoundCatalogue::find("music_fighting_1")->render();
    for (auto _ : state) {
        // Mastering works on the buffer in place, so each pass needs a fresh copy of the raw
        // track.
        AudioBuffer b = raw;
        Mastering::masterMusic(b, Mastering::fromDb(-14.0), true);
        std::vector<unsigned char> bytes;
        std::string error;
        VorbisEncoder::encode(b, 0.4f, bytes, error);
        benchmark::DoNotOptimize(bytes.size());
    }
}
BENCHMARK(BM_MasterAndEncodeBattleLoop)->Unit(benchmark::kMillisecond)->Iterations(2);
