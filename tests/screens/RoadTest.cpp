// The whole road from a fresh save, headless, through the real screens and a real battle: main
// menu, level select, level 1, Casual, turret choice, item choice, loading, the battle won with
// turrets built where the bot of the simulator builds them (through the same world operation a
// drag ends in), victory, result, level select; and the next run of the game finds level 2 open,
// the first level's star and score, and the turret the first win grants.
#include <gtest/gtest.h>

#include "battle/world/GAMEWorld.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataScores.h"
#include "data/GAMEDataStar.h"
#include "data/GAMEDataTurret.h"
#include "host/DesktopHost.h"
#include "screens/GAMELayerChooseItem.h"
#include "screens/GAMELayerChooseTurret.h"
#include "screens/GAMELayerPlay.h"
#include "screens/GAMELayerPlayResult.h"
#include "screens/GAMELayerPlayVictory.h"
#include "screens/GAMELayerSelect.h"
#include "screens/GAMELayerSelectChooseMode.h"
#include "screens/HeadlessGame.h"

using namespace bw;

TEST(Road, FromTheMainMenuThroughAWonBattleAndBackToTheLevelSelect) {
    test::ScratchSaves saves;
    DesktopHost host;  // outlives the game, which talks to it until it has shut down
    test::HeadlessGame game{saves};
    GAMEWorld::setBattleSeed(1);
    game.boot(host);
    ASSERT_FALSE(GAMEDataManager::_dataTurret->isTurretUnlock(12));

    game.tap(game.screen(), "btn_play");
    ASSERT_NE(game.waitForScreen<GAMELayerSelect>(), nullptr);
    game.tap(game.screen(), "level1");
    game.seconds(0.7f);
    auto* mode = dynamic_cast<GAMELayerSelectChooseMode*>(GAMELayerPopup::topLayerPopup());
    ASSERT_NE(mode, nullptr);
    game.tap(mode, "btn_casual");
    ASSERT_NE(game.waitForScreen<GAMELayerChooseTurret>(), nullptr);
    for (const char* t : {"btn_t007", "btn_t010", "btn_t011"}) game.tap(game.screen(), t);
    game.tap(game.screen(), "btn_next");
    ASSERT_NE(game.waitForScreen<GAMELayerChooseItem>(), nullptr);
    game.tap(game.screen(), "btn_play");
    GAMELayerPlay* play = game.waitForScreen<GAMELayerPlay>();
    ASSERT_NE(play, nullptr);

    // The bot's turrets: four at once, more as the gold comes in (a refusal just waits).
    struct Build {
        int kind, col, row;
    };
    std::vector<Build> builds = {{7, 9, 5}, {10, 9, 9}, {11, 15, 9}, {7, 15, 5}, {7, 17, 5}, {7, 9, 7}, {7, 7, 5}};
    GAMEWorld* world = GAMEWorld::existingGameWorld();
    ASSERT_NE(world, nullptr);
    world->changeGameSpeed();
    // The build phase: the first turrets stand at once, then the start.
    ASSERT_TRUE(world->isBuildPhase());
    while (!builds.empty() && world->buildTurret(builds.front().kind, builds.front().col, builds.front().row))
        builds.erase(builds.begin());
    game.tap(world, "btn_start");
    ASSERT_FALSE(world->isBuildPhase());
    Node* victory = nullptr;
    for (int frame = 0; frame < 20000 && !victory && !world->m_isOver; ++frame) {
        while (!builds.empty() && world->buildTurret(builds.front().kind, builds.front().col, builds.front().row))
            builds.erase(builds.begin());
        game.frames(1);
        victory = GAMEUtility::seekNodeByName(play, "play_victory_root");
    }
    ASSERT_NE(victory, nullptr) << "the battle was not won";
    auto* layer = dynamic_cast<GAMELayerPlayVictory*>(victory->parent());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->unlockedTurretId(), 12);
    const int score = world->m_scores;
    EXPECT_GT(score, 0);

    game.tap(layer, "btn_ok");
    GAMELayerPlayResult* result = game.waitForScreen<GAMELayerPlayResult>();
    ASSERT_NE(result, nullptr);
    game.seconds(5);
    game.tap(result, "btn_menu");
    ASSERT_NE(game.waitForScreen<GAMELayerSelect>(), nullptr);

    const std::vector<std::string> road = {
        "scene: GAMELayerStart",       "scene: GAMELayerMainMenu",  "scene: GAMELayerSelect",
        "layer: GAMELayerSelectChooseMode", "scene: GAMELayerChooseTurret", "scene: GAMELayerChooseItem",
        "scene: GAMELayerLoading",     "scene: GAMELayerPlay",      "layer: GAMELayerPlayVictory",
        "scene: GAMELayerPlayResult",  "scene: GAMELayerSelect"};
    EXPECT_EQ(game.trace(), road);

    // What the next run of the game reads back.
    game.restart(host);
    EXPECT_EQ(GAMEDataManager::_dataLevel->getUnlockedLevels(), 2);
    EXPECT_EQ(GAMEDataManager::_dataStar->getLevelStarNum(0), 1);
    EXPECT_EQ(GAMEDataManager::_dataScores->getLevelScoresNum(0), score);
    EXPECT_TRUE(GAMEDataManager::_dataTurret->isTurretUnlock(12));
    GAMEWorld::setBattleSeed(-1);
}
