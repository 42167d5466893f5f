// The settings popup in the real game: the music and sound switches show their state pictures,
// drive the sound manager and survive a restart of the game; the volume sliders set and keep the
// volumes; the display buttons switch full screen and step through the window sizes.
#include <gtest/gtest.h>

#include "data/GAMELanguage.h"
#include "data/GAMESaveManage.h"
#include "data/GAMESoundManage.h"
#include "data/GAMESoundMapping.h"
#include "host/DesktopHost.h"
#include "platform/HeadlessDisplay.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"
#include "screens/GAMELayerMainMenuSetting.h"
#include "screens/GAMELayerKeyList.h"
#include "screens/HeadlessGame.h"

using namespace bw;

namespace {

struct SettingsFixture : ::testing::Test {
    HeadlessDisplay display;
    test::ScratchSaves saves;
    DesktopHost host;  // outlives the game, which talks to it until it has shut down
    test::HeadlessGame game{saves};
    void SetUp() override {
        DisplayControl::setCurrent(&display);
        game.boot(host);
    }
    void TearDown() override { DisplayControl::setCurrent(nullptr); }

    // Presses the slider at `percent` of its width, drags to `to` and lets go there.
    void dragSlider(UiSlider* slider, int from, int to) {
        auto at = [slider](int percent) {
            const Size s = slider->contentSize();
            return slider->convertToWorldSpace({s.width * static_cast<float>(percent) / 100.0f, s.height / 2});
        };
        Stage::instance().postTouches(TouchPhase::Began, {{0, at(from)}});
        game.frames(1);
        Stage::instance().postTouches(TouchPhase::Moved, {{0, at((from + to) / 2)}});
        game.frames(1);
        Stage::instance().postTouches(TouchPhase::Ended, {{0, at(to)}});
        game.frames(1);
    }
    std::string textOf(Node* popup, const char* name) {
        auto* t = dynamic_cast<UiText*>(GAMEUtility::seekNodeByName(popup, name));
        return t ? t->string() : "(none)";
    }

    // Taps the menu's settings button and lets 0.7 s of game time pass before looking at the top
    // popup. A wrong or missing popup gives null and a recorded failure. ASSERT can't be used in a
    // function that returns a value, so each caller asserts on the result itself.
    GAMELayerPopup* openSettings() {
        game.tap(game.screen(), "btn_setting");
        game.seconds(0.7f);
        auto* popup = dynamic_cast<GAMELayerMainMenuSetting*>(GAMELayerPopup::topLayerPopup());
        EXPECT_NE(popup, nullptr);
        return popup;
    }
    // Gives null both when no node has this name and when the node found is not a UiButton.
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
    // True is handed in with the request, so a false answer has to come from what the tap stored.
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
    // Taken before the tap as a baseline: the same call gives 0 or more now and -1 once the switch
    // is off, so the switch alone explains the change.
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
    // The popup leaves the stack only after its closing time, so the check for an empty stack has
    // to wait.
    game.seconds(0.4f);
    EXPECT_TRUE(GAMELayerPopup::stack().empty());

    game.restart(host);
    EXPECT_FALSE(game.audio().isMusicPlaying());  // the menu asked for its music, but music is off
    EXPECT_FALSE(GAMESoundManage::getInstance()->isSoundOn());
    // The popup from before the restart belongs to the old run, so it is opened and looked up
    // afresh.
    popup = openSettings();
    ASSERT_NE(popup, nullptr);
    // Nothing has been tapped in this popup yet, so the closed pictures can come only from the
    // saved choices.
    EXPECT_EQ(button(popup, "btn_music")->normalImage(), "images/tankuang_bnt_yinyue_close.png");
    EXPECT_EQ(button(popup, "btn_sound")->normalImage(), "images/tankuang_bnt_shengyin_close.png");

    game.tap(popup, "btn_music");  // on again: the menu's own track starts
    EXPECT_EQ(game.audio().currentMusic(), GAMESoundMapping::getSoundPath(SOUND_MUSIC_MAIN_1));
    EXPECT_TRUE(game.audio().isMusicPlaying());
}

TEST_F(SettingsFixture, VolumeSlidersSetTheEngineAndAreKeptAcrossARestart) {
    GAMELayerPopup* popup = openSettings();
    ASSERT_NE(popup, nullptr);
    auto* music = dynamic_cast<UiSlider*>(GAMEUtility::seekNodeByName(popup, "slider_music"));
    auto* effects = dynamic_cast<UiSlider*>(GAMEUtility::seekNodeByName(popup, "slider_sound"));
    ASSERT_TRUE(music && effects);
    EXPECT_EQ(music->value(), 100);
    EXPECT_EQ(textOf(popup, "slider_music_value"), "100");

    dragSlider(music, 90, 40);
    dragSlider(effects, 10, 25);
    EXPECT_EQ(music->value(), 40);
    EXPECT_EQ(textOf(popup, "slider_music_value"), "40");
    EXPECT_FLOAT_EQ(game.audio().musicVolume(), 0.40f);
    EXPECT_FLOAT_EQ(game.audio().effectsVolume(), 0.25f);
    EXPECT_EQ(GAMESaveManage::getInstance()->getSaveValue(SAVE_ID_MUSIC_VOLUME, Variant(100), true).asInt(), 40);

    // The switch mutes without losing the level; a volume of 0 with the switch on stays on.
    game.tap(popup, "btn_music");
    EXPECT_FALSE(GAMESoundManage::getInstance()->isMusicOn());
    EXPECT_EQ(GAMESoundManage::getInstance()->musicVolume(), 40);
    game.tap(popup, "btn_music");
    game.tap(popup, "btn_close");
    game.seconds(0.4f);

    game.restart(host);
    EXPECT_FLOAT_EQ(game.audio().musicVolume(), 0.40f);
    EXPECT_FLOAT_EQ(game.audio().effectsVolume(), 0.25f);
    popup = openSettings();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(dynamic_cast<UiSlider*>(GAMEUtility::seekNodeByName(popup, "slider_sound"))->value(), 25);
    EXPECT_EQ(textOf(popup, "slider_sound_value"), "25");
}

TEST_F(SettingsFixture, DisplayButtonsSwitchFullScreenAndStepThroughTheWindowSizes) {
    GAMELayerPopup* popup = openSettings();
    ASSERT_NE(popup, nullptr);
    UiButton* full = button(popup, "btn_fullscreen");
    UiButton* size = button(popup, "btn_window_size");
    ASSERT_TRUE(full && size);
    EXPECT_EQ(full->titleText(), "Full screen: Off");
    EXPECT_EQ(size->titleText(), "Window 1120 × 720");

    game.tap(popup, "btn_fullscreen");
    EXPECT_TRUE(display.isFullscreen());
    EXPECT_EQ(full->titleText(), "Full screen: On");
    // From full screen the size button brings the window back at the size it names.
    game.tap(popup, "btn_window_size");
    EXPECT_FALSE(display.isFullscreen());
    EXPECT_EQ(display.windowedSize(), (WindowPreset{1120, 720}));
    EXPECT_EQ(full->titleText(), "Full screen: Off");

    std::vector<WindowPreset> seen;
    for (int i = 0; i < 6; ++i) {
        game.tap(popup, "btn_window_size");
        seen.push_back(display.windowedSize());
    }
    // Up to the largest that fits the screen (1920 × 1080 here), then round to the smallest.
    EXPECT_EQ(seen, (std::vector<WindowPreset>{{1280, 720}, {1600, 900}, {1920, 1080}, {1024, 768}, {1120, 720},
                                                {1280, 720}}));
    EXPECT_EQ(size->titleText(), "Window 1280 × 720");

    // Full screen by F11 (past the popup): the title follows on the next frame.
    display.setFullscreen(true);
    game.frames(1);
    EXPECT_EQ(full->titleText(), "Full screen: On");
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

namespace {
bool showsText(Node* node, const std::string& text) {
    if (auto* t = dynamic_cast<UiText*>(node); t && t->string() == text) return true;
    for (const auto& c : node->children())
        if (showsText(c.get(), text)) return true;
    return false;
}
} // namespace

TEST_F(SettingsFixture, LanguageButtonStepsThroughTheLanguagesAndTheNextScreenSpeaksTheChoice) {
    GAMELayerPopup* popup = openSettings();
    ASSERT_NE(popup, nullptr);
    UiButton* language = button(popup, "btn_language");
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->titleText(), "Automatic");
    // Every language in turn, then back to following the desktop.
    for (const auto& info : GAMELanguage::all()) {
        game.tap(popup, "btn_language");
        EXPECT_EQ(language->titleText(), info.nativeName);
        EXPECT_EQ(GAMELanguage::current(), info.code);
    }
    game.tap(popup, "btn_language");
    EXPECT_EQ(GAMELanguage::storedChoice(), "");
    EXPECT_EQ(GAMELanguage::current(), "en");  // the test presets' locale is C

    game.tap(popup, "btn_language");
    game.tap(popup, "btn_language");
    EXPECT_EQ(language->titleText(), "简体中文");
    EXPECT_EQ(GAMESaveManage::getInstance()->getSaveValue(SAVE_ID_LANGUAGE, Variant(""), true).asString(), "zh");
    EXPECT_EQ(textOf(popup, "title"), "Settings") << "the open popup stays as it is";
    game.tap(popup, "btn_close");
    game.seconds(0.7f);
    game.tap(game.screen(), "btn_play");
    game.seconds(1.0f);
    EXPECT_TRUE(showsText(game.screen(), "商店")) << "the level select after the choice is in Chinese";
}
