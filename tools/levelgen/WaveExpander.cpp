// WaveExpander: see WaveExpander.h.
#include "WaveExpander.h"

#include <algorithm>
#include <cmath>

namespace bw::levelgen {
namespace {
// Turns one round's groups into single timed spawns. expand scales each group by the difficulty
// and the round, gives its enemies their times, and finally merges the groups into one list
// ordered by time.
double round3(double v) { return std::round(v * 1000.0) / 1000.0; }
} // namespace

int WaveExpander::scaledCount(int count, double factor) {
    return std::max(1, static_cast<int>(std::lround(count * factor)));
}

std::vector<WaveExpander::Spawn> WaveExpander::expand(const LevelDesign& d, size_t round, size_t difficulty) {
    std::vector<Spawn> out;
    // A round or difficulty out of range gives an empty list.
    if (round >= d.waves.size() || difficulty > 2) return out;
    const LevelDesign::Scale& s = d.difficulty[difficulty];
    const double ramp = 1.0 + d.growth * static_cast<double>(round);
    for (const LevelDesign::Group& g : d.waves[round].groups) {
        // Five enemies every 2 s at factor 1.5 become 8, spaced 8 / 7 s apart, so the last still
        // comes 8 s after the first.
        const int n = scaledCount(g.count, s.count);
        // Keep the group's duration: more enemies on a harder setting come closer together.
        const double interval = n > 1 ? g.every * (g.count - 1) / (n - 1) : 0.0;
        for (int k = 0; k < n; ++k) {
            Spawn sp;
            sp.id = g.enemyId;
            sp.health = round3(g.health * ramp * s.health);
            sp.speed = round3(g.speed * s.speed);
            sp.time = round3(g.at + (g.count > 1 ? interval : g.every) * k);
            // A single enemy has no duration to keep, so its extra copies follow at g.every.
            sp.path = g.path;
            out.push_back(sp);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const Spawn& a, const Spawn& b) { return a.time < b.time; });
    return out;
}

} // namespace bw::levelgen
