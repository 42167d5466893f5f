// SoundRecipe: one file the generator writes: its name (the file name without ".ogg"), whether
// it is an effect or music, whether it must loop seamlessly, and the function that renders it.
#pragma once

#include <functional>
#include <string>

#include "synth/AudioBuffer.h"

namespace bw::sound {

enum class SoundKind { Effect, Music };

struct SoundRecipe {
    std::string name;
    SoundKind kind = SoundKind::Effect;
    bool loop = false;
    std::function<AudioBuffer()> render;
    // False for sounds the game plays only by name and has no sound id for; they follow the
    // numbered ones.
    bool numbered = true;
};

}  // namespace bw::sound
