// Leaving a battle and continuing it in a later run of the game: the round and its remaining
// spawns, the automatic save of every fifth round, turrets at their level without payment,
// enemies at their own speed, the paused start, and a snapshot that is read only once.
#include <algorithm>
#include <cmath>

#include "SaveFixture.h"
#include "guidance/GAMEHelpSystem.h"
#include "app/GAMEUtility.h"
#include "battle/units/GAMEEffectSlowDown.h"
#include "battle/units/GAMESuperTurret.h"
#include "battle/world/GAMEMap.h"
#include "data/GAMEDataTurret.h"
#include "map/BuildingInfoMap.h"
#include "map/GAMEPathArrow.h"
#include "platform/Sprite.h"
#include "platform/ui/UiText.h"

using namespace bw;
using bw::test::roundOf;
using bw::test::SaveFixture;
using bw::test::TestLevel;

namespace {

// Six rounds of one enemy, then a seventh of ten. The short rounds let a test play through several
// of them quickly, and the long one can be saved while part of its list is still to come. Rounds
// are indexed from 0, so the long one is index 6.
TestLevel sevenRounds() {
    TestLevel level;
    level.columns = 12;
    level.escape = 50;
    level.gold = 500;
    for (int r = 0; r < 7; ++r) level.rounds.push_back(roundOf(r == 6 ? 10 : 1));
    return level;
}

// True only when there is at least one tile and none is hidden. The empty case counts as not
// shown, so a world without tiles cannot pass for one that shows them.
bool tilesShown(GAMEWorld* w) {
    for (auto& t : w->m_colorTiles)
        if (!t->isVisible()) return false;
    return !w->m_colorTiles.empty();
}

} // namespace

// The pending list shrinks by one with each spawn, so its length says how far the round has got:
// 10 at the start, 7 after three spawns. The test saves at 7 and expects the continued battle to
// have the same 7 pending, with the round clock where it was.
TEST_F(SaveFixture, SavedInRoundSevenAfterThreeSpawnsTheRestSpawnOnTheirTimes) {
    writeLevel(sevenRounds());
    GAMEWorld* w = startNew();
    ASSERT_TRUE(w);
    // Jumps straight to index 6, the round with ten spawns, without playing the six before it.
    w->m_roundManage->setCurrRound(6);
    ASSERT_EQ(w->m_roundManage->m_enemyConfigs.size(), 10u);
    ASSERT_TRUE(tickUntil([&] { return w->m_roundManage->m_enemyConfigs.size() == 7; }));
    ticks(20);  // partway to the fourth spawn at 3 s
    // Copied into a local because the relaunch below closes this run and puts another world in its
    // place. Only plain values may be carried across it.
    const float savedRoundTime = w->m_roundManage->m_roundTime;
    ASSERT_EQ(w->m_enemies.size(), 3u);
    w->gameSave();

    w = relaunchAndContinue();
    ASSERT_TRUE(w);
    GAMERoundManage* rounds = w->m_roundManage.get();
    EXPECT_EQ(rounds->m_currRound, 6);
    ASSERT_EQ(rounds->m_enemyConfigs.size(), 7u) << "the first three spawns of the file are dropped";
    EXPECT_FLOAT_EQ(rounds->m_enemyConfigs.front()->m_time, 3.0f);
    EXPECT_NEAR(rounds->m_roundTime, savedRoundTime + GAME::kTick, 1e-4) << "restored, plus the rebuild's one step";
    EXPECT_EQ(w->m_enemies.size(), 3u);
    EXPECT_EQ(countPrefix("enemyShow"), 3) << "only the saved enemies are on the map";

    w->btnPlayTouchEvent();
    // Going from 7 to 6 is the fourth spawn. The two checks below put it within two ticks of 3 s:
    // a clock restarted at 0 would read lower here if the spawns came early, and a skipped wait
    // would show as well.
    ASSERT_TRUE(tickUntil([&] { return rounds->m_enemyConfigs.size() == 6; }));
    EXPECT_GE(rounds->m_roundTime, 3.0f);
    EXPECT_LT(rounds->m_roundTime, 3.0f + 2 * GAME::kTick) << "the fourth spawn comes when the restored clock reaches 3 s";
    ASSERT_TRUE(tickUntil([&] { return rounds->m_enemyConfigs.empty(); }));
    // 3 rebuilt enemies plus 7 spawned ones make 10. If the first three spawns were played again,
    // the count would be 13.
    EXPECT_EQ(countPrefix("enemyShow"), 10) << "3 saved and the 7 left of the round, none twice";
}

// The automatic save is tied to the start of a round, so it must hold that round untouched: the
// clock at 0, every spawn pending and no enemy on the map. Continuing from it then plays the round
// in full.
TEST_F(SaveFixture, RoundFiveWritesTheSnapshotAndContinuingPlaysItFromItsFirstSpawn) {
    TestLevel level = sevenRounds();
    // Four spawns in place of one, so that a count of 4 in the snapshot can only come from this
    // round's list.
    level.rounds[4] = roundOf(4, 0.5f);
    writeLevel(level);
    GAMEWorld* w = startNew();
    ASSERT_TRUE(w);
    w->m_roundManage->setCurrRound(2);  // round 3 first: its end starts round 4, whose end starts round 5
    ASSERT_TRUE(tickUntil([&] { return w->m_roundManage->m_currRound == 3; }));
    EXPECT_FALSE(snapshotOnDisk()) << "round 4 writes nothing";
    ASSERT_TRUE(tickUntil([&] { return w->m_roundManage->m_currRound == 4; }));
    // Nothing in this test calls gameSave, so the file can only have been written by the change to
    // round index 4.
    ASSERT_TRUE(snapshotOnDisk());
    // Looking at the file this way does not use it up; the relaunch below still continues from it.
    std::optional<GAMEBattleSnapshot> saved = snapshotFromDisk();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->round, 4);
    EXPECT_EQ(saved->roundLeftEnemy, 4) << "the whole list pending";
    EXPECT_FLOAT_EQ(saved->roundDeltaTime, 0);
    EXPECT_TRUE(saved->enemies.empty());

    w = relaunchAndContinue();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->m_roundManage->m_currRound, 4);
    EXPECT_EQ(w->m_roundManage->m_enemyConfigs.size(), 4u);
    w->btnPlayTouchEvent();
    ASSERT_TRUE(tickUntil([&] { return w->m_roundManage->m_enemyConfigs.empty(); }));
    EXPECT_EQ(w->m_roundManage->m_currRound, 4);
    EXPECT_EQ(countPrefix("enemyShow"), 4) << "round 5 played whole, once";
}

// Building and both upgrades are paid for before the save, and the gold is noted after that. A
// rebuild that went through the paying path would leave less gold than was noted.
TEST_F(SaveFixture, ALevelThreeTurretComesBackAtLevelThreeWithoutPayingAndItsTileBuilt) {
    writeLevel(sevenRounds());
    GAMEWorld* w = startNew();
    ASSERT_TRUE(w);
    ticks(1);
    // Enough for the turret and its two upgrades, so none of them is refused for lack of gold.
    w->m_battleGold = 5000;
    GAMETurret* t = w->buildTurret(7, 4, 2);
    ASSERT_TRUE(t);
    ASSERT_TRUE(w->levelUpTurret(t));
    ASSERT_TRUE(w->levelUpTurret(t));
    ASSERT_EQ(t->m_level, 3);
    const Vec2 pos = t->position();
    const int zorder = t->localZOrder();
    const int gold = w->m_battleGold;
    w->gameSave();

    w = relaunchAndContinue();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->m_turrets.size(), 1u);
    GAMETurret* back = w->m_turrets.front().get();
    EXPECT_EQ(back->m_id, 7);
    EXPECT_EQ(back->m_level, 3);
    EXPECT_EQ(back->position(), pos);
    EXPECT_EQ(back->localZOrder(), zorder);
    EXPECT_EQ(back->parent(), static_cast<Node*>(w->m_map));
    EXPECT_EQ(w->m_battleGold, gold) << "levels restored are not paid for";
    // The occupied tiles are kept in a shared map apart from the turret list, so the rebuild has
    // to mark the tile as well as add the turret. Without the mark a second turret could be placed
    // on top.
    EXPECT_TRUE(BuildingInfoMap::sharedBuildingInfoMap()->isHasBuilt(4, 2));
    EXPECT_EQ(w->buildTurret(7, 4, 2), nullptr) << "the tile is taken again";
}

// The snapshot holds both the current and the original speed of an enemy, but not the slowing
// effect as something still running. The rebuild therefore has to start from the original speed:
// an enemy brought back at the slowed one would have no effect left whose end could speed it up
// again.
TEST_F(SaveFixture, ASlowedEnemyComesBackAtItsOwnSpeedWithItsHealth) {
    writeLevel(sevenRounds());
    GAMEWorld* w = startNew();
    ASSERT_TRUE(w);
    w->m_roundManage->setCurrRound(6);
    // Waits for an enemy that also has a path to walk. The empty check has to come first, since
    // front() on an empty list is undefined.
    ASSERT_TRUE(tickUntil([&] { return !w->m_enemies.empty() && !w->m_enemies.front()->m_path.empty(); }));
    ticks(30);
    GAMEEnemy* e = w->m_enemies.front().get();
    e->addEffect(GAMEEffectSlowDown::create(30, 0.4f).get());  // the enemy holds it
    ticks(2);
    ASSERT_LT(e->m_speed, e->m_originalSpeed);
    // Half the full health leaves the enemy alive but hurt, so the restored value can be told from
    // that of a fresh spawn. The result is read back from the enemy instead of being computed.
    e->beAttack(e->m_originalHealth / 2, 0);
    const int health = e->m_health, full = e->m_originalHealth;
    const float ownSpeed = e->m_originalSpeed;
    const Vec2 pos = e->position();
    w->gameSave();
    ASSERT_TRUE(snapshotFromDisk());
    EXPECT_LT(snapshotFromDisk()->enemies.front().currSpeed, ownSpeed) << "the slowed speed is written";

    w = relaunchAndContinue();
    ASSERT_TRUE(w);
    ASSERT_FALSE(w->m_enemies.empty());
    GAMEEnemy* back = w->m_enemies.front().get();
    EXPECT_EQ(back->m_id, 14);
    EXPECT_FLOAT_EQ(back->m_speed, ownSpeed);
    EXPECT_FLOAT_EQ(back->m_originalSpeed, ownSpeed);
    EXPECT_TRUE(back->effects().empty());
    EXPECT_EQ(back->m_health, health);
    EXPECT_EQ(back->m_originalHealth, full);
    // The rebuild runs one step, which moves the enemy by about its speed times one tick. The
    // limit allows half a step more.
    EXPECT_LT((back->position() - pos).length(), ownSpeed * GAME::kTick * 1.5f) << "where it stood, one step on";
    w->btnPlayTouchEvent();
    const Vec2 from = back->position();
    ticks(30);
    // 30 ticks are half a second, so the enemy should cover half its speed, give or take a tenth
    // of it. The distance is measured in a straight line, so a corner within those ticks would
    // make it come out shorter.
    EXPECT_NEAR((back->position() - from).length(), ownSpeed * 0.5f, ownSpeed * 0.1f) << "walks on at its own speed";
}

TEST_F(SaveFixture, AContinuedBattleWaitsPausedWithTilesAndRoutesShownUntilPlay) {
    writeLevel(sevenRounds());
    GAMEWorld* w = startNew();
    ASSERT_TRUE(w);
    ticks(60);
    w->gameSave();

    // The steps of relaunchAndContinue are taken one by one here, because that helper returns only
    // after the rebuild and this test looks at the world before it.
    shutDown();
    boot();
    w = openPlayScene();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isRebuildPending()) << "turrets and enemies follow on the next frame";
    EXPECT_TRUE(Stage::instance().scheduler().isScheduled(w, GAMEWorld::kContinueRebuildKey));
    ticks(1);
    EXPECT_FALSE(w->isRebuildPending());
    EXPECT_TRUE(w->m_isPaused);
    EXPECT_TRUE(GAME::getInstance()->isPaused());
    EXPECT_TRUE(tilesShown(w));
    // Read after the rebuild, whose single step moves the battle on. From here to the Play button
    // the clock must stand still.
    const double clock = w->battleSeconds();
    ticks(60);
    EXPECT_DOUBLE_EQ(w->battleSeconds(), clock) << "nothing moves while it waits";
    // The loop below passes on an empty list, so the list is first checked to hold something.
    EXPECT_FALSE(w->m_shownArrows.empty()) << "the enemies' routes are shown";
    for (auto& a : w->m_shownArrows) EXPECT_TRUE(a->isVisible());

    w->btnPlayTouchEvent();
    EXPECT_FALSE(w->m_isPaused);
    EXPECT_FALSE(tilesShown(w));
    for (auto& a : w->m_shownArrows) EXPECT_FALSE(a->isVisible());
    ticks(10);
    EXPECT_GT(w->battleSeconds(), clock);
}

// A full charge makes the super turret ready, and its lesson pauses the stage at once: the
// battle must already be whole on screen, with the HUD showing its figures.
TEST_F(SaveFixture, AContinuedBattleIsWholeWhenItsFullyChargedSuperTurretIsReady) {
    writeLevel(sevenRounds());
    GAMEWorld* w = startNew();
    ASSERT_TRUE(w);
    ticks(60);
    ASSERT_TRUE(w->buildTurret(10, 11, 2));
    ASSERT_TRUE(w->m_superTurret);
    w->m_superTurret->setChargeValue(GAMESuperTurret::kMaxChargeValue);
    const int escapes = w->m_escapeLeft;
    w->gameSave();

    shutDown();
    boot();
    // The listener writes to these two locals by reference, so it has to be removed before the
    // test returns.
    size_t turretsWhenReady = 0;
    int readyPosts = 0;
    auto& events = Stage::instance().eventDispatcher();
    // Added before the play scene opens, so a post from the rebuild cannot be missed. It notes how
    // many turrets stand at the moment of the post: 0 would mean the super turret announced itself
    // before the others were back.
    auto ready = events.addCustomListener("superEnterReady", [&](CustomEvent&) {
        ++readyPosts;
        if (GAMEWorld* now = world()) turretsWhenReady = now->m_turrets.size();
        // Stands in for the lesson by pausing the stage inside the post. Work left for a later
        // frame would then not get done, and the checks below would find it missing.
        Stage::instance().setPaused(true);
    });
    w = openPlayScene();
    ASSERT_TRUE(w);
    ticks(3);
    EXPECT_EQ(readyPosts, 1);
    EXPECT_EQ(turretsWhenReady, 1u) << "the turret is back before the super turret announces itself";
    EXPECT_FALSE(w->isRebuildPending());
    EXPECT_EQ(w->m_turrets.size(), 1u);
    EXPECT_TRUE(w->m_superTurret->m_isReadyMode);
    ASSERT_NE(w->m_textCanEscape, nullptr);
    EXPECT_EQ(w->m_textCanEscape->string(), std::to_string(escapes));
    events.removeListener(ready.get());
    // The stage is shared by the whole process, so a pause left on would carry over into whatever
    // runs next.
    Stage::instance().setPaused(false);
}

// Saved in its build phase, a battle comes back in it: its turrets standing, no round begun.
TEST_F(SaveFixture, ABattleSavedInItsBuildPhaseContinuesInIt) {
    writeLevel(sevenRounds());
    GAMEWorld* w = startNew();
    ASSERT_TRUE(w);
    w->openBuildPhase();
    ASSERT_TRUE(w->isBuildPhase());
    // Extra gold so that the turret can be paid for; the balance is noted only after it is built.
    w->m_battleGold += 500;
    ASSERT_TRUE(w->buildTurret(7, 3, 2));
    const int gold = w->m_battleGold;
    w->gameSave();

    w = relaunchAndContinue();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->isRebuildPending());
    EXPECT_TRUE(w->isBuildPhase());
    EXPECT_TRUE(w->m_isPaused);
    EXPECT_EQ(w->m_battleGold, gold);
    ASSERT_EQ(w->m_turrets.size(), 1u);
    EXPECT_FALSE(w->m_turrets.front()->isReadyToBuild());
    ticks(30);
    // -1 means that no round has begun; the first round is 0. Thirty ticks show that the continued
    // battle does not slip into it by itself.
    EXPECT_EQ(w->roundManage()->m_currRound, -1) << "no round comes before the start";
    EXPECT_TRUE(w->startFirstRound());
    // startFirstRound only lets the round come; the index changes to 0 on the next tick.
    ticks(1);
    EXPECT_EQ(w->roundManage()->m_currRound, 0);
}

// Continuing uses up the snapshot, so leaving without a new save leaves nothing behind. The file
// is checked right after the continue, and the offer again after another restart.
TEST_F(SaveFixture, AContinuedBattleLeftWithoutSavingCannotBeContinuedAgain) {
    writeLevel(sevenRounds());
    GAMEWorld* w = startNew();
    ASSERT_TRUE(w);
    ticks(60);
    w->gameSave();
    ASSERT_TRUE(snapshotOnDisk());
    ASSERT_TRUE(relaunchAndContinue());
    EXPECT_FALSE(snapshotOnDisk()) << "read once";
    EXPECT_FALSE(level()->hasLevelDataFile());
    // The earlier pointer belongs to the run that was shut down, so the world is fetched anew.
    w = world();
    w->btnPlayTouchEvent();
    ticks(60);
    // The player leaves (the scene goes) and comes back another day.
    shutDown();
    boot();
    EXPECT_FALSE(level()->hasLevelDataFile()) << "the main menu does not offer to continue";
}

// Save, continue and save again at once: the same battle both times (the rebuild runs one step,
// so positions and the round clock may have moved by that step).
TEST_F(SaveFixture, SavingAContinuedBattleAtOnceGivesTheSameSnapshot) {
    writeLevel(sevenRounds());
    GAMEWorld* w = startNew({7, 10, 11});
    ASSERT_TRUE(w);
    w->m_roundManage->setCurrRound(6);
    // Four of the ten spawns are out and six are pending, so the snapshot has something in both
    // its enemies and its spawns left.
    ASSERT_TRUE(tickUntil([&] { return w->m_roundManage->m_enemyConfigs.size() == 6; }));
    w->m_battleGold = 5000;
    // Far from the road's start, so no shot lands in the rebuild's step.
    GAMETurret* a = w->buildTurret(10, 11, 2);
    ASSERT_TRUE(a);
    ASSERT_TRUE(w->levelUpTurret(a));
    ASSERT_TRUE(w->buildTurret(11, 10, 2));
    // Figures that a fresh battle would not show, so a field that is dropped and falls back to its
    // starting value fails the comparison.
    w->m_killedNum = 9;
    w->m_scores = 321;
    w->m_escapeLeft = 17;
    if (w->m_superTurret) w->m_superTurret->setChargeValue(42);
    GAMEDataManager::_dataTurret->setCurrLevelSoldTurretNum(2);
    // Taken with no tick before gameSave, so it describes the same moment as the file.
    const GAMEBattleSnapshot first = w->captureSnapshot();
    w->gameSave();

    w = relaunchAndContinue();
    ASSERT_TRUE(w);
    w->gameSave();
    std::optional<GAMEBattleSnapshot> again = snapshotFromDisk();
    ASSERT_TRUE(again);
    const GAMEBattleSnapshot& second = *again;
    EXPECT_EQ(second.level, first.level);
    EXPECT_EQ(second.difficulty, first.difficulty);
    EXPECT_EQ(second.round, first.round);
    EXPECT_EQ(second.roundLeftEnemy, first.roundLeftEnemy);
    // One step of the rebuild plus half a tick of slack; a second step would fail.
    EXPECT_NEAR(second.roundDeltaTime, first.roundDeltaTime, 1.5 * GAME::kTick);
    EXPECT_EQ(second.battleGold, first.battleGold);
    EXPECT_EQ(second.killed, first.killed);
    EXPECT_EQ(second.timeLeft, first.timeLeft);
    EXPECT_EQ(second.escapeLeft, first.escapeLeft);
    EXPECT_EQ(second.scores, first.scores);
    EXPECT_EQ(second.superCharge, first.superCharge);
    EXPECT_EQ(second.soldTurretNum, first.soldTurretNum);
    EXPECT_EQ(second.useItemTimes, first.useItemTimes);
    EXPECT_EQ(second.selectTurretIDs, first.selectTurretIDs);
    EXPECT_EQ(second.selectIDs, first.selectIDs);
    ASSERT_EQ(second.turrets.size(), first.turrets.size());
    for (size_t i = 0; i < first.turrets.size(); ++i) {
        EXPECT_EQ(second.turrets[i].id, first.turrets[i].id);
        EXPECT_EQ(second.turrets[i].level, first.turrets[i].level);
        EXPECT_EQ(second.turrets[i].pos, first.turrets[i].pos);
        EXPECT_EQ(second.turrets[i].zorder, first.turrets[i].zorder);
    }
    ASSERT_EQ(second.enemies.size(), first.enemies.size());
    ASSERT_FALSE(first.enemies.empty());
    for (size_t i = 0; i < first.enemies.size(); ++i) {
        const auto &x = first.enemies[i], &y = second.enemies[i];
        EXPECT_EQ(y.id, x.id);
        EXPECT_EQ(y.oriHealth, x.oriHealth);
        EXPECT_EQ(y.currHealth, x.currHealth);
        EXPECT_FLOAT_EQ(y.oriSpeed, x.oriSpeed);
        EXPECT_FLOAT_EQ(y.healthXishu, x.healthXishu);
        EXPECT_FLOAT_EQ(y.speedXishu, x.speedXishu);
        // Only the final checkpoint is compared, since the rebuild's step moves the enemy along
        // its path.
        EXPECT_EQ(y.checkPoints.back(), x.checkPoints.back());
        EXPECT_LT((y.pos - x.pos).length(), x.oriSpeed * GAME::kTick * 1.5f);
    }
}

// The time machine's call: back to the start of the previous round, kills kept.
TEST_F(SaveFixture, TurningBackARoundRestoresItsStartAndPlaysItAgain) {
    writeLevel(sevenRounds());
    GAMEWorld* w = startNew();
    ASSERT_TRUE(w);
    // The argument is how many rounds to go back. With nothing recorded yet the call is refused.
    EXPECT_FALSE(w->readRoundInfo(0)) << "no round info before the first round";
    ASSERT_TRUE(tickUntil([&] { return w->m_roundManage->m_currRound == 0; }));
    ASSERT_TRUE(tickUntil([&] { return w->m_roundManage->m_currRound == 1; }));
    ASSERT_TRUE(tickUntil([&] { return w->m_roundManage->m_currRound == 2; }));
    // Round 3 begins: build during it, then reach round 4.
    const int goldAtThree = w->m_battleGold, escapesAtThree = w->m_escapeLeft, scoresAtThree = w->m_scores;
    const int chargeAtThree = w->m_superTurret ? w->m_superTurret->m_chargeValue : 0;
    // Changed after the figures above were noted, so the gold has to go back to the noted value
    // and the turret has to disappear.
    w->m_battleGold += 2000;
    ASSERT_TRUE(w->buildTurret(7, 3, 2));
    ASSERT_TRUE(tickUntil([&] { return w->m_roundManage->m_currRound == 3; }));
    ASSERT_TRUE(w->buildTurret(7, 5, 2));
    // Set after the start of round index 2 was recorded, so a restore that also covered kills
    // would not leave it at 4.
    w->m_killedNum = 4;
    const int turretsAtFour = static_cast<int>(w->m_turrets.size());
    ASSERT_EQ(turretsAtFour, 2);

    EXPECT_FALSE(w->readRoundInfo(5)) << "more rounds back than were played";
    // A refused call must leave the battle as it was, so both turrets still stand.
    EXPECT_EQ(w->m_turrets.size(), 2u);
    // From index 3 back to index 2. Both turrets were built after that start, so neither may
    // remain, and the tile of the first must be free again.
    ASSERT_TRUE(w->readRoundInfo(1));
    EXPECT_EQ(w->m_roundManage->m_currRound, 2);
    EXPECT_FLOAT_EQ(w->m_roundManage->m_roundTime, 0);
    EXPECT_EQ(w->m_roundManage->m_enemyConfigs.size(), 1u) << "round 3 from its first spawn";
    EXPECT_EQ(w->m_battleGold, goldAtThree);
    EXPECT_EQ(w->m_escapeLeft, escapesAtThree);
    EXPECT_EQ(w->m_scores, scoresAtThree);
    if (w->m_superTurret) {
        EXPECT_EQ(w->m_superTurret->m_chargeValue, chargeAtThree);
    }
    EXPECT_TRUE(w->m_turrets.empty()) << "no turret stood at the start of round 3";
    EXPECT_TRUE(w->m_enemies.empty());
    EXPECT_EQ(w->m_killedNum, 4) << "kills are kept";
    EXPECT_FALSE(BuildingInfoMap::sharedBuildingInfoMap()->isHasBuilt(3, 2));

    // Played again, round 4's start now holds the turret built in round 3.
    ASSERT_TRUE(tickUntil([&] { return w->m_roundManage->m_currRound == 3; }));
    ASSERT_TRUE(tickUntil([&] { return w->m_roundManage->m_currRound == 4; }));
    // On the first pass the start of round index 3 was recorded with a turret on tile 3, 2.
    // Nothing is built on this pass, so finding no turret shows that the newer record replaced the
    // older one.
    ASSERT_TRUE(w->readRoundInfo(1));
    EXPECT_EQ(w->m_roundManage->m_currRound, 3);
    EXPECT_TRUE(w->m_turrets.empty()) << "round 4 started again without a turret this time";
}

// A snapshot whose battle is already decided (no escapes left) ends in the rebuild's step: the
// defeat shows, with no build tiles over it, and nothing is left to continue.
TEST_F(SaveFixture, ASnapshotWithNoEscapesLeftEndsInDefeatWhenContinued) {
    writeLevel(sevenRounds());
    GAMEWorld* w = startNew();
    ASSERT_TRUE(w);
    ticks(30);
    GAMEBattleSnapshot s = w->captureSnapshot();
    // The captured snapshot is edited and written directly, because gameSave would store the
    // battle's real number of escapes.
    s.escapeLeft = 0;
    ASSERT_TRUE(level()->saveCurrLevelDataToFile(s.toMap()));

    w = relaunchAndContinue();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->m_isOver);
    EXPECT_TRUE(w->m_isPaused);
    // A continued battle normally waits paused with its build tiles shown. This one is paused
    // because it is over, so they must be hidden.
    EXPECT_FALSE(tilesShown(w));
    EXPECT_FALSE(snapshotOnDisk());
}

// The same decided battle with the super turret fully charged: its lesson starts in the rebuild
// and must be gone with the battle, leaving the defeat's button free and the stage running.
TEST_F(SaveFixture, TheSuperTurretsLessonDoesNotOutliveAContinuedBattleThatEndsAtOnce) {
    writeLevel(sevenRounds());
    GAMEWorld* w = startNew();
    ASSERT_TRUE(w);
    ticks(30);
    GAMEBattleSnapshot s = w->captureSnapshot();
    s.escapeLeft = 0;
    s.superCharge = GAMESuperTurret::kMaxChargeValue;
    ASSERT_TRUE(level()->saveCurrLevelDataToFile(s.toMap()));

    // Gives the game a single lesson, started by the super turret's event. It is written before
    // the relaunch so that the new run can find it.
    m_saves.dir().write("data/help/helpSystem.json", R"([{"id": 6, "trigEventName": "superEnterReady"}])");
    std::vector<std::string> lesson;
    GAMEHelpSystem::setTraceObserver([&](const std::string& line) { lesson.push_back(line); });
    w = relaunchAndContinue();
    ASSERT_TRUE(w);
    ticks(3);
    // The observer refers to the local list, so it is taken off before that list goes out of
    // scope.
    GAMEHelpSystem::setTraceObserver(nullptr);
    // The whole trace is compared, so a lesson that started again after being set aside would fail
    // too.
    EXPECT_EQ(lesson, (std::vector<std::string>{"help: 6 started", "help: 6 step 0", "help: 6 set aside"}));
    EXPECT_TRUE(w->m_isOver);
    EXPECT_FALSE(Stage::instance().isPaused());
    EXPECT_EQ(GAMEUtility::seekNodeByName(Stage::instance().runningScene(), GAMEHelpSystem::kStepNodeName), nullptr);
    // Compares the first position of each event in the recorded order. If the super turret never
    // announced itself, find returns end(), which is not before anything, and the check fails.
    EXPECT_TRUE(std::find(m_events.begin(), m_events.end(), "superEnterReady") < std::find(m_events.begin(), m_events.end(), "battleEnded"))
        << "the lesson started inside the battle, so its end set it aside";
}
