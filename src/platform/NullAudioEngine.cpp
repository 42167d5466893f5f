/*
 * Holds music and effects as plain state: loading or playing first resolves the name, and a name
 * that fails to resolve changes nothing. Playing effects sit in a map under rising handles, so the
 * first one-shot found there is the oldest. Pausing effects is one flag over the whole map.
 */
#include "platform/NullAudioEngine.h"

#include <algorithm>

namespace bw {

bool NullAudioEngine::preloadMusic(const std::string& name) { return !resolveOrLog(name).empty(); }

bool NullAudioEngine::playMusic(const std::string& name, bool) {
    // Returning here leaves the earlier track and its pause state as they were.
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

void NullAudioEngine::unloadEffect(const std::string& name) {
    m_preloaded.erase(name);
    // Unloading also ends each playing instance of the name, looped ones included.
    std::erase_if(m_playing, [&](const auto& entry) { return entry.second.name == name; });
}

int NullAudioEngine::playEffect(const std::string& name, bool loop) {
    if (resolveOrLog(name).empty()) return kNoEffect;
    int handle = m_nextHandle++;
    if (m_nextHandle <= 0) m_nextHandle = 1;
    m_playing[handle] = {name, loop};
    // Nothing finishes by itself here: without this a long headless run would keep every effect
    // it ever played. A one-shot would have finished long before 32 newer ones started.
    if (m_playing.size() > kMaxPlaying) {
        // Loops are passed over, so with 32 loops playing a new one-shot is itself erased and its
        // returned handle has already ended.
        auto oldest = std::find_if(m_playing.begin(), m_playing.end(), [](const auto& e) { return !e.second.loop; });
        if (oldest != m_playing.end()) m_playing.erase(oldest);
    }
    return handle;
}

void NullAudioEngine::stopEffect(int handle) { m_playing.erase(handle); }
void NullAudioEngine::stopAllEffects() { m_playing.clear(); }
// Paused effects report false but keep their entries, so they report true again after resuming.
bool NullAudioEngine::isEffectPlaying(int handle) const { return !m_effectsPaused && m_playing.count(handle); }

} // namespace bw
