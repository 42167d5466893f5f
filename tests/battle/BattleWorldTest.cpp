// The battle through the real world on small fixture levels: how each mode ends, the frame
// victory falls on, speed and pause, and the bad data a battle must survive.
#include "battle/units/GAMEEffectSlowDown.h"
#include "battle/world/GAMEMap.h"
#include "map/BuildingInfoMap.h"
#include "map/pathNode.h"
#include "platform/Sprite.h"
#include "platform/ui/UiText.h"
#include "app/GAMESceneManager.h"
#include "app/GameRunner.h"
#include "data/GAMEBattleBooking.h"
#include "data/GAMEDataEnemy.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataScores.h"
#include "data/GAMEDataTurret.h"
#include "BattleFixture.h"

using namespace bw;

using bw::test::BattleFixture;
using bw::test::TestLevel;

namespace {

// Kills every enemy in play through its own damage operation.
void killAll(GAMEWorld* w) {
    for (auto& e : std::vector<bw::Rc<GAMEEnemy>>(w->m_enemies))
        if (!e->isOutOfPlay()) e->beAttack(1000000, 0);
}

class BattleWorld : public BattleFixture {};

TEST_F(BattleWorld, RoundsModeIsLostOnTheEscapeThatUsesUpTheLast) {
    TestLevel level;
    level.escape = 3;
    level.rounds = {TestLevel::round({TestLevel::spawn(14, 0), TestLevel::spawn(14, 0.5f), TestLevel::spawn(14, 1),
                                      TestLevel::spawn(14, 1.5f), TestLevel::spawn(14, 2)})};
    GAMEWorld* w = start(level);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(tickUntil([&] { return w->m_isOver; }));
    EXPECT_FALSE(w->m_isWin);
    EXPECT_EQ(count("enemyEscape"), 3);
    EXPECT_EQ(w->m_escapeLeft, 0);
    EXPECT_TRUE(w->m_isPaused);
    EXPECT_TRUE(logged("battle: lost"));
    // Nothing more happens once lost: the battle is paused and stays so.
    const size_t left = w->m_enemies.size();
    ticks(120);
    EXPECT_EQ(w->m_enemies.size(), left);
    EXPECT_EQ(count("enemyEscape"), 3);
}

TEST_F(BattleWorld, RoundsModeIsWonInTheFrameAfterTheLastEnemyIsGone) {
    TestLevel level;
    level.rounds = {TestLevel::round({TestLevel::spawn(14, 0)}),
                    TestLevel::round({TestLevel::spawn(14, 0), TestLevel::spawn(15, 3)})};
    GAMEWorld* w = start(level);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(tickUntil([&] { return !w->m_enemies.empty(); }));
    killAll(w);
    // Round 2 begins once the first enemy's death has played out.
    ASSERT_TRUE(tickUntil([&] { return w->roundManage()->m_currRound == 1 && !w->m_enemies.empty(); }));
    killAll(w);
    // The map is empty, but the last round still has a spawn to come: no victory.
    ASSERT_TRUE(tickUntil([&] { return w->m_enemies.empty(); }));
    EXPECT_FALSE(w->roundManage()->m_enemyConfigs.empty());
    ticks(1);
    EXPECT_FALSE(w->m_isWin);
    ASSERT_TRUE(tickUntil([&] { return !w->m_enemies.empty(); }));
    killAll(w);
    ASSERT_TRUE(tickUntil([&] { return w->m_enemies.empty(); }));
    EXPECT_FALSE(w->m_isWin) << "the frame that removes the last enemy is not yet the victory";
    ticks(1);
    EXPECT_TRUE(w->m_isWin);
    EXPECT_FALSE(w->m_isOver);
    EXPECT_TRUE(logged("battle: won"));
    EXPECT_EQ(w->m_killedNum, 3);
    // Gold and score of every kill: 5 + 5 + 6 gold; Casual halves each kill's score.
    EXPECT_EQ(w->m_battleGold, 100 + 16);
    const GAMEDataEnemy* enemies = GAMEDataManager::_dataEnemy;
    EXPECT_EQ(w->m_scores, enemies->getEnemyAttr(14)->costScore + enemies->getEnemyAttr(15)->costScore / 2);
}

TEST_F(BattleWorld, TimeLimitAtDoubleSpeedRunsOutInHalfTheTicks) {
    TestLevel level;
    level.mode = 1;
    level.timeSeconds = 10;
    level.needKill = 1000;
    level.rounds = {"[]"};
    GAMEWorld* w = start(level);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->m_textTime, nullptr) << "the time limit counts down only with its display";
    w->btnSpeedUpTouchEvent();
    ASSERT_EQ(w->m_gameSpeed, 2);
    int n = 0;
    while (!w->m_isOver && n < 60 * 20) {
        ticks(1);
        ++n;
    }
    EXPECT_TRUE(w->m_isOver);
    // Ten seconds of game clock at two game seconds per real second: about five real seconds.
    EXPECT_NEAR(n, 5 * 60, 3);
    EXPECT_EQ(w->m_timeLeft, 0);
}

TEST_F(BattleWorld, KillTargetModeEndsInVictoryWhenTheLastEscapeAndTheTargetMeet) {
    TestLevel level;
    level.mode = 2;
    level.escape = 1;
    level.needKill = 1;
    level.columns = 4;
    GAMEWorld* w = start(level, 11);
    ASSERT_NE(w, nullptr);
    // Wait for one enemy about to leave (escaped, not yet removed) while another is in play.
    GAMEEnemy* victim = nullptr;
    ASSERT_TRUE(tickUntil([&] {
        bool escaping = false;
        victim = nullptr;
        for (auto& e : w->m_enemies) {
            if (e->hasState(GAMEEnemy::kStateEscaped)) escaping = true;
            else if (!e->isOutOfPlay() && !e->m_path.empty()) victim = e.get();
        }
        return escaping && victim;
    }));
    // In the next frame the victim's route search fails (its way on is built over), which kills
    // it, and the sweep then removes the escaped one: the kill and the last escape land together.
    pathNode* next = victim->getNextNode();
    ASSERT_NE(next, nullptr);
    BuildingInfoMap::sharedBuildingInfoMap()->setHasBuilt(next->x, next->y, true);
    victim->setState(GAMEEnemy::kStatePathPending, true);
    ticks(1);
    EXPECT_EQ(w->m_escapeLeft, 0);
    EXPECT_EQ(w->m_killedNum, 1);
    EXPECT_FALSE(w->m_isWin || w->m_isOver);
    ticks(1);
    EXPECT_TRUE(w->m_isWin);
    EXPECT_FALSE(w->m_isOver);
}

TEST_F(BattleWorld, PauseFreezesSpawnsMovementAndEffectsWhileTheDisplayRuns) {
    TestLevel level;
    level.columns = 10;
    level.rounds = {TestLevel::round({TestLevel::spawn(14, 0), TestLevel::spawn(14, 2)})};
    GAMEWorld* w = start(level);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(tickUntil([&] { return !w->m_enemies.empty() && !w->m_enemies[0]->m_path.empty(); }));
    ticks(10);
    GAMEEnemy* e = w->m_enemies[0].get();
    auto slow = GAMEEffectSlowDown::create(2, 0.4f);
    e->addEffect(slow.get());
    ticks(1);
    w->gamePause(true, true);
    const bw::Vec2 at = e->position();
    const float elapsed = slow->m_elapsedTime;
    const size_t pending = w->roundManage()->m_enemyConfigs.size();
    const double clock = w->battleSeconds();
    ASSERT_EQ(pending, 1u);
    w->m_battleGold = 4321;
    ticks(180);
    EXPECT_EQ(e->position().x, at.x);
    EXPECT_EQ(e->position().y, at.y);
    EXPECT_EQ(slow->m_elapsedTime, elapsed);
    EXPECT_EQ(w->roundManage()->m_enemyConfigs.size(), pending);
    EXPECT_EQ(w->m_enemies.size(), 1u);
    EXPECT_EQ(w->battleSeconds(), clock);
    ASSERT_NE(w->m_textGoldNum, nullptr);
    EXPECT_EQ(w->m_textGoldNum->string(), "4321") << "the display keeps running while paused";
    EXPECT_TRUE(w->m_colorTiles.front()->isVisible()) << "the play button's pause shows the hint tiles";
    w->gameResume();
    ticks(1);
    EXPECT_NE(e->position().x, at.x);
}

TEST_F(BattleWorld, TheHudShowsTheBattlesFiguresWhenTheStageIsPausedFromTheStart) {
    TestLevel level;
    level.rounds = {TestLevel::round({TestLevel::spawn(14, 0)})};
    Stage::instance().setPaused(true);  // as a lesson does that begins while the battle loads
    GAMEWorld* w = start(level);
    ASSERT_NE(w, nullptr);
    ticks(3);
    ASSERT_NE(w->m_textGoldNum, nullptr);
    ASSERT_NE(w->m_textCanEscape, nullptr);
    EXPECT_EQ(w->m_textGoldNum->string(), std::to_string(w->m_battleGold));
    EXPECT_EQ(w->m_textCanEscape->string(), std::to_string(w->m_escapeLeft));
    EXPECT_GT(w->m_escapeLeft, 0);
    Stage::instance().setPaused(false);
}

TEST_F(BattleWorld, SpeedCyclesThroughThreeAndRestartGivesARunningBattleAtSpeedOne) {
    TestLevel level;
    level.rounds = {TestLevel::round({TestLevel::spawn(14, 0)})};
    GAMEWorld* w = start(level);
    ASSERT_NE(w, nullptr);
    w->changeGameSpeed();
    w->gamePause(false, false);
    EXPECT_EQ(GAME::getInstance()->speed(), 2);
    w->gameRestart();
    GAMEWorld* fresh = world();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, w);
    EXPECT_EQ(GAMEWorld::existingGameWorld(), fresh);
    EXPECT_EQ(fresh->m_gameSpeed, 1);
    EXPECT_FALSE(fresh->m_isPaused);
    EXPECT_FALSE(GAME::getInstance()->isPaused());
    EXPECT_EQ(GAME::getInstance()->speed(), 1);
    ASSERT_TRUE(tickUntil([&] { return !fresh->m_enemies.empty(); }));
    for (int expected : {2, 3, 1}) {
        fresh->changeGameSpeed();
        EXPECT_EQ(fresh->m_gameSpeed, expected);
        EXPECT_EQ(GAME::getInstance()->speed(), expected);
    }
}

TEST_F(BattleWorld, GeometryScoresAndDepths) {
    TestLevel level;
    level.rounds = {"[]"};
    GAMEWorld* w = start(level);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getTileCoordinateByPosition({-10, 140}).x, 0);  // left of the map: column 0
    EXPECT_EQ(w->getTileCoordinateByPosition({60, 140}).y, 0);   // row 0 is the top
    EXPECT_EQ(w->getMapPositionByTileCoordinate({1, 2}).x, 75);
    EXPECT_EQ(w->getMapPositionByTileCoordinate({1, 2}).y, 25);
    w->m_scores = 0;
    w->addScores(101);
    EXPECT_EQ(w->m_scores, 50);
    w->addScores(101);
    EXPECT_EQ(w->m_scores, 100);  // 50 + 50.5, truncated on the sum
    const int depths[][2] = {{-1, 151}, {0, 1}, {1, 51}, {2, 101}, {3, 151}, {4, 151}};
    for (auto& d : depths) EXPECT_EQ(GAMEWorld::getObjectZorderOnMap(d[0]), d[1]) << "layer " << d[0];
}

TEST_F(BattleWorld, BadDataFallsBackSafely) {
    TestLevel level;
    level.escape = 2;
    level.rounds = {"not json", "[]", TestLevel::round({TestLevel::spawn(99, 0), TestLevel::spawn(14, 0, 5)}),
                    "[{\"id\":14}]", TestLevel::round({TestLevel::spawn(14, 0)})};
    GAMEWorld* w = start(level);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(tickUntil([&] { return w->m_isOver || w->m_isWin; }));
    EXPECT_TRUE(logged("parse level1_round1.json file failed!"));
    EXPECT_TRUE(logged("m_enemyNumInOneRound can not be zero!"));
    EXPECT_TRUE(logged("enemy id 99 is not in the enemy catalogue"));
    EXPECT_TRUE(logged("no usable path 5"));
    EXPECT_TRUE(logged("round file element 0 skipped"));
    // The broken rounds pass at once and the one good round plays to its end.
    EXPECT_TRUE(w->m_isWin);
    EXPECT_EQ(w->roundManage()->m_currRound, 4);
    EXPECT_EQ(count("enemyEscape"), 1);
}

// A round past the spawn limit is refused whole and spawns past the coefficient limits are left
// out: a million spawns at time 0 once froze the battle, and a speed of 1e30 broke the bot's sums.
TEST_F(BattleWorld, RoundFilesPastTheLimitsAreRefused) {
    std::vector<std::string> crowd(1001, TestLevel::spawn(14, 0));
    TestLevel level;
    level.escape = 50;
    level.rounds = {TestLevel::round(crowd),
                    TestLevel::round({TestLevel::spawn(14, 0, 0, 1, 1e30f), TestLevel::spawn(14, 0, 0, 1e12f, 1),
                                      TestLevel::spawn(14, 1e30f), TestLevel::spawn(14, 0)})};
    GAMEWorld* w = start(level);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(tickUntil([&] { return w->roundManage()->m_currRound == 1 && !w->m_enemies.empty(); }));
    EXPECT_TRUE(logged("round file refused: 1001 spawns, more than the 1000"));
    for (const char* key : {"\"speed\"", "\"health\"", "\"time\""})
        EXPECT_TRUE(logged(std::string("skipped: ") + key)) << key;
    EXPECT_EQ(w->m_enemies.size(), 1u) << "only the one sound spawn";
    EXPECT_TRUE(w->roundManage()->m_enemyConfigs.empty());
}

TEST_F(BattleWorld, AMapThatDoesNotLoadSendsThePlayerBackToTheMenu) {
    TestLevel level;
    level.writeMap = false;
    m_saves.dir().write("data/maps/level1.tmx", "<map broken");
    level.rounds = {"[]"};
    EXPECT_EQ(start(level), nullptr);
    EXPECT_TRUE(logged("m_map create error!"));
    EXPECT_EQ(GAMEWorld::existingGameWorld(), nullptr);
    GAMESceneManager::getInstance()->gotoPlayScene();
    EXPECT_TRUE(logged("battle could not start; back to the main menu"));
    ticks(100);
    EXPECT_NE(dynamic_cast<GAMELayer*>(Stage::instance().runningScene()->children().front().get()), nullptr);
    EXPECT_EQ(GameRunner::rootLayerClassName(Stage::instance().runningScene()), "GAMELayerMainMenu");
}

} // namespace

namespace {

// A kill target level (mode 1 with a time limit, mode 2 without), each kind of enemy spawned by
// the bursts of the mode.
TestLevel killTargetLevel(int mode) {
    TestLevel level;
    level.mode = mode;
    level.escape = 3;
    level.needKill = 5;
    level.timeSeconds = mode == 1 ? 100 : 0;
    level.columns = 12;
    return level;
}

} // namespace

// Whatever the escapes and kills a frame leaves, a kill target battle goes on only while it can
// still be won and lost: a frame that takes the escapes past the last one while the target is
// reached ends in defeat, not in a battle that never ends.
TEST_F(BattleWorld, EveryKillTargetStateEndsOrCanStillEnd) {
    struct Case {
        int mode, escapeLeft, kills;
        const char* outcome;
    };
    const Case cases[] = {
        {2, 1, 4, "running"}, {2, 0, 5, "won"},  {2, -1, 5, "lost"}, {2, -1, 4, "lost"},
        {2, 0, 4, "lost"},    {2, 2, 6, "won"},  {1, 3, 4, "running"}, {1, 3, 5, "won"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", escapes left " << c.escapeLeft << ", kills " << c.kills);
        GAMEWorld* w = start(killTargetLevel(c.mode));
        ASSERT_NE(w, nullptr);
        w->m_escapeLeft = c.escapeLeft;
        w->m_killedNum = c.kills;
        ticks(1);
        const std::string outcome = w->m_isWin ? "won" : w->m_isOver ? "lost" : "running";
        EXPECT_EQ(outcome, c.outcome);
    }
}

TEST_F(BattleWorld, ATimeLimitWinFallsOnTheKillThatReachesTheTarget) {
    GAMEWorld* w = start(killTargetLevel(1));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(tickUntil([&] {
        for (auto& e : w->m_enemies)
            if (!e->isOutOfPlay()) return true;
        return false;
    }));
    w->m_killedNum = 4;
    for (auto& e : w->m_enemies)
        if (!e->isOutOfPlay()) {
            e->beAttack(1000000, 0);
            break;
        }
    EXPECT_EQ(w->m_killedNum, 5);
    ticks(1);
    EXPECT_TRUE(w->m_isWin);
    EXPECT_FALSE(w->m_isOver);
}

// A counted second is one second of game clock: a 10-second limit ends within the two ticks the
// defeat takes to show (counted, then checked), not a tick late for every second.
TEST_F(BattleWorld, ATimeLimitEndsOnTimeAtSpeedOne) {
    TestLevel level;
    level.mode = 1;
    level.timeSeconds = 10;
    level.needKill = 1000;
    level.rounds = {"[]"};
    GAMEWorld* w = start(level);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(tickUntil([&] { return w->m_isOver; }, 60 * 20));
    EXPECT_EQ(w->m_timeLeft, 0);
    EXPECT_NEAR(w->battleSeconds(), 10.0, 2.5 * GAME::kTick);
}

// The same kill on each difficulty: the gold is the enemy's, the score half of it on Casual,
// three quarters on Tough and all of it on Heroic.
TEST_F(BattleWorld, EachDifficultyScoresAKillByItsOwnFactor) {
    const float factors[] = {0.5f, 0.75f, 1.0f};
    for (int d = 0; d < 3; ++d) {
        SCOPED_TRACE(GAMEBattleSetup::difficultyName(d));
        TestLevel level;
        level.difficulty = d;
        level.rounds = {TestLevel::round({TestLevel::spawn(14, 0)}), TestLevel::round({TestLevel::spawn(14, 100)})};
        GAMEWorld* w = start(level);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(GAMEDataManager::_dataLevel->getDifficulty(), d);
        ASSERT_TRUE(tickUntil([&] { return !w->m_enemies.empty(); }));
        const int gold = w->m_battleGold;
        killAll(w);
        const GAMEEnemyAttr* a = GAMEDataManager::_dataEnemy->getEnemyAttr(14);
        EXPECT_EQ(w->m_scores, static_cast<int>(static_cast<float>(a->costScore) * factors[d]));
        EXPECT_EQ(w->m_battleGold, gold + a->costGold);
    }
}

// What the result screen books comes from the battle itself: the escapes and the score of the
// last frame, copied to the level data when the battle ends.
TEST_F(BattleWorld, TheEscapesAndScoreOfTheBattleReachTheBooking) {
    TestLevel level;
    level.escape = 3;
    level.rounds = {TestLevel::round({TestLevel::spawn(14, 0), TestLevel::spawn(14, 30)})};
    GAMEWorld* w = start(level);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(tickUntil([&] { return count("enemyEscape") == 1; }));
    ASSERT_TRUE(tickUntil([&] { return !w->m_enemies.empty(); }));
    killAll(w);
    ASSERT_TRUE(tickUntil([&] { return w->m_isWin; }));
    EXPECT_EQ(GAMEDataManager::_dataLevel->getEscapeLeft(), 2);
    EXPECT_EQ(GAMEDataManager::_dataScores->getCurrScores(), w->m_scores);
    const GAMEBattleBooking::Outcome booked = GAMEBattleBooking::book(true);
    EXPECT_EQ(booked.escaped, 1);
    EXPECT_EQ(booked.score, w->m_scores);
    EXPECT_EQ(booked.goldReward, GAMEBattleBooking::goldReward(w->m_scores, 1, true, true, 0, 0));
}

TEST_F(BattleWorld, BuildingTakesExactlyEnoughGoldAndRefusesOneShort) {
    TestLevel level;
    level.rounds = {"[]"};
    GAMEWorld* w = start(level);
    ASSERT_NE(w, nullptr);
    const int cost = GAMEDataManager::_dataTurret->getTurretAttr(7)->buildCost1;
    w->m_battleGold = cost;
    ASSERT_NE(w->buildTurret(7, 2, 2), nullptr);
    EXPECT_EQ(w->m_battleGold, 0);
    w->m_battleGold = cost - 1;
    GAMEWorld::BuildRefusal why = GAMEWorld::BuildRefusal::None;
    EXPECT_EQ(w->buildTurret(7, 4, 2, &why), nullptr);
    EXPECT_EQ(why, GAMEWorld::BuildRefusal::NotEnoughGold);
    EXPECT_EQ(w->m_battleGold, cost - 1);
}
