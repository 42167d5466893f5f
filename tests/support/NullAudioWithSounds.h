// NullAudioWithSounds: installs the null audio engine and puts a stand-in file for every game sound
// in the scratch data folder searched first (the null engine checks that files exist).
#pragma once

#include <memory>

#include "data/GAMESoundMapping.h"
#include "platform/Audio.h"
#include "platform/NullAudioEngine.h"
#include "support/ScratchSaves.h"

namespace bw::test {

inline NullAudioEngine* installNullAudioWithSounds(ScratchSaves& saves) {
    for (int id = 0; id < SOUND_COUNT; ++id) saves.dir().write("data/" + GAMESoundMapping::getSoundPath(id), "ogg");
    saves.files().prependSearchPath(saves.dir().file("data"));
    Files* files = &saves.files();
    auto engine = std::make_unique<NullAudioEngine>([files](const std::string& n) { return files->fullPath(n); });
    NullAudioEngine* raw = engine.get();
    Audio::install(std::move(engine));
    return raw;
}

} // namespace bw::test
