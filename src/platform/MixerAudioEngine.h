// MixerAudioEngine: the audio engine on SDL2_mixer (OGG music and effects). open() fails
// without a sound device; AudioEngine::create() then uses the null engine. With
// SDL_AUDIODRIVER=dummy it plays in real time: a single play of music ends after its length.
#pragma once

#include "platform/AudioEngine.h"

#include <array>
#include <map>

struct _Mix_Music;
struct Mix_Chunk;

namespace bw {

class MixerAudioEngine final : public AudioEngine {
public:
    static constexpr int kChannels = 32;

    explicit MixerAudioEngine(Resolver resolver) : AudioEngine(std::move(resolver)) {}
    ~MixerAudioEngine() override;

    // Opens the device; false (with the reason in error) when there is none.
    bool open(std::string& error);

    const char* backendName() const override { return "sdl_mixer"; }
    bool preloadMusic(const std::string& name) override;
    bool playMusic(const std::string& name, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    float musicVolume() const override { return m_musicVolume; }

    bool preloadEffect(const std::string& name) override;
    void unloadEffect(const std::string& name) override;
    int playEffect(const std::string& name, bool loop) override;
    void stopEffect(int handle) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    bool isEffectPlaying(int handle) const override;
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return m_effectsVolume; }

private:
    _Mix_Music* music(const std::string& path);
    Mix_Chunk* chunk(const std::string& path);
    int channelOf(int handle) const;
    void close();

    bool m_open = false;
    std::map<std::string, _Mix_Music*> m_music;
    std::map<std::string, Mix_Chunk*> m_chunks;
    std::array<unsigned, kChannels> m_generation{};
    float m_musicVolume = 1;
    float m_effectsVolume = 1;
};

} // namespace bw
