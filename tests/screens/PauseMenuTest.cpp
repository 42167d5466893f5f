// The pause menu and the end of a battle in the real game, headless, on a real battle: the
// settings button and the back key open the menu over the paused battle; resume, restart in
// place, close, save and leave; its adverts wait for the panel; and the battle's end shows the
// victory or defeat layer over the battle, which leads to the result screen.
#include <gtest/gtest.h>

#include "app/GAME.h"
#include "app/GAMESceneManager.h"
#include "battle/world/GAMEBattleSetup.h"
#include "battle/world/GAMERoundManage.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataTurret.h"
#include "data/GAMESoundManage.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"
#include "screens/GAMELayerMainMenu.h"
#include "screens/GAMELayerPlay.h"
#include "screens/GAMELayerPlayDefeat.h"
#include "screens/GAMELayerPlayResult.h"
#include "screens/GAMELayerPlaySetting.h"
#include "screens/GAMELayerPlayVictory.h"
#include "screens/HeadlessGame.h"
#include "support/RecordingHost.h"

using namespace bw;

namespace {

struct PauseMenuFixture : ::testing::Test {
    test::ScratchSaves saves;
    test::RecordingHost host;  // outlives the game, which talks to it until it has shut down
    test::HeadlessGame game{saves};
    const std::string activity = HostBridge::kActivityClass;

    void SetUp() override {
        host.answer(activity, "hideNativeAD", "()V");
        host.answer(activity, "showNativeAD", "(IIII)V");
        host.answer(activity, "isNativeADLoaded", "()Z", true);
        host.answer(activity, "isNativeWithInterstitial", "()Z", true);
        game.boot(host);
        ASSERT_TRUE(GAMEBattleSetup::prepare(0, 0, {7, 10}, {}));
        GAMESceneManager::getInstance()->gotoLoadingScene();
        play = game.waitForScreen<GAMELayerPlay>();
        ASSERT_NE(play, nullptr);
        // A new battle waits in its build phase for the start.
        ASSERT_TRUE(world()->isBuildPhase());
        game.tap(world(), "btn_start");
        ASSERT_FALSE(world()->isBuildPhase());
        game.seconds(0.5f);
    }
    GAMEWorld* world() { return GAMEWorld::existingGameWorld(); }
    GAMELayerPlaySetting* menu() { return dynamic_cast<GAMELayerPlaySetting*>(GAMELayerPopup::topLayerPopup()); }
    GAMELayerPlaySetting* openBySettingsButton() {
        game.tap(world(), "btn_setting");
        game.seconds(0.7f);
        return menu();
    }
    GAMELayerPlay* play = nullptr;
};

} // namespace

TEST_F(PauseMenuFixture, SettingsButtonPausesAndResumeGoesOn) {
    ASSERT_FALSE(world()->m_isPaused);
    GAMELayerPlaySetting* m = openBySettingsButton();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(world()->m_isPaused);
    EXPECT_TRUE(GAME::getInstance()->isPaused());
    const double frozenAt = world()->battleSeconds();
    game.seconds(1);
    EXPECT_EQ(world()->battleSeconds(), frozenAt);  // the battle clock stands while the menu is up
    host.clearCalls();
    game.tap(m, "btn_resume");
    EXPECT_EQ(host.callsOf("hideNativeAD").size(), 1u);
    EXPECT_FALSE(world()->m_isPaused);
    game.seconds(0.4f);
    EXPECT_TRUE(GAMELayerPopup::stack().empty());
    game.seconds(1);
    EXPECT_GT(world()->battleSeconds(), frozenAt);
}

TEST_F(PauseMenuFixture, TogglesAndSlidersShowTheCurrentSettings) {
    GAMESoundManage::getInstance()->setSoundOn(false);
    GAMESoundManage::getInstance()->setMusicVolume(35);
    GAMELayerPlaySetting* m = openBySettingsButton();
    ASSERT_NE(m, nullptr);
    auto textOf = [m](const char* name) {
        auto* t = dynamic_cast<UiText*>(GAMEUtility::seekNodeByName(m, name));
        return t ? t->string() : std::string("(none)");
    };
    EXPECT_EQ(textOf("btn_music_state"), "On");
    EXPECT_EQ(textOf("btn_sound_state"), "Off");
    EXPECT_EQ(textOf("slider_music_value"), "35");
    EXPECT_EQ(dynamic_cast<UiSlider*>(GAMEUtility::seekNodeByName(m, "slider_music"))->value(), 35);
    game.tap(m, "btn_sound");
    EXPECT_EQ(textOf("btn_sound_state"), "On");
    // No display to change in this run: the display buttons are not offered.
    EXPECT_FALSE(GAMEUtility::seekNodeByName(m, "btn_fullscreen")->isVisible());
}

TEST_F(PauseMenuFixture, BackKeyOpensTheMenuAndResumesFromIt) {
    game.back();
    game.seconds(0.7f);
    ASSERT_NE(menu(), nullptr);
    EXPECT_TRUE(world()->m_isPaused);
    game.back();
    EXPECT_FALSE(world()->m_isPaused);
    game.seconds(0.4f);
    EXPECT_TRUE(GAMELayerPopup::stack().empty());
}

TEST_F(PauseMenuFixture, CloseButtonLeavesTheBattlePaused) {
    GAMELayerPlaySetting* m = openBySettingsButton();
    ASSERT_NE(m, nullptr);
    host.clearCalls();
    game.tap(m, "btn_close");
    game.seconds(0.4f);
    EXPECT_TRUE(GAMELayerPopup::stack().empty());
    EXPECT_TRUE(world()->m_isPaused);
    EXPECT_TRUE(host.callsOf("hideNativeAD").empty());
}

TEST_F(PauseMenuFixture, RestartBuildsANewBattleInTheSamePlayLayer) {
    GAMEDataManager::_dataTurret->setCurrLevelSoldTurretNum(2);
    GAMEWorld* old = world();
    game.seconds(1);
    GAMELayerPlaySetting* m = openBySettingsButton();
    ASSERT_NE(m, nullptr);
    game.tap(m, "btn_restart");
    game.seconds(0.4f);
    ASSERT_NE(world(), nullptr);
    EXPECT_NE(world(), old);
    EXPECT_EQ(world()->parent(), play);
    EXPECT_EQ(game.screen(), play);
    EXPECT_EQ(GAMEDataManager::_dataTurret->getCurrLevelSoldTurretNum(), 0);
    EXPECT_TRUE(GAMELayerPopup::stack().empty());
    // The new battle opens as the first did, in its build phase; the menu's resume goes back to
    // the phase, and only the play button starts the first round.
    EXPECT_TRUE(world()->isBuildPhase());
    EXPECT_TRUE(world()->m_isPaused);
    m = openBySettingsButton();
    ASSERT_NE(m, nullptr);
    game.tap(m, "btn_resume");
    game.seconds(0.4f);
    EXPECT_TRUE(GAMELayerPopup::stack().empty());
    EXPECT_TRUE(world()->isBuildPhase());
    EXPECT_TRUE(world()->m_isPaused);
    EXPECT_EQ(world()->battleSeconds(), 0);
    ASSERT_NE(world()->roundManage(), nullptr);
    EXPECT_EQ(world()->roundManage()->m_currRound, -1);
    game.tap(world(), "btn_play");
    game.seconds(0.5f);
    EXPECT_FALSE(world()->isBuildPhase());
    EXPECT_FALSE(world()->m_isPaused);
    EXPECT_EQ(world()->roundManage()->m_currRound, 0);
}

TEST_F(PauseMenuFixture, SaveLeavesForTheMainMenuWithNoPopupLeft) {
    GAMELayerPlaySetting* m = openBySettingsButton();
    ASSERT_NE(m, nullptr);
    game.clearTrace();
    game.tap(m, "btn_save");
    EXPECT_TRUE(game.wentTo("GAMELayerMainMenu"));
    EXPECT_TRUE(GAMELayerPopup::stack().empty());
    EXPECT_NE(game.waitForScreen<GAMELayerMainMenu>(), nullptr);
    EXPECT_EQ(Stage::instance().runningScene()->children().size(), 1u);
}

TEST_F(PauseMenuFixture, NativeAdvertWaitsForThePanelAndEachDisplayIsTraced) {
    game.clearTrace();
    host.clearCalls();
    const int display = GAMELayerPlaySetting::adverts().displays() + 1;
    game.tap(world(), "btn_setting");
    game.seconds(0.3f);  // still dropping in
    EXPECT_TRUE(host.callsOf("showNativeAD").empty());
    game.seconds(0.4f);
    // Loaded, and shown with the interstitials too on the 1st, 4th ... display.
    EXPECT_EQ(host.callsOf("showNativeAD").size(), 1u) << "display " << display;
    EXPECT_EQ(game.trace(), (std::vector<std::string>{"layer: GAMELayerPlaySetting"}));
}

TEST_F(PauseMenuFixture, TheBattlesEndPutsItsLayerOverTheBattle) {
    for (bool win : {false, true}) {
        SCOPED_TRACE(win ? "won" : "lost");
        if (win) {
            GAMESceneManager::getInstance()->gotoLoadingScene();
            play = game.waitForScreen<GAMELayerPlay>();
            ASSERT_NE(play, nullptr);
        }
        game.clearTrace();
        if (win) world()->gameWin();
        else world()->gameOver();
        EXPECT_TRUE(world()->m_isPaused);
        Node* end = win ? static_cast<Node*>(GAMEUtility::seekNodeByName(play, "play_victory_root"))
                        : GAMEUtility::seekNodeByName(play, "play_defeat_root");
        ASSERT_NE(end, nullptr);
        ASSERT_NE(end->parent(), nullptr);
        Node* layer = end->parent();
        EXPECT_EQ(layer->parent(), play);
        EXPECT_EQ(layer->localZOrder(), GAMEWorld::kEndLayerDepth);
        EXPECT_EQ(game.trace(), (std::vector<std::string>{win ? "layer: GAMELayerPlayVictory" : "layer: GAMELayerPlayDefeat"}));
        // The battle's own buttons lie under it: the back key and OK go to the result screen.
        game.tap(layer, "btn_ok");
        GAMELayerPlayResult* result = game.waitForScreen<GAMELayerPlayResult>();
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->m_isWin, win);
    }
}
