// SoundCatalogue: music first, then effects, in sound-id order.
#include "recipes/SoundCatalogue.h"

#include <algorithm>
#include <map>

#include "recipes/EffectRecipes.h"
#include "recipes/MusicRecipes.h"

namespace bw::sound {

const std::vector<SoundRecipe>& SoundCatalogue::all() {
    static const std::vector<SoundRecipe> recipes = [] {
        std::vector<SoundRecipe> music = MusicRecipes::all();
        std::vector<SoundRecipe> effects = EffectRecipes::all();
        // Sound ids: 0 fighting_1, 1 fighting_2, 2 lose, 3 main_1, 4 win, then effects by name;
        // effects without an id come last, by name too.
        std::sort(music.begin(), music.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        std::sort(effects.begin(), effects.end(),
                  [](const auto& a, const auto& b) { return a.numbered != b.numbered ? a.numbered : a.name < b.name; });
        std::vector<SoundRecipe> out = std::move(music);
        out.insert(out.end(), effects.begin(), effects.end());
        return out;
    }();
    return recipes;
}

const SoundRecipe* SoundCatalogue::find(std::string_view name) {
    for (const auto& r : all())
        if (r.name == name) return &r;
    return nullptr;
}

}  // namespace bw::sound
