// WaveExpander: turns a round's recipe (groups of COUNTxID@PATH with start, interval and factors)
// into the spawn list of one difficulty: health = hp x (1 + growth x round) x difficulty health,
// speed = spd x difficulty speed, count = round(count x difficulty count) (at least 1) spread over
// the group's original duration. Pure arithmetic; writing the JSON is LevelJsonWriter's job.
#pragma once

#include <vector>

#include "LevelDesign.h"

namespace bw::levelgen {

class WaveExpander {
public:
    struct Spawn {
        int id = 0;
        double health = 1.0;
        double speed = 1.0;
        double time = 0.0;
        int path = 0;
    };

    // Spawns of round `round` (0-based) for difficulty 0 Casual, 1 Tough, 2 Heroic, sorted by time.
    static std::vector<Spawn> expand(const LevelDesign& design, size_t round, size_t difficulty);
    static int scaledCount(int count, double factor);
};

} // namespace bw::levelgen
