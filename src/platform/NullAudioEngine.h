// NullAudioEngine: the audio engine with no device. It checks that files exist (and logs
// missing ones exactly like the real engine) and keeps the play/pause/volume state, so the
// game and its tests behave the same; nothing is decoded and nothing finishes on its own, but
// for the oldest one-shot effect when more play than the mixer has channels.
#pragma once

#include "platform/AudioEngine.h"

#include <map>
#include <set>

namespace bw {

class NullAudioEngine final : public AudioEngine {
public:
    // As many effects as the mixer has channels play at once; one more ends the oldest one-shot.
    static constexpr size_t kMaxPlaying = 32;

    explicit NullAudioEngine(Resolver resolver) : AudioEngine(std::move(resolver)) {}

    const char* backendName() const override { return "null"; }
    bool preloadMusic(const std::string& name) override;
    bool playMusic(const std::string& name, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    bool isMusicPlaying() const override { return m_musicLoaded && !m_musicPaused; }
    void setMusicVolume(float volume) override { m_musicVolume = clampVolume(volume); }
    float musicVolume() const override { return m_musicVolume; }

    bool preloadEffect(const std::string& name) override;
    void unloadEffect(const std::string& name) override;
    int playEffect(const std::string& name, bool loop) override;
    void stopEffect(int handle) override;
    void stopAllEffects() override;
    void pauseAllEffects() override { m_effectsPaused = true; }
    void resumeAllEffects() override { m_effectsPaused = false; }
    bool isEffectPlaying(int handle) const override;
    void setEffectsVolume(float volume) override { m_effectsVolume = clampVolume(volume); }
    float effectsVolume() const override { return m_effectsVolume; }

    const std::string& currentMusic() const { return m_music; }
    bool effectsPaused() const { return m_effectsPaused; }

private:
    std::string m_music;
    bool m_musicLoaded = false;
    bool m_musicPaused = false;
    float m_musicVolume = 1;
    float m_effectsVolume = 1;
    bool m_effectsPaused = false;
    std::set<std::string> m_preloaded;
    struct Effect {
        std::string name;
        bool loop = false;
    };
    std::map<int, Effect> m_playing;  // by handle, oldest first
    int m_nextHandle = 1;
};

} // namespace bw
