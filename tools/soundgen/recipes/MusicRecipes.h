// MusicRecipes: the five music tracks (two battle loops, the menu loop, the win fanfare and
// the lose sting), written as patterns for the sequencer. Renders unmastered stereo.
#pragma once

#include <vector>

#include "recipes/SoundRecipe.h"

namespace bw::sound {

class MusicRecipes {
public:
    static std::vector<SoundRecipe> all();
};

}  // namespace bw::sound
