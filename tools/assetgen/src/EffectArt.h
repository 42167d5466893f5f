// EffectArt: frame animations for the effect layouts, in "images/pictures3": explosions (fire and
// plasma), bullet and laser hits, level-up, repair, heal, gold-absorb, full-screen clear, time
// machine and the common enemy death splash. Each effect is "images/fx_<name>_%d.png", 1-based;
// counts and suggested timings are in docs/art-names.md.
#pragma once

#include <string>
#include <vector>

namespace bw::art {

class ArtOutput;

class EffectArt {
public:
    struct Effect {
        std::string name; // e.g. "red_explode"
        int frames;
        int size;         // square source size in pixels
    };

    static const std::vector<Effect>& effects();
    static void describe(ArtOutput& out);
};

} // namespace bw::art
