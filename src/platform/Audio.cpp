/*
 * Keeps one engine in a function-local slot, which is filled with a null engine on first use,
 * replaced by install() and emptied by shutdown().
 */
#include "platform/Audio.h"

#include "platform/Files.h"
#include "platform/NullAudioEngine.h"

namespace bw {

namespace {

std::string resolveThroughFiles(const std::string& name) { return Files::current().fullPath(name); }

std::unique_ptr<AudioEngine>& slot() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}

} // namespace

// The reference lasts only until the next install() or shutdown().
AudioEngine& Audio::engine() {
    auto& e = slot();
    if (!e) e = std::make_unique<NullAudioEngine>(resolveThroughFiles);
    return *e;
}

void Audio::install(std::unique_ptr<AudioEngine> engine) { slot() = std::move(engine); }

void Audio::shutdown() {
    auto& e = slot();
    if (e) {
        e->stopAllEffects();
        e->stopMusic();
    }
    e.reset();
}

} // namespace bw
