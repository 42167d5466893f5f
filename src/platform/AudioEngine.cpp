/*
 * Picks the sound backend, turns names into paths, and implements the null engine, which plays
 * nothing but tracks what would be playing. Its preload and play calls resolve the name first, so
 * a missing file is logged and refused even without a device.
 */
#include "platform/AudioEngine.h"

#include "platform/Log.h"
#include "platform/MixerAudioEngine.h"
#include "platform/NullAudioEngine.h"

#include <filesystem>

namespace bw {

std::unique_ptr<AudioEngine> AudioEngine::create(Resolver resolver) {
    // The resolver is not moved here, because the null engine below needs it if open() fails.
    auto mixer = std::make_unique<MixerAudioEngine>(resolver);
    std::string error;
    if (mixer->open(error)) return mixer;
    BW_LOG_WARN("audio: no sound device (%s); continuing without sound", error.c_str());
    return std::make_unique<NullAudioEngine>(std::move(resolver));
}

std::string AudioEngine::resolveOrLog(const std::string& name) const {
    std::string path;
    if (m_resolver) {
        path = m_resolver(name);
    } else {
        // With an error code passed in, a failed file check counts as not found instead of
        // throwing.
        std::error_code ec;
        if (!name.empty() && std::filesystem::is_regular_file(name, ec)) path = name;
    }
    if (path.empty()) BW_LOG_ERROR("audio: cannot find \"%s\"", name.c_str());
    return path;
}

// --- null engine ---------------------------------------------------------------------------

bool NullAudioEngine::preloadMusic(const std::string& name) { return !resolveOrLog(name).empty(); }

// A name that cannot be found leaves the current track and its paused state as they were.
bool NullAudioEngine::playMusic(const std::string& name, bool) {
    if (resolveOrLog(name).empty()) return false;
    m_music = name;
    m_musicLoaded = true;
    m_musicPaused = false;
    return true;
}

void NullAudioEngine::pauseMusic() {
    if (m_musicLoaded) m_musicPaused = true;
}

void NullAudioEngine::resumeMusic() { m_musicPaused = false; }

void NullAudioEngine::stopMusic() {
    m_musicLoaded = false;
    m_musicPaused = false;
    m_music.clear();
}

bool NullAudioEngine::preloadEffect(const std::string& name) {
    if (resolveOrLog(name).empty()) return false;
    m_preloaded.insert(name);
    return true;
}

// Also drops every instance of this effect still listed as playing, so their handles stop
// reporting true.
void NullAudioEngine::unloadEffect(const std::string& name) {
    m_preloaded.erase(name);
    std::erase_if(m_playing, [&](const auto& entry) { return entry.second == name; });
}

// The loop flag is ignored: the entry has no length and stays listed until it is stopped or
// unloaded.
int NullAudioEngine::playEffect(const std::string& name, bool) {
    if (resolveOrLog(name).empty()) return kNoEffect;
    int handle = m_nextHandle++;
    if (m_nextHandle <= 0) m_nextHandle = 1;
    m_playing[handle] = name;
    return handle;
}

void NullAudioEngine::stopEffect(int handle) { m_playing.erase(handle); }
void NullAudioEngine::stopAllEffects() { m_playing.clear(); }
// While effects are paused every handle reports false, though its entry is kept.
bool NullAudioEngine::isEffectPlaying(int handle) const { return !m_effectsPaused && m_playing.count(handle); }

} // namespace bw
