// The opening screens in the real game, headless: start to main menu, music, the back key, the
// continue offer for a saved battle, and a change of screen while popups are stacked.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/GAMESceneManager.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMESoundMapping.h"
#include "host/DesktopHost.h"
#include "host/GAMEAddition.h"
#include "platform/ui/UiText.h"
#include "screens/GAMELayerCommonPopup.h"
#include "screens/GAMELayerConnectFb.h"
#include "screens/GAMELayerMainMenu.h"
#include "screens/GAMELayerMainMenuSetting.h"
#include "screens/GAMELayerSelect.h"
#include "screens/HeadlessGame.h"
#include "support/RecordingHost.h"

using namespace bw;

namespace {

// Each test gets its own scratch saves and a game already booted by SetUp. Members are destroyed
// in reverse order of declaration, so the game goes first, then the host, then the save folder;
// keep them in this order.
struct MainMenuFixture : ::testing::Test {
    test::ScratchSaves saves;
    DesktopHost host;  // outlives the game, which talks to it until it has shut down
    test::HeadlessGame game{saves};
    void SetUp() override { game.boot(host); }
};

} // namespace

TEST_F(MainMenuFixture, StartsOnTheMainMenuWithItsMusicAndNoFacebookButtonOnTheDesktop) {
    ASSERT_NE(game.screenAs<GAMELayerMainMenu>(), nullptr);
    EXPECT_FALSE(Stage::instance().isInTransition());
    EXPECT_TRUE(game.audio().isMusicPlaying());
    EXPECT_EQ(game.audio().currentMusic(), GAMESoundMapping::getSoundPath(SOUND_MUSIC_MAIN_1));
    // The button has to exist and be hidden: a missing node would also show no button, so the two
    // checks are kept apart.
    Node* fb = GAMEUtility::seekNodeByName(game.screen(), "btn_fb");
    ASSERT_NE(fb, nullptr);
    EXPECT_FALSE(fb->isVisible());
    // No store page on the desktop, so nothing to rate.
    EXPECT_FALSE(GAMEUtility::seekNodeByName(game.screen(), "btn_rate")->isVisible());
    for (const char* name : {"btn_play", "btn_setting", "btn_rank"})
        EXPECT_TRUE(GAMEUtility::seekNodeByName(game.screen(), name)->isVisible()) << name;
}

TEST_F(MainMenuFixture, BackKeyClosesTheSettingsPopupFirstAndThenQuits) {
    game.tap(game.screen(), "btn_setting");
    // Lets the panel finish dropping in. Events are off until then, so an earlier back key would
    // not reach the popup.
    game.seconds(0.7f);
    ASSERT_EQ(GAMELayerPopup::stack().size(), 1u);
    game.back();
    EXPECT_FALSE(Stage::instance().quitRequested());
    game.seconds(0.4f);
    EXPECT_TRUE(GAMELayerPopup::stack().empty());
    // The one child left is the menu itself, so the closed popup has left the scene as well as the
    // stack.
    EXPECT_EQ(Stage::instance().runningScene()->children().size(), 1u);
    game.back();
    EXPECT_TRUE(Stage::instance().quitRequested());  // DesktopHost "exit": the main loop ends
}

TEST_F(MainMenuFixture, PlayWithoutASavedBattleGoesToTheLevelSelect) {
    // Guards the premise: with a saved battle, play would put up the continue offer instead of
    // changing the screen.
    ASSERT_FALSE(GAMEDataManager::_dataLevel->hasLevelDataFile());
    game.tap(game.screen(), "btn_play");
    EXPECT_TRUE(GAMELayerPopup::stack().empty());
    game.seconds(1.4f);
    EXPECT_NE(game.screenAs<GAMELayerSelect>(), nullptr);
}

// OK, Cancel and the back key on the continue offer.
TEST_F(MainMenuFixture, ContinueOfferWithASavedBattle) {
    // Only OK keeps the saved battle; Cancel and the back key both give it up and lead to the
    // level select.
    struct Case {
        const char* answer;  // button name, or "back"
        const char* nextScreen;
        bool snapshotKept;
    };
    const Case cases[] = {
        {"btn_ok", "GAMELayerLoading", true},
        {"btn_cancel", "GAMELayerSelect", false},
        {"back", "GAMELayerSelect", false},
    };
    GAMEDataLevel* level = GAMEDataManager::_dataLevel;
    const std::string snapshot = saves.files().writablePath(GAMEDataLevel::kSnapshotFile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Saved anew on each pass, since the Cancel and back cases delete the file.
        ASSERT_TRUE(level->saveCurrLevelDataToFile(VariantMap{{"round", Variant(3)}}));
        game.clearLog();
        game.clearTrace();
        game.tap(game.screen(), "btn_play");
        ASSERT_EQ(GAMELayerPopup::stack().size(), 1u);
        // Held by a counted reference so that its parent can still be read below, after the scene
        // has let go of it.
        Rc<GAMELayerCommonPopup> popup(dynamic_cast<GAMELayerCommonPopup*>(GAMELayerPopup::topLayerPopup()));
        ASSERT_NE(popup, nullptr);
        auto* text = dynamic_cast<UiText*>(GAMEUtility::seekNodeByName(popup.get(), "text"));
        ASSERT_NE(text, nullptr);
        EXPECT_FALSE(text->string().empty());
        // rfind with position 0 is a prefix test: the newest trace entry, if there is one, may
        // only be the popup's own "layer: " line.
        EXPECT_TRUE(game.trace().empty() || game.trace().back().rfind("layer: ", 0) == 0)
            << "the screen changed before the player answered";
        game.seconds(0.7f);

        if (std::string(c.answer) == "back") game.back();
        else game.tap(popup.get(), c.answer);
        EXPECT_TRUE(game.wentTo(c.nextScreen));
        EXPECT_EQ(level->hasLevelDataFile(), c.snapshotKept);
        EXPECT_EQ(std::filesystem::exists(snapshot), c.snapshotKept);
        // The stack is empty as soon as the answer is given, while the popup's node gets another
        // 0.4 s to leave the scene.
        EXPECT_TRUE(GAMELayerPopup::stack().empty());
        game.seconds(0.4f);
        EXPECT_EQ(popup->parent(), nullptr);
        // Events left off by a closing popup would make the next pass's tap do nothing.
        EXPECT_TRUE(Stage::instance().eventDispatcher().isEnabled());
        // Brings the game back to a settled main menu for the next case. With the 0.4 s above, the
        // extra second gives the running transition 1.4 s, the wait used for a screen change
        // elsewhere here, before another is asked for.
        if (!game.screenAs<GAMELayerMainMenu>() || Stage::instance().isInTransition()) {
            game.seconds(1.0f);
            GAMESceneManager::getInstance()->gotoMenuScene();
            game.seconds(1.4f);
        }
        ASSERT_NE(game.screenAs<GAMELayerMainMenu>(), nullptr);
    }
}

TEST_F(MainMenuFixture, ChangingTheScreenWhileTwoPopupsAreStackedLeavesNoPopupBehind) {
    game.tap(game.screen(), "btn_setting");
    game.seconds(0.7f);
    auto connect = GAMELayerConnectFb::create();
    ASSERT_NE(connect, nullptr);
    GAMELayerPopup::pushLayerPopup(connect.get());
    ASSERT_EQ(GAMELayerPopup::stack().size(), 2u);
    // Keeps the old menu alive, so the new one cannot be given the same address and the comparison
    // below means something.
    Rc<Node> oldMenu(game.screen());

    GAMESceneManager::getInstance()->gotoMenuScene();
    // Checked before any time runs: the stack is emptied by the change of screen itself, not by
    // the end of the transition.
    EXPECT_TRUE(GAMELayerPopup::stack().empty());
    game.seconds(1.4f);
    ASSERT_NE(game.screen(), oldMenu.get());
    ASSERT_NE(game.screenAs<GAMELayerMainMenu>(), nullptr);
    EXPECT_EQ(Stage::instance().runningScene()->children().size(), 1u);
    EXPECT_TRUE(Stage::instance().eventDispatcher().isEnabled());

    // The new screen's own popups stack from scratch.
    game.tap(game.screen(), "btn_setting");
    // Would be 3 if the two earlier popups were still counted.
    EXPECT_EQ(GAMELayerPopup::stack().size(), 1u);
    EXPECT_NE(dynamic_cast<GAMELayerMainMenuSetting*>(GAMELayerPopup::topLayerPopup()), nullptr);
}

TEST_F(MainMenuFixture, QuittingWithAPopupOpenLetsGoOfIt) {
    game.tap(game.screen(), "btn_setting");
    game.seconds(0.3f);  // still dropping in
    ASSERT_EQ(GAMELayerPopup::stack().size(), 1u);
    // Shut down by hand rather than by the fixture's end, so that the stack can still be looked at
    // afterwards.
    game.shutDown();
    // Kept until process exit, the popup would outlive the graphics its pictures belong to.
    EXPECT_TRUE(GAMELayerPopup::stack().empty());
}

TEST_F(MainMenuFixture, LeaderboardsAreNamedForThePlayer) {
    // Level ids count from 0 and titles from 1, so 0 gives "Level 1" and 17 gives "Level 18". An
    // id that is not known comes back unchanged, as the last check shows.
    EXPECT_EQ(GAMEAddition::leaderboardTitle(GAMEDataLevel::getLevelLeaderboardId(0)), "Level 1");
    EXPECT_EQ(GAMEAddition::leaderboardTitle(GAMEDataLevel::getLevelLeaderboardId(17)), "Level 18");
    EXPECT_EQ(GAMEAddition::leaderboardTitle(GAMEAddition::kTotalStarsLeaderboard), "Total stars");
    EXPECT_EQ(GAMEAddition::leaderboardTitle("someone.else"), "someone.else");
}

// Uses a recording host in place of the fixture's desktop one, so calls can be counted. The host
// is declared before the game and therefore outlives it.
TEST(MainMenuHost, LeaderboardsAndTheBackKeyGoToTheHost) {
    test::ScratchSaves saves;
    test::RecordingHost host;
    test::HeadlessGame game{saves};
    // The answers are set before boot, so they are ready whenever the game calls. "()V" is the JNI
    // signature for no arguments and no result.
    host.answer(HostBridge::kActivityClass, "showLeaderBoard", "()V");
    host.answer(HostBridge::kActivityClass, "exit", "()V");
    game.boot(host);
    ASSERT_NE(game.screenAs<GAMELayerMainMenu>(), nullptr);
    game.tap(game.screen(), "btn_rank");
    EXPECT_EQ(host.callsOf("showLeaderBoard").size(), 1u);
    // Shows that the rank button did not ask to quit, so the single "exit" counted below comes
    // from the back key.
    EXPECT_TRUE(host.callsOf("exit").empty());
    game.back();
    EXPECT_EQ(host.callsOf("exit").size(), 1u);
}
