// Audio: the process-wide audio engine the game plays through. The game installs the SDL2_mixer
// engine (or the null one headless); until then a null engine answers.
#pragma once

#include <memory>

#include "platform/AudioEngine.h"

namespace bw {

class Audio {
public:
    static AudioEngine& engine();
    static void install(std::unique_ptr<AudioEngine> engine);
    // Stops everything and goes back to the null engine.
    static void shutdown();
};

} // namespace bw
