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
}

double Mastering::effectsReferenceLevel(const std::vector<double>& effectLoudRms) {
    if (effectLoudRms.empty()) return fromDb(-15.0);
    std::vector<double> v = effectLoudRms;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Mastering::masterMusic(AudioBuffer& buffer, double effectsLevel, bool loop) {
    if (buffer.frames() == 0) return;
    const AudioBuffer original = buffer;
    const double target = effectsLevel * fromDb(kMusicAboveEffectsDb);
    const double before = SignalStats::measure(original).loudRms;
    if (before <= 0.0) return;
    double gain = target / before;
    const PeakLimiter limiter(fromDb(kMusicCeilingDb), 0.005, 0.15);
    // Limiting lowers the loud parts a little; correct the gain a few times.
    for (int pass = 0; pass < 4; ++pass) {
        buffer = original;
        buffer.applyGain(static_cast<float>(gain));
        limiter.process(buffer, loop);
        const double now = SignalStats::measure(buffer).loudRms;
        if (now <= 0.0 || std::fabs(SignalStats::toDb(now / target)) < 0.2) break;
        gain *= std::min(target / now, 2.0);
    }
}

}  // namespace bw::sound
