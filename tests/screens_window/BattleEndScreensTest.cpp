// The screens over and after a battle as the game draws them in a window, at 16:9 and 4:3: the
// pause menu, the victory and defeat layers and the result screen after each. The battle ends by
// the world's own calls (its win and loss), as a played one does. The result screens are compared
// with expected pictures; the battle under the others moves, so those are for looking at only.
#include "WindowGame.h"

#include "app/GAMESceneManager.h"
#include "battle/world/GAMEBattleSetup.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataScores.h"
#include "data/GAMEDataTurret.h"
#include "screens/GAMELayerPlay.h"
#include "screens/GAMELayerPlayResult.h"
#include "screens/GAMELayerPlaySetting.h"

using namespace bw;

namespace {

class BattleEndScreens : public test::WindowGame {
protected:
    // Ends the battle as one with this score and turrets sold would end.
    void endWith(int score, int sold, bool win) {
        GAMEWorld* world = GAMEWorld::existingGameWorld();
        world->m_scores = score;
        GAMEDataManager::_dataScores->setCurrScores(score);
        GAMEDataManager::_dataTurret->setCurrLevelSoldTurretNum(sold);
        if (win) world->gameWin();
        else world->gameOver();
    }
    GAMELayerPlay* startBattle() {
        EXPECT_TRUE(GAMEBattleSetup::prepare(0, 0, {7, 10, 11}, {1}));
        GAMESceneManager::getInstance()->gotoLoadingScene();
        return game->waitForScreen<GAMELayerPlay>();
    }
};

} // namespace

TEST_P(BattleEndScreens, PauseMenuDefeatVictoryAndResults) {
    ASSERT_NE(startBattle(), nullptr);
    game->seconds(1);
    game->tap(GAMEWorld::existingGameWorld(), "btn_setting");
    game->seconds(0.7f);
    ASSERT_NE(dynamic_cast<GAMELayerPlaySetting*>(GAMELayerPopup::topLayerPopup()), nullptr);
    shot("pause_menu");
    game->back();
    game->seconds(0.4f);

    endWith(31400, 1, false);
    game->seconds(1.5f);  // the emblem has fallen
    shot("defeat");
    game->tap(game->screen(), "btn_ok");
    ASSERT_NE(game->waitForScreen<GAMELayerPlayResult>(), nullptr);
    game->seconds(5);  // the panels are in and every counter has counted
    expectGolden("screens_result_defeat", shot("result_defeat"));

    ASSERT_NE(startBattle(), nullptr);
    endWith(52750, 2, true);
    game->seconds(1.5f);
    shot("victory");
    game->back();
    ASSERT_NE(game->waitForScreen<GAMELayerPlayResult>(), nullptr);
    game->seconds(5);
    expectGolden("screens_result_victory", shot("result_victory"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, BattleEndScreens,
                         ::testing::Values(test::WindowSize{1280, "16x9"}, test::WindowSize{960, "4x3"}),
                         test::windowSizeName);
