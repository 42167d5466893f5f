// AudioEngine: background music and sound effects behind one interface. Backends:
// MixerAudioEngine (SDL2_mixer) and NullAudioEngine (no device; keeps the same state). Names
// resolve to files through a resolver (bw::Files in the game). A missing file logs a line and
// starts nothing. create() falls back to the null engine, with one log line, without a device.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace bw {

class AudioEngine {
public:
    using Resolver = std::function<std::string(const std::string& name)>;
    static constexpr int kNoEffect = 0; // handle meaning "nothing started"

    // The SDL2_mixer engine when a sound device opens, otherwise the null engine.
    static std::unique_ptr<AudioEngine> create(Resolver resolver);

    virtual ~AudioEngine() = default;
    virtual const char* backendName() const = 0;

    // Music: one track at a time.
    virtual bool preloadMusic(const std::string& name) = 0;
    virtual bool playMusic(const std::string& name, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    virtual bool isMusicPlaying() const = 0; // false while paused or after a single play ends
    virtual void setMusicVolume(float volume) = 0; // 0..1, clamped
    virtual float musicVolume() const = 0;

    // Effects: many at once; handles identify one playing instance.
    virtual bool preloadEffect(const std::string& name) = 0;
    virtual void unloadEffect(const std::string& name) = 0;
    virtual int playEffect(const std::string& name, bool loop = false) = 0;
    virtual void stopEffect(int handle) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual bool isEffectPlaying(int handle) const = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float effectsVolume() const = 0;

protected:
    explicit AudioEngine(Resolver resolver) : m_resolver(std::move(resolver)) {}
    // Full path, or "" after logging "audio: cannot find ..." when the name has no file.
    std::string resolveOrLog(const std::string& name) const;
    static float clampVolume(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

private:
    Resolver m_resolver;
};

} // namespace bw
