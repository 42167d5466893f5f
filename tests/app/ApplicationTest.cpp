/*
 * Drives the application's launch, background and foreground callbacks against a null audio engine
 * and checks what stops and what comes back. The fixture shuts the stage down before each test,
 * because the stage is one shared instance that could carry state over from an earlier one.
 */
#include <gtest/gtest.h>

#include "app/GAME.h"
#include "app/GameApplication.h"
#include "data/GAMESoundManage.h"
#include "data/GAMESoundMapping.h"
#include "platform/Audio.h"
#include "platform/NullAudioEngine.h"
#include "platform/Stage.h"
#include "support/NullAudioWithSounds.h"
#include "support/ScratchSaves.h"

using namespace bw;

namespace {

struct AppFixture : ::testing::Test {
    test::ScratchSaves saves;
    // Borrowed: the fixture reads the engine's state through it and never deletes it.
    NullAudioEngine* engine = nullptr;
    void SetUp() override {
        Stage::instance().shutdown();
        engine = test::installNullAudioWithSounds(saves);
    }
};

} // namespace

TEST_F(AppFixture, BackgroundStopsTheLoopAndForegroundResumesOnlyWhatIsSwitchedOn) {
    GameApplication app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_NE(GAME::getInstance()->m_scheduler, nullptr);
    GAMESoundManage::getInstance()->playMusic(SOUND_MUSIC_MAIN_1, true);
    GAME::getInstance()->pause();  // a paused battle

    app.applicationDidEnterBackground();
    EXPECT_FALSE(Stage::instance().isFrameLoopRunning());
    EXPECT_FALSE(engine->isMusicPlaying());
    EXPECT_TRUE(engine->effectsPaused());
    // A frame asked for by hand must not count while the loop is stopped, so the counter is
    // compared before and after.
    uint64_t frames = Stage::instance().frameCount();
    Stage::instance().frame(1 / 60.f);
    EXPECT_EQ(Stage::instance().frameCount(), frames);

    // Switched off while in the background, so the return to the foreground has to follow the
    // current settings: music comes back, effects do not.
    GAMESoundManage::getInstance()->setSoundOn(false);
    app.applicationWillEnterForeground();
    EXPECT_TRUE(Stage::instance().isFrameLoopRunning());
    EXPECT_TRUE(engine->isMusicPlaying());
    EXPECT_TRUE(engine->effectsPaused());  // sound is off: effects stay paused
    EXPECT_TRUE(GAME::getInstance()->isPaused());  // the battle keeps its own pause state
}
