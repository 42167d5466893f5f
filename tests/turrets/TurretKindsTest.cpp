// What each kind's attack hurts: the cannon's splash that spares its target, the plasma bolt that
// splashes only as a stray, the beam that hits each enemy once a shot, the arc's single lightning
// hit, the flame's reach past the ring and the frost pulse's slow.
#include <gtest/gtest.h>

#include "TurretWorld.h"
#include "battle/turrets/GAMETurretHoming.h"
#include "battle/turrets/GAMETurretT014.h"

using bw::test::TurretWorld;

namespace {

// Steps until the turret has a projectile in flight (at most `limit` seconds).
bool untilInFlight(TurretWorld& w, GAMETurret* t, float limit) {
    auto* homing = dynamic_cast<GAMETurretHoming*>(t);
    for (int i = 0; homing && i < static_cast<int>(limit * 60); ++i) {
        if (!homing->bullets().empty()) return true;
        w.frames(1);
    }
    return homing && !homing->bullets().empty();
}

} // namespace

TEST(CannonTurret, ItsExplosionSplashesTheOthersNearbyButNotItsTarget) {
    TurretWorld w;
    GAMETurret* t = w.build(11, 9, 6);
    ASSERT_TRUE(t);
    const int hit = static_cast<int>(t->m_damage);
    const bw::Vec2 spot = t->position() + bw::Vec2(100, 0);
    GAMEEnemy* beside = w.enemyAt(spot + bw::Vec2(0, 15));
    GAMEEnemy* apart = w.enemyAt(spot + bw::Vec2(0, 45));
    GAMEEnemy* target = w.enemyAt(spot);  // newest: the one aimed at
    ASSERT_TRUE(untilInFlight(w, t, 2));
    EXPECT_EQ(t->targetEnemy(), target);
    w.seconds(0.4f);
    EXPECT_EQ(target->m_health, 1000 - hit) << "the shell hit";
    EXPECT_EQ(beside->m_health, 1000) << "the splash waits for the explosion to die away";
    w.seconds(0.6f);
    EXPECT_EQ(target->m_health, 1000 - hit) << "the target is spared by the splash";
    EXPECT_EQ(beside->m_health, 1000 - hit);
    EXPECT_EQ(apart->m_health, 1000);
    EXPECT_EQ(t->record()->damage, 2 * hit);
}

TEST(PlasmaTurret, SplashesOnlyWithBoltsWhoseTargetIsGone) {
    TurretWorld w;
    GAMETurret* t = w.build(16, 9, 6);
    ASSERT_TRUE(t);
    const int hit = static_cast<int>(t->m_damage);
    // Beside the target, but outside the ring, so it never becomes the target itself.
    const bw::Vec2 spot = t->position() + bw::Vec2(t->m_range - 10, 0);
    GAMEEnemy* beside = w.enemyAt(spot + bw::Vec2(20, 0));
    GAMEEnemy* target = w.enemyAt(spot, hit * 5);
    ASSERT_TRUE(untilInFlight(w, t, 2));
    w.seconds(0.4f);
    EXPECT_EQ(target->m_health, hit * 4);
    EXPECT_EQ(beside->m_health, 1000) << "a bolt that hits its target does not splash";
    // The next bolt leaves; its target dies under it and it lands where the target fell.
    ASSERT_TRUE(untilInFlight(w, t, 2));
    target->dead(false);
    w.seconds(0.6f);
    EXPECT_EQ(beside->m_health, 1000 - hit) << "the stray splashes where it lands";
    EXPECT_TRUE(static_cast<GAMETurretHoming*>(t)->bullets().empty());
}

TEST(LaserTurret, TheBeamHitsEveryEnemyOnItsLineOncePerShot) {
    TurretWorld w;
    auto* t = dynamic_cast<GAMETurretT014*>(w.build(14, 9, 6));
    ASSERT_TRUE(t);
    const int hit = static_cast<int>(t->m_damage);
    GAMEEnemy* beyond = w.enemyFrom(t, 150);
    GAMEEnemy* aside = w.enemyAt(t->position() + bw::Vec2(100, 80));
    GAMEEnemy* target = w.enemyFrom(t, 100);
    w.seconds(t->m_attackIntervalTime + 0.7f);  // one shot, travelled out
    EXPECT_EQ(target->m_health, 1000 - hit);
    EXPECT_EQ(beyond->m_health, 1000 - hit) << "the beam pierces";
    EXPECT_EQ(aside->m_health, 1000);
    EXPECT_FALSE(t->beam()->isVisible());
    w.seconds(t->m_attackIntervalTime);  // the second shot clears its list and hits again
    EXPECT_EQ(target->m_health, 1000 - 2 * hit);
    EXPECT_EQ(beyond->m_health, 1000 - 2 * hit);
}

TEST(LaserTurret, FootOfThePerpendicular) {
    struct Case {
        bw::Vec2 p1, p2, q, foot;
    } cases[] = {
        {{0, 5}, {10, 5}, {3, 9}, {3, 5}},     // horizontal line
        {{2, 0}, {2, 10}, {7, 4}, {2, 4}},     // vertical line
        {{0, 0}, {10, 10}, {10, 0}, {5, 5}},   // diagonal
        {{0, 2}, {4, 0}, {0, -8}, {4, 0}},
    };
    for (const Case& c : cases) {
        const bw::Vec2 f = GAMETurretT014::getChuiZu(c.p1, c.p2, c.q);
        EXPECT_NEAR(f.x, c.foot.x, 1e-4);
        EXPECT_NEAR(f.y, c.foot.y, 1e-4);
    }
}

TEST(TeslaTurret, EachArcIsOneLightningHitOnTheTargetAlone) {
    TurretWorld w;
    GAMETurret* t = w.build(18, 9, 6);
    ASSERT_TRUE(t);
    const int hit = static_cast<int>(t->m_damage);
    GAMEEnemy* beside = w.enemyFrom(t, 60);
    GAMEEnemy* target = w.enemyFrom(t, 50);
    w.seconds(t->m_attackIntervalTime + 0.02f);
    EXPECT_EQ(target->m_health, 1000 - hit);
    EXPECT_EQ(beside->m_health, 1000);
    // Lightning-proof: the arc still strikes, and nothing happens.
    target->m_immuneType = 3;
    w.seconds(t->m_attackIntervalTime);
    EXPECT_EQ(target->m_health, 1000 - hit);
    EXPECT_EQ(beside->m_health, 1000);
}

TEST(FlameTurret, BurnsEverythingNearTheFlamesTipEvenOutsideItsRing) {
    TurretWorld w;
    GAMETurret* t = w.build(9, 9, 6);
    ASSERT_TRUE(t);
    const int hit = static_cast<int>(t->m_damage);
    ASSERT_LT(t->m_range, 170);
    GAMEEnemy* farOut = w.enemyFrom(t, 170);   // 70 past the tip, outside the ring
    GAMEEnemy* behind = w.enemyFrom(t, -60);   // the flame points away from it
    GAMEEnemy* fireproof = w.enemyFrom(t, 120);
    fireproof->m_immuneType = 1;
    GAMEEnemy* target = w.enemyFrom(t, 60);
    w.seconds(t->m_attackIntervalTime + 0.01f);
    EXPECT_EQ(target->m_health, 1000 - hit);
    EXPECT_EQ(farOut->m_health, 1000 - hit);
    EXPECT_EQ(behind->m_health, 1000);
    EXPECT_EQ(fireproof->m_health, 1000);
}

TEST(FrostPulseTurret, AtTheTopLevelSlowsEveryoneInReachToThreeTenthsForTwoSeconds) {
    TurretWorld w;
    GAMETurret* t = w.build(12, 9, 6);
    ASSERT_TRUE(t);
    t->levelUp(false);
    t->levelUp(false);
    GAMEEnemy* a = w.enemyFrom(t, 40);
    GAMEEnemy* b = w.enemyFrom(t, -70);
    GAMEEnemy* out = w.enemyFrom(t, t->m_range + 5);
    for (GAMEEnemy* e : {a, b, out}) e->setOriginalSpeed(60);
    w.seconds(t->m_attackIntervalTime + 0.05f);
    EXPECT_NEAR(a->m_speed, 18, 1e-3);
    EXPECT_NEAR(b->m_speed, 18, 1e-3);
    EXPECT_FLOAT_EQ(out->m_speed, 60);
    EXPECT_EQ(a->m_health, 1000 - static_cast<int>(t->m_damage));
}
