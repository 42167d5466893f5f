/*
 * Turns sound names into SDL_mixer objects and plays them: music on the mixer's one music stream,
 * effects on kChannels channels. A name is resolved to a path, openForMixer opens the file, and
 * the loaded object stays in m_music or m_chunks until close(), or until unloadEffect for an
 * effect. m_open guards playback, so before open() succeeds a request does nothing or reports
 * failure, while a volume is still remembered for the next play. Effects are addressed by handles
 * that channelOf checks before a channel is touched.
 */
#include "platform/MixerAudioEngine.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/NullAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace bw {

namespace {
// Maps a volume of 0 to 1 onto the mixer's 0 to 128, rounded to the nearest step: 0.5 gives 64.
int mixVolume(float v) { return int(std::lround(v * MIX_MAX_VOLUME)); }

// The sound file as a stream the mixer owns, or null (logged) when it is no regular file: the
// mixer's own open would wait forever on a FIFO.
SDL_RWops* openForMixer(const std::string& path, const std::string& name) {
    std::string why;
    const int fd = Files::openRegularFile(path, &why);
    if (fd < 0) {
        // Mix_GetError reads the same error text that SDL_SetError writes, so this reason is what
        // music() and chunk() print when they log the failure.
        SDL_SetError("%s", why.c_str());
        return nullptr;
    }
    FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        SDL_SetError("cannot read %s", name.c_str());
        return nullptr;
    }
    // SDL_TRUE hands the FILE over: closing the stream also closes it and its descriptor. When no
    // stream comes back the FILE is still ours, hence the fclose.
    SDL_RWops* rw = SDL_RWFromFP(file, SDL_TRUE);
    if (!rw) std::fclose(file);
    return rw;
}
} // namespace

MixerAudioEngine::~MixerAudioEngine() { close(); }

bool MixerAudioEngine::open(std::string& error) {
    if (m_open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // The message is copied before the shutdown calls, which could replace it. With m_open
        // still false, close() would skip this undoing, so it has to happen here.
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The count must match m_generation, which playEffect and channelOf index by channel number.
    Mix_AllocateChannels(kChannels);
    m_open = true;
    BW_LOG_INFO("audio: SDL_mixer on the \"%s\" audio driver", SDL_GetCurrentAudioDriver());
    return true;
}

void MixerAudioEngine::close() {
    if (!m_open) return;
    // Sounds are halted and freed while the device is still open. The maps are emptied so a later
    // open() cannot hand out freed pointers.
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [path, m] : m_music) Mix_FreeMusic(m);
    for (auto& [path, c] : m_chunks) Mix_FreeChunk(c);
    m_music.clear();
    m_chunks.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_open = false;
}

// The cache key is the resolved path, so two names for one file share one object. A failure is not
// stored, and the next call tries the file again. The 1 given to Mix_LoadMUS_RW makes the mixer
// close the stream, also when loading fails.
Mix_Music* MixerAudioEngine::music(const std::string& name) {
    std::string path = resolveOrLog(name);
    if (path.empty()) return nullptr;
    if (auto it = m_music.find(path); it != m_music.end()) return it->second;
    Mix_Music* m = nullptr;
    if (SDL_RWops* rw = openForMixer(path, name)) m = Mix_LoadMUS_RW(rw, 1);
    if (!m) {
        BW_LOG_ERROR("audio: cannot load music \"%s\": %s", name.c_str(), Mix_GetError());
        return nullptr;
    }
    m_music[path] = m;
    return m;
}

Mix_Chunk* MixerAudioEngine::chunk(const std::string& name) {
    std::string path = resolveOrLog(name);
    if (path.empty()) return nullptr;
    if (auto it = m_chunks.find(path); it != m_chunks.end()) return it->second;
    Mix_Chunk* c = nullptr;
    if (SDL_RWops* rw = openForMixer(path, name)) c = Mix_LoadWAV_RW(rw, 1);
    if (!c) {
        BW_LOG_ERROR("audio: cannot load effect \"%s\": %s", name.c_str(), Mix_GetError());
        return nullptr;
    }
    m_chunks[path] = c;
    return c;
}

bool MixerAudioEngine::preloadMusic(const std::string& name) { return m_open && music(name) != nullptr; }

bool MixerAudioEngine::playMusic(const std::string& name, bool loop) {
    if (!m_open) return false;
    Mix_Music* m = music(name);
    if (!m) return false;
    // Loop counts differ between the two calls: here 1 means a single play, while Mix_PlayChannel
    // in playEffect takes 0 for that. In both, -1 repeats without end.
    if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) {
        BW_LOG_ERROR("audio: cannot play music \"%s\": %s", name.c_str(), Mix_GetError());
        return false;
    }
    Mix_VolumeMusic(mixVolume(m_musicVolume));
    return true;
}

void MixerAudioEngine::pauseMusic() {
    if (m_open) Mix_PauseMusic();
}
void MixerAudioEngine::resumeMusic() {
    if (m_open) Mix_ResumeMusic();
}
void MixerAudioEngine::stopMusic() {
    if (m_open) Mix_HaltMusic();
}
// The mixer counts paused music as playing, so the pause has to be asked for separately.
bool MixerAudioEngine::isMusicPlaying() const { return m_open && Mix_PlayingMusic() && !Mix_PausedMusic(); }

void MixerAudioEngine::setMusicVolume(float volume) {
    m_musicVolume = clampVolume(volume);
    if (m_open) Mix_VolumeMusic(mixVolume(m_musicVolume));
}

bool MixerAudioEngine::preloadEffect(const std::string& name) { return m_open && chunk(name) != nullptr; }

void MixerAudioEngine::unloadEffect(const std::string& name) {
    std::string path = resolveOrLog(name);
    auto it = m_chunks.find(path);
    if (it == m_chunks.end()) return;
    // The chunk's memory is about to go, so each channel that last held it is halted first.
    for (int ch = 0; ch < kChannels; ++ch)
        if (Mix_GetChunk(ch) == it->second) Mix_HaltChannel(ch);
    Mix_FreeChunk(it->second);
    m_chunks.erase(it);
}

// A handle packs the channel and that channel's generation, so a stale handle never stops a
// sound that later reused the channel.
int MixerAudioEngine::playEffect(const std::string& name, bool loop) {
    if (!m_open) return kNoEffect;
    Mix_Chunk* c = chunk(name);
    if (!c) return kNoEffect;
    // The -1 asks for any free channel. With all 32 busy the new sound is dropped and the playing
    // ones go on.
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) {
        BW_LOG_WARN("audio: no free channel for \"%s\"", name.c_str());
        return kNoEffect;
    }
    Mix_Volume(ch, mixVolume(m_effectsVolume));
    // The first play on channel 5 has generation 1 and gives 1 * 32 + 5 + 1 = 38. Twenty bits of
    // generation keep the largest handle at 33554432, well inside an int, and the final 1 keeps
    // every handle above zero.
    unsigned gen = (++m_generation[ch]) & 0xFFFFF;
    return int(gen * kChannels + unsigned(ch)) + 1;
}

// Reverses playEffect's packing: 38 becomes 37, so channel 37 % 32 = 5 and generation 37 / 32 = 1.
// A finished sound still maps to its channel until the next play there, which is why
// isEffectPlaying also asks the mixer.
int MixerAudioEngine::channelOf(int handle) const {
    if (handle <= 0) return -1;
    unsigned h = unsigned(handle - 1);
    int ch = int(h % kChannels);
    if ((m_generation[ch] & 0xFFFFF) != h / kChannels) return -1;
    return ch;
}

void MixerAudioEngine::stopEffect(int handle) {
    int ch = channelOf(handle);
    if (m_open && ch >= 0) Mix_HaltChannel(ch);
}
void MixerAudioEngine::stopAllEffects() {
    if (m_open) Mix_HaltChannel(-1);
}
void MixerAudioEngine::pauseAllEffects() {
    if (m_open) Mix_Pause(-1);
}
void MixerAudioEngine::resumeAllEffects() {
    if (m_open) Mix_Resume(-1);
}
bool MixerAudioEngine::isEffectPlaying(int handle) const {
    int ch = channelOf(handle);
    return m_open && ch >= 0 && Mix_Playing(ch) && !Mix_Paused(ch);
}

void MixerAudioEngine::setEffectsVolume(float volume) {
    m_effectsVolume = clampVolume(volume);
    if (m_open) Mix_Volume(-1, mixVolume(m_effectsVolume));
}

// Here rather than with the engine base, so a program that installs only the null engine
// (the simulator, the tests) does not link SDL2_mixer and the codecs it loads.
std::unique_ptr<AudioEngine> AudioEngine::create(Resolver resolver) {
    // The resolver is copied here because the null engine still needs it if the device does not
    // open.
    auto mixer = std::make_unique<MixerAudioEngine>(resolver);
    std::string error;
    if (mixer->open(error)) return mixer;
    BW_LOG_WARN("audio: no sound device (%s); continuing without sound", error.c_str());
    return std::make_unique<NullAudioEngine>(std::move(resolver));
}

} // namespace bw
