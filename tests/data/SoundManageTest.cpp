/*
 * Drives the sound manager over an audio engine that makes no sound and checks which sounds start,
 * are refused or are remembered. Tests reach the manager through sound(), which creates it when
 * needed, and move time forward only with frames(). The on and off switches are stored in the
 * scratch save folder, so a second manager in the same test can be checked against what the first
 * one left.
 */
#include <gtest/gtest.h>

#include "data/GAMESaveManage.h"
#include "data/GAMESoundManage.h"
#include "data/GAMESoundMapping.h"
#include "platform/Audio.h"
#include "platform/NullAudioEngine.h"
#include "platform/Stage.h"
#include "support/NullAudioWithSounds.h"
#include "support/ScratchSaves.h"

using namespace bw;

namespace {

// The sound manager over the null audio engine, with every sound file present in a scratch data
// folder (the null engine checks that files exist).
struct SoundFixture : ::testing::Test {
    test::ScratchSaves saves;
    NullAudioEngine* engine = nullptr;

    void SetUp() override {
        // The stage is shared by the whole process, so it is shut down first in case an earlier
        // test left it in use.
        Stage::instance().shutdown();
        engine = test::installNullAudioWithSounds(saves);
    }
    void TearDown() override {
        // The manager goes first, while the audio layer and the stage it worked with are still up.
        GAMESoundManage::deleteInstance();
        Audio::shutdown();
        Stage::instance().shutdown();
    }
    GAMESoundManage& sound() { return *GAMESoundManage::getInstance(); }
    // Each step is 1/60 s, so frames(6) moves the clock by 0.1 s.
    void frames(int n) { for (int i = 0; i < n; ++i) Stage::instance().frame(1 / 60.f); }
};

} // namespace

TEST(GAMESoundMapping, FortyNineFilesUnderTheAndroidFolder) {
    EXPECT_EQ(GAMESoundMapping::getSoundPath(0), "sound/android/music_fighting_1.ogg");
    EXPECT_EQ(GAMESoundMapping::getSoundPath(5), "sound/android/effect_btn_pressed.ogg");
    EXPECT_EQ(GAMESoundMapping::getSoundPath(16), "sound/android/effect_e022_dead.ogg");
    EXPECT_EQ(GAMESoundMapping::getSoundPath(29), "sound/android/effect_e028_normal.ogg");
    EXPECT_EQ(GAMESoundMapping::getSoundPath(44), "sound/android/effect_t018_attack.ogg");
    EXPECT_EQ(GAMESoundMapping::getSoundPath(48), "sound/android/effect_win_star.ogg");
    // Valid ids run from 0 to 48; one step outside at either end gives an empty path.
    EXPECT_EQ(GAMESoundMapping::getSoundPath(49), "");
    EXPECT_EQ(GAMESoundMapping::getSoundPath(-1), "");
    EXPECT_EQ(GAMESoundMapping::getSoundId("effect_i002"), 31);
}

TEST_F(SoundFixture, LimiterStartsOneEffectPerFileWithinATenthOfASecond) {
    int started = 0;
    // Each comparison adds 0 or 1, so started counts accepted calls. A refused call returns a
    // negative number.
    for (int i = 0; i < 10; ++i) started += sound().playSound(SOUND_T007_ATTACK) >= 0;
    EXPECT_EQ(started, 1);
    EXPECT_GE(sound().playSound(SOUND_T008_ATTACK), 0);  // another file is not limited
    // Five frames are about 0.083 s, still inside the limit. The refused call that follows must
    // not restart the wait, or the call one frame later would be refused as well.
    frames(5);
    EXPECT_LT(sound().playSound(SOUND_T007_ATTACK), 0);
    frames(1);  // 0.1 s after the first
    EXPECT_GE(sound().playSound(SOUND_T007_ATTACK), 0);
    // With true as the third argument the limiter is passed over, so three starts in the same
    // instant all succeed.
    for (int i = 0; i < 3; ++i) EXPECT_GE(sound().playSound(SOUND_T007_ATTACK, false, true), 0);
    EXPECT_GE(sound().playSound("effect_e014_dead"), 0);
    EXPECT_LT(sound().playSound("effect_e014_dead"), 0);
    EXPECT_LT(sound().playSound("no_such_sound"), 0);
}

TEST_F(SoundFixture, SwitchesPersistAndMusicRemembersTheLastTrackAskedFor) {
    sound().playMusic(SOUND_MUSIC_MAIN_1, true);
    EXPECT_TRUE(sound().isCurrBackgroundMusicPlaying(SOUND_MUSIC_MAIN_1));
    sound().setMusicOn(false);
    EXPECT_FALSE(sound().isBackgroundMusicPlaying());
    // Asked for while music is off: nothing plays, but the track replaces the one remembered.
    // Switching music on then starts this track and not the main one.
    sound().playMusic(SOUND_MUSIC_FIGHTING_2, true);
    EXPECT_FALSE(sound().isBackgroundMusicPlaying());
    sound().setMusicOn(true);
    EXPECT_TRUE(sound().isCurrBackgroundMusicPlaying(SOUND_MUSIC_FIGHTING_2));
    EXPECT_EQ(engine->currentMusic(), GAMESoundMapping::getSoundPath(SOUND_MUSIC_FIGHTING_2));

    sound().setSoundOn(false);
    // The argument that passes the limiter does not pass the switch.
    EXPECT_EQ(sound().playSound(SOUND_BTN_PRESSED, false, true), -1);
    sound().setMusicOn(false);
    GAMESoundManage::deleteInstance();
    EXPECT_FALSE(sound().isSoundOn());  // a new manager reads the stored switches
    EXPECT_FALSE(sound().isMusicOn());
}

TEST_F(SoundFixture, PauseAndResumeEventsReachOnlyTheEffects) {
    // Also makes sure the manager exists before the events are sent.
    sound().playMusic(SOUND_MUSIC_MAIN_1, true);
    Stage::instance().eventDispatcher().dispatchCustomEvent("gamePause");
    EXPECT_TRUE(engine->effectsPaused());
    EXPECT_TRUE(sound().isBackgroundMusicPlaying());
    Stage::instance().eventDispatcher().dispatchCustomEvent("gameResume");
    EXPECT_FALSE(engine->effectsPaused());
}
