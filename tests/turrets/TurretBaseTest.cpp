// The turret base: targeting and the ring's edges, aiming sectors, prices, levels and the
// support turret's damage bonus, on the shipped first level with enemies set out by hand.
#include <gtest/gtest.h>

#include "TurretWorld.h"
#include "battle/turrets/GAMETurretT017.h"
#include "battle/units/GAMEEffectAddDamage.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataTurret.h"
#include "map/BuildingInfoMap.h"

using bw::test::TurretWorld;

// The rotation is added first, then the sum is rounded to a whole degree and wrapped at 360. So
// 19.6 becomes 20 and lands in the sector centred on 30, 359.6 becomes 360 and lands in 10, and
// 300 rotated by 90 gives 390, which is 30.
TEST(TurretSector, HeadingsFallIntoTheCentreOfTheirTwentyDegreeSector) {
    struct Case {
        float heading, rotation;
        int sector;
    } cases[] = {
        {19.4f, 0, 10}, {19.6f, 0, 30}, {359.6f, 0, 10}, {230, 0, 230}, {0, 0, 10},  {20, 0, 30},
        {39.4f, 0, 30}, {39.6f, 0, 50}, {40, 0, 50},    {180, 0, 190},   {350, 0, 350}, {10, 90, 110}, {300, 90, 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GAMETurret::sectorAngleOf(c.heading, c.rotation), c.sector) << c.heading << " rotated " << c.rotation;
}

TEST(TurretPrice, SoldForSeventyPerCentOfWhatWasPaidOrAllOfItBeforeItWasBuilt) {
    // Prices per level; the refund is based on the sum up to the turret's level. At level 3 that
    // is 450, of which 70 per cent is 315. A level past the table gives 0.
    const int costs[3] = {100, 150, 200};
    EXPECT_EQ(GAMETurret::soldMoneyOf(costs, 1, false), 70);
    EXPECT_EQ(GAMETurret::soldMoneyOf(costs, 2, false), 175);
    EXPECT_EQ(GAMETurret::soldMoneyOf(costs, 3, false), 315);
    EXPECT_EQ(GAMETurret::soldMoneyOf(costs, 3, true), 450);
    EXPECT_EQ(GAMETurret::soldMoneyOf(costs, 4, false), 0);
    const int odd[3] = {33, 0, 0};
    EXPECT_EQ(GAMETurret::soldMoneyOf(odd, 1, false), 23);  // 23.1 truncated
}

TEST(TurretCreate, MakesTheTwelveKindsAndNothingElse) {
    // Not used by name, but it boots the game whose turret data and pictures the checks below
    // depend on.
    TurretWorld w;
    for (int id = 7; id <= 18; ++id) {
        bw::Rc<GAMETurret> t = GAMETurret::create(id);
        ASSERT_TRUE(t) << id;
        EXPECT_EQ(t->m_id, id);
        EXPECT_EQ(t->m_level, 1);
        ASSERT_TRUE(t->m_sprite) << id;
        EXPECT_TRUE(t->m_sprite->hasPicture()) << "turret " << id << " has no body picture";
        EXPECT_NEAR(t->contentSize().width, 50, 0.01) << id;  // fitted into one tile
        const GAMETurretAttr* a = GAMEDataManager::_dataTurret->getTurretAttr(id);
        // The table gives ranges in tiles and the turret keeps them in map units, 50 to a tile.
        EXPECT_FLOAT_EQ(t->m_range, a->attackRange1 * 50);
        EXPECT_FLOAT_EQ(t->m_minRange, a->attackMangQu * 50);
        // Levels count from 1 but the price array from 0, so index 1 holds the price of level 2.
        EXPECT_EQ(t->m_buildCost[1], a->buildCost2);
    }
    EXPECT_FALSE(GAMETurret::create(6));
    EXPECT_FALSE(GAMETurret::create(19));
}

TEST(TurretTargeting, PicksTheNewestEnemyInsideTheRingAndKeepsItUntilItLeaves) {
    TurretWorld w;
    GAMETurret* t = w.build(7, 9, 6);
    ASSERT_TRUE(t);
    const float range = t->m_range;
    GAMEEnemy* older = w.enemyFrom(t, 60);
    // Placed farther out than the older enemy, so choosing it cannot be explained by distance.
    GAMEEnemy* newer = w.enemyFrom(t, range - 20);
    w.frames(1);
    EXPECT_EQ(t->targetEnemy(), newer) << "the one spawned later wins";
    // A nearer enemy does not take the target away.
    w.enemyFrom(t, 10);
    w.frames(1);
    EXPECT_EQ(t->targetEnemy(), newer);
    // Kept at exactly the range, dropped beyond it with its last place remembered.
    newer->setPosition(t->position() + bw::Vec2(range, 0));
    w.frames(1);
    EXPECT_EQ(t->targetEnemy(), newer);
    newer->setPosition(t->position() + bw::Vec2(range + 1, 0));
    w.frames(1);
    // Two other enemies are still in the ring, so the turret may already have a new target; only
    // the loss of this one is checked.
    EXPECT_NE(t->targetEnemy(), newer);
    // The remembered place is where the enemy stood when it was dropped, one unit outside the
    // ring, not its last point inside.
    EXPECT_FLOAT_EQ(t->m_lastTargetPos.x, t->position().x + range + 1);
    (void)older;
}

// The outer edge differs for picking and keeping: an enemy at exactly the range is not picked,
// though a current target there is kept. The inner edge is the same for both: at 60 an enemy is
// neither picked nor kept, at 61 it is picked.
TEST(TurretTargeting, TheRingsEdgeIsNotPickedUpAndTheBlindZoneNeitherPickedNorKept) {
    TurretWorld w;
    GAMETurret* gun = w.build(7, 9, 6);
    GAMETurret* mortar = w.build(15, 18, 9);  // blind zone of 1.2 tiles
    ASSERT_TRUE(gun && mortar);
    ASSERT_FLOAT_EQ(mortar->m_minRange, 60);
    GAMEEnemy* atEdge = w.enemyFrom(gun, gun->m_range);
    GAMEEnemy* inBlind = w.enemyFrom(mortar, 60);
    w.frames(1);
    EXPECT_EQ(gun->targetEnemy(), nullptr);
    EXPECT_EQ(mortar->targetEnemy(), nullptr);
    inBlind->setPosition(mortar->position() + bw::Vec2(61, 0));
    w.frames(1);
    EXPECT_EQ(mortar->targetEnemy(), inBlind);
    inBlind->setPosition(mortar->position() + bw::Vec2(60, 0));
    w.frames(1);
    EXPECT_EQ(mortar->targetEnemy(), nullptr) << "a target that walks into the blind zone is dropped";
    // A dead enemy is dropped at the next step.
    atEdge->setPosition(gun->position() + bw::Vec2(50, 0));
    w.frames(1);
    ASSERT_EQ(gun->targetEnemy(), atEdge);
    atEdge->dead(false);
    w.frames(1);
    EXPECT_EQ(gun->targetEnemy(), nullptr);
}

TEST(TurretAttackClock, ANewTurretWaitsOneIntervalThenFiresAtItsRate) {
    TurretWorld w;
    GAMETurret* t = w.build(18, 9, 6);  // the arc: damage lands at once
    ASSERT_TRUE(t);
    // Health far above the total damage, so the enemy outlasts every shot and its loss counts the
    // hits.
    GAMEEnemy* e = w.enemyFrom(t, 50, 100000);
    const int hit = static_cast<int>(t->m_damage);
    const float interval = t->m_attackIntervalTime;
    // Checks 0.05 s either side of the first interval, which shows that a new turret does not fire
    // on arrival.
    w.seconds(interval - 0.05f);
    EXPECT_EQ(e->m_health, 100000);
    w.seconds(0.1f);
    EXPECT_EQ(e->m_health, 100000 - hit);
    w.seconds(interval * 4);
    // One shot already fired plus four more intervals makes five hits. One hit of slack is allowed
    // because time advances in whole ticks and the last shot may fall on either side of the check.
    EXPECT_NEAR(100000 - e->m_health, hit * 5, hit);
}

TEST(TurretLevels, EachLevelUpCostsTheNextPriceAndAThirdIsRefused) {
    TurretWorld w;
    GAMETurret* t = w.build(7, 9, 6);
    ASSERT_TRUE(t);
    // Prices set by hand keep the gold sums below independent of the turret table.
    t->m_buildCost[1] = 150;
    t->m_buildCost[2] = 200;
    w.world->m_battleGold = 1000;
    EXPECT_EQ(t->getLevelUpMoney(), 150);
    EXPECT_TRUE(w.world->levelUpTurret(t));
    EXPECT_EQ(w.world->m_battleGold, 850);
    EXPECT_EQ(t->m_level, 2);
    EXPECT_EQ(t->getLevelUpMoney(), 200);
    const GAMETurretAttr* a = GAMEDataManager::_dataTurret->getTurretAttr(7);
    EXPECT_FLOAT_EQ(t->m_damage, static_cast<float>(a->damage2));
    EXPECT_FLOAT_EQ(t->m_range, a->attackRange2 * 50);
    // One gold short of the price of 200; the exact amount is enough just below and leaves 0.
    w.world->m_battleGold = 199;
    EXPECT_FALSE(w.world->levelUpTurret(t)) << "not enough gold";
    w.world->m_battleGold = 200;
    EXPECT_TRUE(w.world->levelUpTurret(t));
    EXPECT_EQ(w.world->m_battleGold, 0);
    EXPECT_EQ(t->m_level, 3);
    EXPECT_EQ(t->getLevelUpMoney(), 0);
    // Plenty of gold, so this refusal can come only from the top level, whose next price is 0.
    w.world->m_battleGold = 1000;
    EXPECT_FALSE(w.world->levelUpTurret(t));
    // Calling the turret directly skips the world's check, and level 3 still holds with no gold
    // taken.
    t->levelUp(true);
    EXPECT_EQ(t->m_level, 3);
    EXPECT_EQ(w.world->m_battleGold, 1000);
    EXPECT_EQ(t->record()->level, 3);
}

TEST(TurretSelling, RefundsSeventyPerCentFreesTheTileAndMakesEnemiesReplan) {
    TurretWorld w;
    GAMETurret* t = w.build(7, 9, 6);
    ASSERT_TRUE(t);
    t->m_buildCost[0] = 100;
    t->m_buildCost[1] = 150;
    t->m_buildCost[2] = 200;
    // Levels raised on the turret itself, without paying through the world; the refund still
    // counts all three prices: 450 * 0.7 = 315.
    t->levelUp(false);
    t->levelUp(false);
    // Has to be on the map before the sale, since the sale is what marks it as waiting for a new
    // path.
    GAMEEnemy* e = w.enemyAt(w.tile(3, 4));
    const int sold = GAMEDataManager::_dataTurret->getCurrLevelSoldTurretNum();
    w.world->m_battleGold = 0;
    EXPECT_TRUE(w.world->sellTurret(t));
    EXPECT_EQ(w.world->m_battleGold, 315);
    EXPECT_FALSE(BuildingInfoMap::sharedBuildingInfoMap()->isHasBuilt(9, 6));
    EXPECT_TRUE(w.world->m_turrets.empty());
    EXPECT_TRUE(e->hasState(GAMEEnemy::kStatePathPending));
    EXPECT_EQ(GAMEDataManager::_dataTurret->getCurrLevelSoldTurretNum(), sold + 1);
    // The record outlives the turret.
    ASSERT_EQ(w.world->m_turretRecords.size(), 1u);
    // Read through the world's records, as the turret itself has left the world by now.
    EXPECT_EQ(w.world->m_turretRecords[0]->level, 3);
}

TEST(TurretSelling, ATurretPlacedWhilePausedIsTranslucentAndRefundedInFullUntilTheBattleGoesOn) {
    TurretWorld w;
    w.world->gamePause(true, true);
    const int gold = w.world->m_battleGold = 500;
    GAMETurret* t = w.world->buildTurret(7, 9, 6);
    ASSERT_TRUE(t);
    // The price is taken at once even while paused, which is why the sale below has to give it all
    // back.
    EXPECT_EQ(w.world->m_battleGold, gold - t->m_buildCost[0]);
    EXPECT_TRUE(t->isReadyToBuild());
    EXPECT_EQ(t->m_sprite->opacity(), 100);
    const int sold = GAMEDataManager::_dataTurret->getCurrLevelSoldTurretNum();
    EXPECT_TRUE(w.world->sellTurret(t));
    EXPECT_EQ(w.world->m_battleGold, gold);
    // Taking back a turret that was never really built does not count as a sale.
    EXPECT_EQ(GAMEDataManager::_dataTurret->getCurrLevelSoldTurretNum(), sold);
    // Building on the same tile again also shows that the first sale freed it.
    GAMETurret* again = w.world->buildTurret(7, 9, 6);
    ASSERT_TRUE(again);
    w.world->gameResume();
    EXPECT_FALSE(again->isReadyToBuild());
    EXPECT_EQ(again->m_sprite->opacity(), 255);
    // Once the battle goes on, the ordinary 70 per cent applies, here to the first price alone.
    EXPECT_EQ(again->getSoldMoney(), static_cast<int>(again->m_buildCost[0] * 0.7));
}

TEST(TurretBonus, TheStrongestSupportWinsAndTheBonusEndsShortlyAfterItIsSold) {
    TurretWorld w;
    GAMETurret* gun = w.build(7, 9, 6);
    ASSERT_TRUE(gun);
    gun->setOriginalDamage(20);
    GAMETurret* weak = w.build(17, 9, 7);
    w.frames(2);
    EXPECT_FLOAT_EQ(gun->m_damage, 23) << "20 with a 0.15 bonus";
    GAMETurret* strong = w.build(17, 9, 5);
    ASSERT_TRUE(weak && strong);
    strong->levelUp(false);
    strong->levelUp(false);
    w.frames(3);
    // 20 * 1.35 = 27. Adding both bonuses would give 20 * 1.5 = 30, so the stronger one replaces
    // the weaker, and a single effect is left on the gun.
    EXPECT_FLOAT_EQ(gun->m_damage, 27) << "only the 0.35 bonus";
    ASSERT_EQ(gun->effects().size(), 1u);
    EXPECT_FLOAT_EQ(gun->effects()[0]->value(), 0.35f);
    w.world->sellTurret(strong);
    // Longer than the 0.1 s a bonus outlives its beacon, so the strong one has run out and the
    // weak one has taken over.
    w.seconds(0.2f);
    EXPECT_FLOAT_EQ(gun->m_damage, 23) << "back to the weaker beacon's bonus";
    w.world->sellTurret(weak);
    w.seconds(0.05f);
    EXPECT_FLOAT_EQ(gun->m_damage, 23) << "the bonus runs out 0.1 s after the sale";
    // Now 0.15 s after the sale, past the 0.1 s limit, so the damage is back to the original 20.
    w.seconds(0.1f);
    EXPECT_FLOAT_EQ(gun->m_damage, 20);
    EXPECT_TRUE(gun->effects().empty());
}

TEST(TurretBonus, ALevelUpUnderABonusKeepsItAndNeverEndsBelowTheLevelsOwnDamage) {
    TurretWorld w;
    GAMETurret* gun = w.build(7, 9, 6);
    GAMETurret* beacon = w.build(17, 9, 7);
    ASSERT_TRUE(gun && beacon);
    w.frames(2);
    const GAMETurretAttr* a = GAMEDataManager::_dataTurret->getTurretAttr(7);
    EXPECT_FLOAT_EQ(gun->m_damage, a->damage1 * 1.15f);
    // Changes the base damage while the bonus is active, so the 1.15 must now apply to the second
    // level's damage.
    gun->levelUp(false);
    w.frames(2);
    EXPECT_NEAR(gun->m_damage, a->damage2 * 1.15f, 1e-3);
    w.world->sellTurret(beacon);
    w.seconds(0.2f);
    // When the bonus ends, the gun must fall back to level 2's own damage, not to the level 1
    // value it had when the bonus began.
    EXPECT_NEAR(gun->m_damage, static_cast<float>(a->damage2), 1e-3);
}
