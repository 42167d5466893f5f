// Audio: the null engine's state machine, and the SDL_mixer engine on the dummy driver
// (real time: a single play of a short track must end by itself).
#include "platform/MixerAudioEngine.h"
#include "platform/NullAudioEngine.h"
#include "support/RenderTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>
#include <vector>

namespace bw {
namespace {

// A mono 16-bit WAV of a sine tone.
void writeTone(const std::filesystem::path& path, float seconds) {
    // The length in samples truncates: 0.2 s gives 4410 samples, and 0.15 s gives 3307 rather than
    // 3307.5.
    const int rate = 22050;
    const int n = int(rate * seconds);
    std::ofstream f(path, std::ios::binary);
    // Both writers copy the value's bytes as they lie in memory, which matches WAV's little-endian
    // fields only on a little-endian host.
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus 2 bytes a sample. For 4410 samples that is 8856.
    f.write("RIFF", 4); u32(36 + n * 2); f.write("WAVE", 4);
    f.write("fmt ", 4); u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    f.write("data", 4); u32(n * 2);
    // The cast goes through int16_t because converting a negative double straight to an unsigned
    // type is undefined.
    for (int i = 0; i < n; ++i) u16(uint16_t(int16_t(8000 * std::sin(i * 0.05))));
}

AudioEngine::Resolver resolverIn(const std::filesystem::path& dir) {
    // The folder is captured by copy, so the resolver stays valid after the caller's path is gone.
    return [dir](const std::string& name) {
        auto p = dir / name;
        return std::filesystem::exists(p) ? p.string() : std::string();
    };
}

// The behaviour both engines share.
void exerciseCommonContract(AudioEngine& audio) {
    // Callers must have put long.wav where the engine's resolver finds it, and no nope.ogg.
    test::LogCapture log;
    EXPECT_FALSE(audio.playMusic("nope.ogg", true));
    EXPECT_TRUE(log.contains("cannot find \"nope.ogg\""));
    EXPECT_EQ(audio.playEffect("nope.ogg"), AudioEngine::kNoEffect);
    EXPECT_FALSE(audio.isMusicPlaying());

    EXPECT_TRUE(audio.preloadMusic("long.wav"));
    // Looping keeps a real-time engine from reaching the end of the track between these checks.
    EXPECT_TRUE(audio.playMusic("long.wav", true));
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.pauseMusic();
    EXPECT_FALSE(audio.isMusicPlaying());
    audio.resumeMusic();
    EXPECT_TRUE(audio.isMusicPlaying());
    audio.stopMusic();
    EXPECT_FALSE(audio.isMusicPlaying());

    // Volumes clamp to 0..1 at both ends. The effects volume is then raised from 0 again before
    // any effect plays.
    audio.setMusicVolume(1.5f);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 1.0f);
    audio.setEffectsVolume(-1);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.0f);
    audio.setEffectsVolume(0.5f);

    EXPECT_TRUE(audio.preloadEffect("long.wav"));
    int a = audio.playEffect("long.wav", true);
    // This one-shot has to outlast every check down to stopAllEffects(), so on an engine that
    // plays in real time the file must be long enough.
    int b = audio.playEffect("long.wav", false);
    EXPECT_NE(a, AudioEngine::kNoEffect);
    EXPECT_NE(b, AudioEngine::kNoEffect);
    EXPECT_NE(a, b);
    EXPECT_TRUE(audio.isEffectPlaying(a));
    audio.stopEffect(a);
    EXPECT_FALSE(audio.isEffectPlaying(a));
    EXPECT_TRUE(audio.isEffectPlaying(b));
    // A paused effect reports as not playing, yet its handle stays good: the same b plays again
    // after the resume.
    audio.pauseAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(b));
    audio.resumeAllEffects();
    EXPECT_TRUE(audio.isEffectPlaying(b));
    audio.stopAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(b));
    audio.stopEffect(a); // stale handle: harmless
    audio.unloadEffect("long.wav");
}

TEST(NullAudioEngine, KeepsTheSameStateAsARealEngine) {
    auto dir = test::scratchDir();
    writeTone(dir / "long.wav", 0.2f);
    NullAudioEngine audio(resolverIn(dir));
    exerciseCommonContract(audio);
}

// Its effects never finish by themselves, so a long headless run must not keep every one it played:
// past the mixer's channel count the oldest one-shot ends, and loops play on.
TEST(NullAudioEngine, KeepsNoMoreEffectsThanTheMixerHasChannels) {
    auto dir = test::scratchDir();
    writeTone(dir / "long.wav", 0.2f);
    NullAudioEngine audio(resolverIn(dir));
    const int loop = audio.playEffect("long.wav", true);
    std::vector<int> shots;
    for (int i = 0; i < 1000; ++i) shots.push_back(audio.playEffect("long.wav", false));
    // The loop is older than every one-shot and still survives, so age alone doesn't decide what
    // is dropped. It holds one place, hence the one-shots' share of kMaxPlaying - 1 below.
    EXPECT_TRUE(audio.isEffectPlaying(loop));
    int playing = 0;
    for (int h : shots) playing += audio.isEffectPlaying(h);
    EXPECT_EQ(playing, int(NullAudioEngine::kMaxPlaying) - 1);
    EXPECT_TRUE(audio.isEffectPlaying(shots.back()));
    EXPECT_FALSE(audio.isEffectPlaying(shots.front()));
}

TEST(MixerAudioEngine, PlaysOnTheDummyDriverAndFallsBackWithoutOne) {
    auto dir = test::scratchDir();
    writeTone(dir / "long.wav", 5.0f);
    writeTone(dir / "short.wav", 0.15f);
    // SDL reads this variable when its audio starts, so it must be set before open().
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    MixerAudioEngine audio(resolverIn(dir));
    std::string error;
    ASSERT_TRUE(audio.open(error)) << error;
    exerciseCommonContract(audio);

    // A stale handle must not stop the sound that later took its channel.
    int first = audio.playEffect("long.wav", true);
    audio.stopAllEffects();
    int second = audio.playEffect("long.wav", true);
    audio.stopEffect(first);
    EXPECT_TRUE(audio.isEffectPlaying(second));
    audio.stopAllEffects();

    ASSERT_TRUE(audio.playMusic("short.wav", false));
    bool ended = false;
    // Waits at least 3 s in all, twenty times the track's length, but leaves as soon as the music
    // stops.
    for (int i = 0; i < 300 && !ended; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ended = !audio.isMusicPlaying();
    }
    EXPECT_TRUE(ended) << "a single play ends after the track's length";
}

TEST(AudioEngine, CreateFallsBackToTheNullEngineWithOneLogLine) {
    // A driver name SDL doesn't know makes opening fail on any machine, with or without a sound
    // card.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    test::LogCapture log;
    auto audio = AudioEngine::create({});
    // Put back before the first ASSERT, which would return from the test and leave the bad driver
    // name to later tests in this process.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(audio);
    EXPECT_STREQ(audio->backendName(), "null");
    int noDevice = 0;
    for (const auto& l : log.lines()) noDevice += l.find("no sound device") != std::string::npos;
    EXPECT_EQ(noDevice, 1);
}

} // namespace
} // namespace bw
