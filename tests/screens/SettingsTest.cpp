// The settings popup in the real game: the music and sound switches show their state pictures,
// drive the sound manager and survive a restart of the game.
#include <gtest/gtest.h>

#include "data/GAMESaveManage.h"
#include "data/GAMESoundManage.h"
#include "data/GAMESoundMapping.h"
#include "host/DesktopHost.h"
#include "platform/ui/UiButton.h"
#include "screens/GAMELayerMainMenuSetting.h"
#include "screens/GAMELayerKeyList.h"
#include "screens/HeadlessGame.h"

using namespace bw;

namespace {

struct SettingsFixture : ::testing::Test {
    test::ScratchSaves saves;
    DesktopHost host;  // outlives the game, which talks to it until it has shut down
    test::HeadlessGame game{saves};
    void SetUp() override { game.boot(host); }

    GAMELayerPopup* openSettings() {
        game.tap(game.screen(), "btn_setting");
        game.seconds(0.7f);
        auto* popup = dynamic_cast<GAMELayerMainMenuSetting*>(GAMELayerPopup::topLayerPopup());
        EXPECT_NE(popup, nullptr);
        return popup;
    }
    UiButton* button(Node* popup, const char* name) {
        return dynamic_cast<UiButton*>(GAMEUtility::seekNodeByName(popup, name));
    }
};

} // namespace

TEST_F(SettingsFixture, MusicSwitchShowsItsStateAndStopsAndRestartsTheMenuMusic) {
    GAMELayerPopup* popup = openSettings();
    ASSERT_NE(popup, nullptr);
    UiButton* music = button(popup, "btn_music");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->normalImage(), "images/tankuang_bnt_yinyue.png");

    game.tap(popup, "btn_music");
    EXPECT_EQ(music->normalImage(), "images/tankuang_bnt_yinyue_close.png");
    EXPECT_FALSE(GAMESoundManage::getInstance()->isMusicOn());
    EXPECT_FALSE(game.audio().isMusicPlaying());
    EXPECT_FALSE(GAMESaveManage::getInstance()->getSaveValue(SAVE_ID_MUSIC_ON, Variant(true), true).asBool());

    game.tap(popup, "btn_music");
    EXPECT_EQ(music->normalImage(), "images/tankuang_bnt_yinyue.png");
    EXPECT_TRUE(GAMESoundManage::getInstance()->isMusicOn());
    EXPECT_TRUE(game.audio().isMusicPlaying());
    EXPECT_EQ(game.audio().currentMusic(), GAMESoundMapping::getSoundPath(SOUND_MUSIC_MAIN_1));
}

TEST_F(SettingsFixture, SoundSwitchSilencesTheButtonSound) {
    GAMELayerPopup* popup = openSettings();
    ASSERT_NE(popup, nullptr);
    UiButton* sound = button(popup, "btn_sound");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->normalImage(), "images/tankuang_bnt_shengyin.png");
    EXPECT_GE(GAMESoundManage::getInstance()->playSound(SOUND_BTN_PRESSED, false, true), 0);

    game.tap(popup, "btn_sound");
    EXPECT_EQ(sound->normalImage(), "images/tankuang_bnt_shengyin_close.png");
    EXPECT_FALSE(GAMESoundManage::getInstance()->isSoundOn());
    EXPECT_EQ(GAMESoundManage::getInstance()->playSound(SOUND_BTN_PRESSED, false, true), -1);
    EXPECT_TRUE(GAMESoundManage::getInstance()->isMusicOn());  // the other switch is untouched
}

TEST_F(SettingsFixture, BothChoicesSurviveARestart) {
    GAMELayerPopup* popup = openSettings();
    ASSERT_NE(popup, nullptr);
    game.tap(popup, "btn_music");
    game.tap(popup, "btn_sound");
    game.tap(popup, "btn_close");
    game.seconds(0.4f);
    EXPECT_TRUE(GAMELayerPopup::stack().empty());

    game.restart(host);
    EXPECT_FALSE(game.audio().isMusicPlaying());  // the menu asked for its music, but music is off
    EXPECT_FALSE(GAMESoundManage::getInstance()->isSoundOn());
    popup = openSettings();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(button(popup, "btn_music")->normalImage(), "images/tankuang_bnt_yinyue_close.png");
    EXPECT_EQ(button(popup, "btn_sound")->normalImage(), "images/tankuang_bnt_shengyin_close.png");

    game.tap(popup, "btn_music");  // on again: the menu's own track starts
    EXPECT_EQ(game.audio().currentMusic(), GAMESoundMapping::getSoundPath(SOUND_MUSIC_MAIN_1));
    EXPECT_TRUE(game.audio().isMusicPlaying());
}

// The list of keys: from the settings' Keys button, over the settings, closed by a click
// anywhere and by the back key, leaving the settings where they were.
TEST_F(SettingsFixture, TheKeysButtonOpensTheKeyListWhichAClickOrTheBackKeyCloses) {
    GAMELayerPopup* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    for (int way = 0; way < 2; ++way) {
        game.tap(settings, "btn_keys");
        game.seconds(1.2f);  // the settings drop out, then the list drops in
        auto* list = dynamic_cast<GAMELayerKeyList*>(GAMELayerPopup::topLayerPopup());
        ASSERT_NE(list, nullptr) << way;
        EXPECT_NE(GAMELayerKeyList::listText().find("Change the speed\tF, Tab"), std::string::npos);
        if (way == 0) {
            Stage::instance().postTouches(TouchPhase::Began, {{0, {40, 40}}});
            Stage::instance().postTouches(TouchPhase::Ended, {{0, {40, 40}}});
        } else {
            Stage::instance().postKey(InputAction::Back, true);
            Stage::instance().postKey(InputAction::Back, false);
        }
        game.seconds(1.2f);
        EXPECT_EQ(GAMELayerPopup::topLayerPopup(), settings) << way;
    }
}
