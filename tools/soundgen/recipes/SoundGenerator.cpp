// SoundGenerator: render, master, encode, write.
#include "recipes/SoundGenerator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>

#include "recipes/Mastering.h"
#include "recipes/SoundCatalogue.h"
#include "synth/SignalStats.h"
#include "synth/VorbisDecoder.h"
#include "synth/VorbisEncoder.h"

namespace bw::sound {
namespace {

// Turns the recipes into Ogg files in two passes whose order matters. The effects pass fills the
// shared `results`, a reference level is derived from the loudness stored there, and the music
// pass masters against that level. Both passes end in finish(), which encodes through
// encodeChecked() and hands it the pass's own way of lowering peaks. Workers share `results`
// without a lock because each touches only the slot of its own recipe, and the main thread reads
// the slots only after a pass has joined its threads.
constexpr float kEffectQuality = 0.5f;
constexpr float kMusicQuality = 0.4f;

// Runs work(i) for every i below `count` and returns when all are done. The calling thread works
// too, so 8 threads for 3 items means two pool threads plus the caller. A count of 0 still calls
// worker() once, which finds no index and returns.
template <class F>
void parallelFor(std::size_t count, unsigned threads, F&& work) {
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        // The atomic increment hands each index to exactly one worker, and a slow item does not
        // hold up the others.
        for (std::size_t i = next++; i < count; i = next++) work(i);
    };
    std::vector<std::thread> pool;
    const unsigned n = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(count)));
    for (unsigned t = 1; t < n; ++t) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();
}

// A file that is missing or cannot be opened counts as different, so the caller goes on to write
// it.
bool sameBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<unsigned char> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return old == bytes;
}

// Outcome for one recipe, stored at its catalogue index. `ok` stays false until finish() reaches
// its end, so an early return there is reported as a failure.
struct Result {
    bool ok = false;
    bool changed = false;
    std::string error;
    SignalStats stats;
    double seconds = 0.0;
    int channels = 0;
    std::size_t bytes = 0;
};

}  // namespace

SoundGenerator::SoundGenerator(Options options) : options_(std::move(options)) {}

int SoundGenerator::run() {
    const auto started = std::chrono::steady_clock::now();
    std::error_code ec;
    std::filesystem::create_directories(options_.outDir, ec);
    // The error code is tested instead of the return value, which is also false when the folder
    // already exists.
    if (ec) {
        std::fprintf(stderr, "soundgen: cannot create %s: %s\n", options_.outDir.c_str(), ec.message().c_str());
        return 1;
    }
    const auto& recipes = SoundCatalogue::all();
    // Names are checked before anything is rendered, so a typo ends the run at once, with exit
    // code 2 instead of 1.
    for (const auto& name : options_.only) {
        if (!SoundCatalogue::find(name)) {
            std::fprintf(stderr, "soundgen: no sound named '%s'\n", name.c_str());
            return 2;
        }
    }
    auto wanted = [&](const SoundRecipe& r) {
        return options_.only.empty() || std::find(options_.only.begin(), options_.only.end(), r.name) != options_.only.end();
    };
    std::vector<const SoundRecipe*> effects, music;
    // These pointers aim into the catalogue's static vector, which stays put for the whole run;
    // indexOf() relies on that to turn a pointer back into an index.
    for (const auto& r : recipes) (r.kind == SoundKind::Effect ? effects : music).push_back(&r);
    // hardware_concurrency() may return 0 when the core count is unknown, hence the floor of one.
    const unsigned threads = options_.threads ? options_.threads : std::max(1u, std::thread::hardware_concurrency());

    std::vector<Result> results(recipes.size());
    auto indexOf = [&](const SoundRecipe* r) { return static_cast<std::size_t>(r - recipes.data()); };
    // Encodes `buffer` and checks the decoded peak: lossy coding can lift sharp peaks by a dB
    // or more. `remaster(excessDb)` must bring the peaks down by about that much; it is
    // asked again until the decoded file is under its limit.
    auto encodeChecked = [&](const SoundRecipe& r, AudioBuffer& buffer, const std::function<void(AudioBuffer&, double)>& remaster,
                             std::vector<unsigned char>& bytes, Result& res) {
        const bool isMusic = r.kind == SoundKind::Music;
        const float quality = isMusic ? kMusicQuality : kEffectQuality;
        const double limitDb = isMusic ? Mastering::kMusicDecodedMaxDb : Mastering::kEffectDecodedMaxDb;
        for (int attempt = 0;; ++attempt) {
            if (!VorbisEncoder::encode(buffer, quality, bytes, res.error)) return false;
            const DecodedVorbis check = VorbisDecoder::decodeMemory(bytes);
            if (!check.ok) {
                res.error = "encoded stream does not decode: " + check.error;
                return false;
            }
            const double peakDb = SignalStats::toDb(SignalStats::measure(check.audio).peak);
            if (peakDb <= limitDb) return true;
            // Attempts run from 0 to 4, so a sound is encoded at most five times and remastered at
            // most four.
            if (attempt == 4) {
                res.error = "decoded peak stays above the limit";
                return false;
            }
            // The margin grows with each try, in case the peak falls by less than was asked. A
            // first peak 0.5 dB over the limit asks for 0.7 dB; if the next is again 0.5 dB over,
            // it asks for 0.9 dB.
            remaster(buffer, peakDb - limitDb + 0.2 + 0.2 * attempt);
        }
    };
    auto finish = [&](const SoundRecipe& r, AudioBuffer& buffer, const std::function<void(AudioBuffer&, double)>& remaster,
                      Result& res) {
        // An unwanted effect skips encoding and writing but is still measured below, because the
        // reference level needs its loudness.
        if (wanted(r)) {
            std::vector<unsigned char> bytes;
            if (!encodeChecked(r, buffer, remaster, bytes, res)) return;
            res.bytes = bytes.size();
            const std::string path = (std::filesystem::path(options_.outDir) / (r.name + ".ogg")).string();
            if (!sameBytes(path, bytes)) {
                if (!VorbisEncoder::writeFileAtomically(path, bytes, res.error)) return;
                res.changed = true;
            }
        }
        res.stats = SignalStats::measure(buffer);
        res.seconds = buffer.seconds();
        res.channels = buffer.channels();
        res.ok = true;
    };

    // Effects first: every one is rendered (the music level depends on all of them).
    parallelFor(effects.size(), threads, [&](std::size_t i) {
        const SoundRecipe& r = *effects[i];
        AudioBuffer buffer = r.render();
        Mastering::masterEffect(buffer, r.loop);
        // The gain is applied to the already mastered buffer, so the cuts of successive attempts
        // add up.
        finish(r, buffer, [](AudioBuffer& b, double excessDb) { b.applyGain(static_cast<float>(Mastering::fromDb(-excessDb))); },
               results[indexOf(&r)]);
    });
    std::vector<double> loud;
    for (const auto* r : effects) loud.push_back(results[indexOf(r)].stats.loudRms);
    const double reference = Mastering::effectsReferenceLevel(loud);

    // No other sound depends on a music track, so unwanted ones are not even rendered.
    std::vector<const SoundRecipe*> musicWanted;
    for (const auto* r : music)
        if (wanted(*r)) musicWanted.push_back(r);
    parallelFor(musicWanted.size(), threads, [&](std::size_t i) {
        const SoundRecipe& r = *musicWanted[i];
        // The unmastered render is kept because every retry masters it afresh; limiting an already
        // limited buffer would stack one pass on another.
        const AudioBuffer raw = r.render();
        AudioBuffer buffer = raw;
        double ceilingDb = Mastering::kMusicCeilingDb;
        Mastering::masterMusic(buffer, reference, r.loop, ceilingDb);
        // Music keeps its loudness: a lower limiter ceiling, not a lower gain, takes the overshoot.
        finish(r, buffer, [&](AudioBuffer& b, double excessDb) {
            // The ceiling lives outside the callback and keeps falling: requests of 0.7 dB and
            // then 0.9 dB leave it 1.6 dB below where it started.
            ceilingDb -= excessDb;
            b = raw;
            Mastering::masterMusic(b, reference, r.loop, ceilingDb);
        }, results[indexOf(&r)]);
    });

    int failures = 0, written = 0, changed = 0;
    // Reporting waits until all threads are done and follows catalogue order, so the lines come
    // out in the same order however the work was scheduled.
    for (std::size_t i = 0; i < recipes.size(); ++i) {
        const auto& r = recipes[i];
        if (!wanted(r)) continue;
        const Result& res = results[i];
        if (!res.ok) {
            std::fprintf(stderr, "soundgen: %s: %s\n", r.name.c_str(), res.error.c_str());
            ++failures;
            continue;
        }
        ++written;
        changed += res.changed ? 1 : 0;
        if (options_.verbose)
            std::printf("%-24s %-6s %s %6.2fs peak %6.1f dBFS  rms %6.1f dBFS  loud %6.1f dBFS  zcr %6.0f/s  centroid %5.0f Hz  %6zu bytes%s\n",
                        r.name.c_str(), r.kind == SoundKind::Music ? "music" : "effect", res.channels == 2 ? "st" : "mo",
                        res.seconds, SignalStats::toDb(res.stats.peak), SignalStats::toDb(res.stats.rms),
                        SignalStats::toDb(res.stats.loudRms), res.stats.zeroCrossingRate, res.stats.centroidHz, res.bytes,
                        r.loop ? "  loop" : "");
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("soundgen: %d files (%d changed) in %s, effects reference %.1f dBFS, %.1f s\n", written, changed,
                options_.outDir.c_str(), SignalStats::toDb(reference), elapsed);
    // One failed sound makes the exit code 1, but the others have still been written.
    return failures ? 1 : 0;
}

}  // namespace bw::sound
