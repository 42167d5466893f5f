// SoundCatalogue: every sound the game loads from "sound/android/", in the order of the
// game's sound ids (five music tracks, then the effects). Recipes live in EffectRecipes and
// MusicRecipes; this is only the list.
#pragma once

#include <string_view>
#include <vector>

#include "recipes/SoundRecipe.h"

namespace bw::sound {

class SoundCatalogue {
public:
    static const std::vector<SoundRecipe>& all();
    static const SoundRecipe* find(std::string_view name);
};

}  // namespace bw::sound
