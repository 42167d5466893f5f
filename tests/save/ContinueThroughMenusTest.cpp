// Saving and continuing the way a player does it, in the real game on the shipped first level:
// the pause menu's save button leaves for the main menu, the game quit and started again, play offers to
// continue, OK goes through the loading screen into the battle, paused, as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/GAMESceneManager.h"
#include "battle/turrets/GAMETurret.h"
#include "battle/units/GAMEEnemy.h"
#include "battle/world/GAMEBattleSetup.h"
#include "battle/world/GAMERoundManage.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "host/DesktopHost.h"
#include "map/GAMEPathArrow.h"
#include "platform/GraphicsContext.h"
#include "platform/TextureStore.h"
#include "screens/GAMELayerCommonPopup.h"
#include "screens/GAMELayerMainMenu.h"
#include "screens/GAMELayerPlay.h"
#include "screens/GAMELayerPlaySetting.h"
#include "screens/HeadlessGame.h"

using namespace bw;

namespace {

// Frames the way the headless runner counts them: every picture asked for arrives in its frame.
void play(test::HeadlessGame& game, float seconds) {
    TextureStore& textures = GraphicsContext::current()->textures();
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
        while (textures.pendingCount() > 0)
            if (textures.pump() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        game.frames(1);
    }
}

} // namespace

TEST(ContinueThroughMenus, SaveLeaveQuitPlayOkAndTheBattleWaitsAsItWas) {
    test::ScratchSaves saves;
    DesktopHost host;
    test::HeadlessGame game{saves};
    GAMEWorld::setBattleSeed(5);
    game.boot(host);
    ASSERT_NE(game.screenAs<GAMELayerMainMenu>(), nullptr);

    // Into a battle of the first level the way the item choice leaves for it.
    ASSERT_TRUE(GAMEBattleSetup::prepare(0, 1, {7, 10}, {}));
    GAMESceneManager::getInstance()->gotoLoadingScene();
    play(game, 7);
    ASSERT_NE(game.screenAs<GAMELayerPlay>(), nullptr);
    GAMEWorld* w = GAMEWorld::existingGameWorld();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->startFirstRound()) << "a new battle opens in its build phase";
    if (w->m_isPaused) w->gameResume();
    game.seconds(12);
    ASSERT_FALSE(w->m_enemies.empty());
    w->m_battleGold += 1000;
    GAMETurret* built = nullptr;
    for (int col = 0; col < 30 && !built; ++col)
        for (int row = 0; row < 20 && !built; ++row) built = w->buildTurret(10, col, row);
    ASSERT_TRUE(built);
    ASSERT_TRUE(w->levelUpTurret(built));
    game.seconds(1);
    const GAMEBattleSnapshot before = w->captureSnapshot();
    ASSERT_FALSE(before.enemies.empty());

    // Paused, the pause menu, save: back on the main menu.
    game.tap(w, "btn_setting");
    EXPECT_TRUE(w->m_isPaused);
    ASSERT_EQ(GAMELayerPopup::stack().size(), 1u);
    Rc<GAMELayerPlaySetting> menu(dynamic_cast<GAMELayerPlaySetting*>(GAMELayerPopup::topLayerPopup()));
    ASSERT_TRUE(menu) << "the pause menu";
    game.seconds(0.7f);
    game.tap(menu.get(), "btn_save");
    EXPECT_TRUE(GAMEDataManager::_dataLevel->hasLevelDataFile());
    game.seconds(1.5f);
    ASSERT_NE(game.screenAs<GAMELayerMainMenu>(), nullptr);
    EXPECT_EQ(GAMEWorld::existingGameWorld(), nullptr);

    // Another day: the game starts again, play offers to continue, OK.
    game.restart(host);
    ASSERT_NE(game.screenAs<GAMELayerMainMenu>(), nullptr);
    game.tap(game.screen(), "btn_play");
    ASSERT_EQ(GAMELayerPopup::stack().size(), 1u) << "the continue offer";
    Rc<GAMELayerCommonPopup> offer(dynamic_cast<GAMELayerCommonPopup*>(GAMELayerPopup::topLayerPopup()));
    ASSERT_TRUE(offer);
    game.seconds(0.7f);
    game.tap(offer.get(), "btn_ok");
    EXPECT_TRUE(game.wentTo("GAMELayerLoading"));
    play(game, 7);
    ASSERT_NE(game.screenAs<GAMELayerPlay>(), nullptr);
    w = GAMEWorld::existingGameWorld();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->isRebuildPending());
    EXPECT_TRUE(w->m_isPaused) << "waits for play";
    EXPECT_FALSE(w->m_shownArrows.empty()) << "the enemies' routes are shown";
    for (auto& a : w->m_shownArrows) EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(GAMEDataManager::_dataLevel->getCurrLevel(), 0);
    EXPECT_EQ(GAMEDataManager::_dataLevel->getDifficulty(), 1);
    EXPECT_FALSE(GAMEDataManager::_dataLevel->hasLevelDataFile());

    const GAMEBattleSnapshot after = w->captureSnapshot();
    EXPECT_EQ(after.round, before.round);
    EXPECT_EQ(after.battleGold, before.battleGold);
    EXPECT_EQ(after.escapeLeft, before.escapeLeft);
    EXPECT_EQ(after.scores, before.scores);
    EXPECT_EQ(after.killed, before.killed);
    EXPECT_EQ(after.selectTurretIDs, before.selectTurretIDs);
    ASSERT_EQ(after.turrets.size(), 1u);
    EXPECT_EQ(after.turrets[0].id, 10);
    EXPECT_EQ(after.turrets[0].level, 2);
    EXPECT_EQ(after.turrets[0].pos, before.turrets[0].pos);
    EXPECT_EQ(after.enemies.size(), before.enemies.size());

    game.tap(w, "btn_play");
    EXPECT_FALSE(w->m_isPaused) << "play resumes it";
    const double clock = w->battleSeconds();
    game.seconds(1);
    EXPECT_GT(w->battleSeconds(), clock);
    GAMEWorld::setBattleSeed(-1);
}
