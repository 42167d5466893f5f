// EffectRecipes: the 44 sound effects (button, enemy deaths and walk loops, items, turret
// attacks, build/sell/upgrade and the win star), each built from the synth's pieces. Renders
// at the recipe's own level; Mastering brings every effect to the common peak.
#pragma once

#include <vector>

#include "recipes/SoundRecipe.h"

namespace bw::sound {

class EffectRecipes {
public:
    static std::vector<SoundRecipe> all();
};

}  // namespace bw::sound
