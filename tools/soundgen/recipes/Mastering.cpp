// Mastering: normalisation and limiting.
#include "recipes/Mastering.h"

#include <algorithm>
#include <cmath>

#include "synth/PeakLimiter.h"
#include "synth/SignalStats.h"
#include "synth/StateVariableFilter.h"

namespace bw::sound {

double Mastering::fromDb(double db) { return std::pow(10.0, db / 20.0); }

void Mastering::masterEffect(AudioBuffer& buffer, bool loop) {
    if (buffer.frames() == 0) return;
    if (!loop) {
        // A gentle high-pass takes out DC left by drive and brown noise (a loop keeps its
        // seam instead; its sources are centred already).
        for (int ch = 0; ch < buffer.channels(); ++ch) {
            StateVariableFilter dc(FilterMode::HighPass, 25.0, 0.6);
            float* p = buffer.channel(ch);
            for (std::size_t i = 0; i < buffer.frames(); ++i) p[i] = dc.process(p[i]);
        }
        // Drop the inaudible end, keep a few milliseconds, and land on silence.
        const double active = SignalStats::activeSeconds(buffer, fromDb(-60.0));
        buffer.resize(std::max<std::size_t>(static_cast<std::size_t>((active + 0.01) * kSampleRate), 64));
        buffer.fadeOut(static_cast<std::size_t>(0.004 * kSampleRate));
        buffer.fadeIn(8);
    }
    const double peak = SignalStats::measure(buffer).peak;
    if (peak > 0.0) buffer.applyGain(static_cast<float>(fromDb(kEffectPeakDb) / peak));
    // A dense sound at the common peak can be as loud as the music: hold it under the ceiling.
    const double loud = SignalStats::measure(buffer).loudRms;
    if (loud > fromDb(kEffectLoudCeilingDb)) buffer.applyGain(static_cast<float>(fromDb(kEffectLoudCeilingDb) / loud));
}

double Mastering::effectsReferenceLevel(const std::vector<double>& effectLoudRms) {
    if (effectLoudRms.empty()) return fromDb(-15.0);
    return *std::max_element(effectLoudRms.begin(), effectLoudRms.end());
}

namespace {

// Leaves everything under `knee` of the ceiling alone and bends louder samples smoothly
// towards the ceiling: lowers the crest factor of dense passages that a limiter alone would
// only turn down.
void softClip(AudioBuffer& buffer, double ceiling, double knee) {
    const double t = ceiling * knee;
    const double room = ceiling - t;
    for (int ch = 0; ch < buffer.channels(); ++ch) {
        float* p = buffer.channel(ch);
        for (std::size_t i = 0; i < buffer.frames(); ++i) {
            const double a = std::fabs(p[i]);
            if (a <= t) continue;
            const double bent = t + room * std::tanh((a - t) / room);
            p[i] = static_cast<float>(p[i] < 0.0f ? -bent : bent);
        }
    }
}

}  // namespace

void Mastering::masterMusic(AudioBuffer& buffer, double effectsLevel, bool loop, double ceilingDb) {
    if (buffer.frames() == 0) return;
    const AudioBuffer original = buffer;
    const double target = effectsLevel * fromDb(kMusicAboveEffectsDb);
    const double before = SignalStats::measure(original).loudRms;
    if (before <= 0.0) return;
    double gain = target / before;
    const PeakLimiter limiter(fromDb(ceilingDb), 0.005, 0.15);
    // Limiting lowers the loud parts a little; correct the gain a few times.
    for (int pass = 0; pass < 10; ++pass) {
        buffer = original;
        buffer.applyGain(static_cast<float>(gain));
        softClip(buffer, fromDb(ceilingDb), 0.6);
        limiter.process(buffer, loop);
        const double now = SignalStats::measure(buffer).loudRms;
        if (now <= 0.0 || std::fabs(SignalStats::toDb(now / target)) < 0.2) break;
        gain *= std::min(target / now, 2.0);
    }
}

}  // namespace bw::sound
