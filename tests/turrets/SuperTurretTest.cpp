// The super turret: charging from deaths and escapes, the ready and aiming states by taps, the
// shot where the player touches, and the blast of half of each nearby enemy's full health.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TurretWorld.h"
#include "battle/turrets/GAMETurretSelectLayer.h"
#include "battle/units/GAMESuperTurret.h"
#include "platform/CustomEventListener.h"
#include "platform/ProgressIndicator.h"

using bw::test::TurretWorld;

namespace {

// The event carries a pointer to this function's own parameter, so it is valid only during the
// dispatch. Handlers have to read the gold before they return.
void post(const char* name, int gold) { bw::Stage::instance().eventDispatcher().dispatchCustomEvent(name, &gold); }

// Plays one whole touch: both phases use id 0, so they belong together, and one frame runs before
// the caller looks at the result. Points are in world space, not map space.
void touch(TurretWorld& w, bw::Vec2 down, bw::Vec2 up) {
    bw::Stage::instance().postTouches(bw::TouchPhase::Began, {{0, down}});
    bw::Stage::instance().postTouches(bw::TouchPhase::Ended, {{0, up}});
    w.frames(1);
}

// Records the super turret's own events while alive.
struct EventLog {
    std::vector<std::string> names;
    std::vector<bw::Rc<bw::EventListener>> listeners;
    // The listeners capture this and sit on the stage-wide dispatcher, so they must not outlive
    // the log. The tests declare the log after the world, which makes it go first.
    EventLog() {
        for (const char* n : {"superEnterReady", "superEnterShoot", "touchOnSuper"})
            listeners.push_back(bw::Stage::instance().eventDispatcher().addCustomListener(n, [this, n](bw::CustomEvent&) { names.push_back(n); }));
    }
    ~EventLog() {
        for (auto& l : listeners) bw::Stage::instance().eventDispatcher().removeListener(l.get());
    }
};

} // namespace

TEST(SuperTurretCharge, DeathsAddTheirGoldUpToTenAndEscapesThreeTimesThat) {
    // The cap of 10 applies to the gold before an escape triples it: 4 escaped gives 12, above 10,
    // while 30 escaped gives 10 * 3 = 30.
    EXPECT_EQ(GAMESuperTurret::chargeFor(5, false), 5);
    EXPECT_EQ(GAMESuperTurret::chargeFor(12, false), 10);
    EXPECT_EQ(GAMESuperTurret::chargeFor(4, true), 12);
    EXPECT_EQ(GAMESuperTurret::chargeFor(30, true), 30);
    // The bar moves between 18 and 82 per cent, not 0 and 100, so an empty charge still shows 18.
    EXPECT_FLOAT_EQ(GAMESuperTurret::barPercentageFor(0), 18);
    EXPECT_FLOAT_EQ(GAMESuperTurret::barPercentageFor(150), 82);
}

TEST(SuperTurretCharge, FillsFromTheBattlesEventsAndStopsCountingWhenReady) {
    TurretWorld w;
    GAMESuperTurret* s = w.world->m_superTurret;
    ASSERT_TRUE(s);
    EXPECT_EQ(s->position(), bw::Vec2(600, 400)) << "the map's superTurretPos";
    EXPECT_EQ(s->parent(), static_cast<bw::Node*>(w.world->m_map));
    EventLog log;
    EXPECT_FLOAT_EQ(s->energyBar()->percentage(), 18);
    post("enemyDead", 5);
    post("enemyDead", 12);
    post("enemyDead", 30);
    // 5 + 10 + 10: the deaths worth 12 and 30 are each cut to 10.
    EXPECT_EQ(s->m_chargeValue, 25);
    post("enemyEscape", 4);
    EXPECT_EQ(s->m_chargeValue, 37);
    // Five short of full, so the next death would reach 155 and shows both the clamp to 150 and
    // the switch to ready.
    s->setChargeValue(145);
    EXPECT_FALSE(s->m_isReadyMode);
    post("enemyDead", 10);
    EXPECT_EQ(s->m_chargeValue, 150);
    EXPECT_TRUE(s->m_isReadyMode);
    EXPECT_FLOAT_EQ(s->energyBar()->percentage(), 82);
    EXPECT_EQ(log.names, std::vector<std::string>{"superEnterReady"});
    post("enemyDead", 10);
    EXPECT_EQ(s->m_chargeValue, 150);
    s->setChargeValue(-5);
    EXPECT_EQ(s->m_chargeValue, 0);
}

TEST(SuperTurretAim, ATapAimsASecondTapStandsDownAndATouchElsewhereFires) {
    TurretWorld w;
    GAMESuperTurret* s = w.world->m_superTurret;
    ASSERT_TRUE(s);
    bw::Node* map = w.world->m_map;
    const bw::Vec2 here = map->convertToWorldSpace(s->position());
    touch(w, here, here);
    EXPECT_FALSE(s->m_isShootState) << "not charged: taps do nothing";
    // Charged before the log exists, so superEnterReady is missing from the list expected below.
    s->setChargeValue(150);
    EventLog log;
    // Down and up lie about 4.2 apart, which still counts as a tap; the 11 used further down does
    // not.
    touch(w, here, here + bw::Vec2(3, 3));
    EXPECT_TRUE(s->m_isShootState);
    touch(w, here, here);
    EXPECT_FALSE(s->m_isShootState);
    EXPECT_TRUE(s->m_isReadyMode);
    // Standing down has no event of its own: the second tap adds only touchOnSuper.
    EXPECT_EQ(log.names, (std::vector<std::string>{"touchOnSuper", "superEnterShoot", "touchOnSuper"}));
    // A tap that moved too far is no tap.
    touch(w, here, here + bw::Vec2(11, 0));
    EXPECT_FALSE(s->m_isShootState);

    // Aiming, a touch on a turret fires there and the turret never sees it.
    GAMETurret* t = w.build(7, 9, 6);
    ASSERT_TRUE(t);
    touch(w, here, here);
    ASSERT_TRUE(s->m_isShootState);
    const bw::Vec2 onTurret = map->convertToWorldSpace(t->position());
    touch(w, onTurret, onTurret);
    EXPECT_FALSE(s->m_isReadyMode);
    EXPECT_FALSE(s->m_isShootState);
    EXPECT_EQ(s->m_chargeValue, 0);
    EXPECT_EQ(s->shellsInFlight(), 1u);
    EXPECT_FALSE(t->m_isSelected);
    // A tap on a turret would open its select layer on the map, so finding none shows that the
    // shot used up the touch.
    for (auto& c : map->children()) EXPECT_FALSE(dynamic_cast<GAMETurretSelectLayer*>(c.get()));
    // The shell leaves the map in the end.
    w.seconds(3);
    EXPECT_EQ(s->shellsInFlight(), 0u);
}

TEST(SuperTurretBlast, TakesHalfOfEachNearbyEnemysFullHealth) {
    TurretWorld w;
    GAMESuperTurret* s = w.world->m_superTurret;
    ASSERT_TRUE(s);
    const bw::Vec2 spot = s->position() + bw::Vec2(-300, 0);
    GAMEEnemy* struck = w.enemyAt(spot, 300);
    GAMEEnemy* near = w.enemyAt(spot + bw::Vec2(-60, 40), 300);
    // Lowers only the current health; the full health stays at the 300 set by enemyAt, so the
    // blast takes 150 and leaves 50.
    near->setHealth(200);
    GAMEEnemy* proof = w.enemyAt(spot + bw::Vec2(-40, 0), 300);
    // It stands 40 from the blast, closer than the enemy 72 away that is hurt, so only its
    // immunity can keep it at 300. The enemy 150 away is spared by distance.
    proof->m_immuneType = 0;
    GAMEEnemy* far = w.enemyAt(spot + bw::Vec2(-150, 0), 300);
    s->setChargeValue(150);
    // Fires straight through the world at a map point, with no aiming tap; a full charge is
    // enough.
    ASSERT_TRUE(w.world->fireSuperTurret(spot));
    EXPECT_FALSE(w.world->fireSuperTurret(spot)) << "one shot per charge";
    w.seconds(1);
    EXPECT_EQ(s->shellsInFlight(), 0u);
    EXPECT_EQ(struck->m_health, 150);
    EXPECT_EQ(near->m_health, 50) << "half of its full 300, not of what it had left";
    EXPECT_EQ(proof->m_health, 300);
    EXPECT_EQ(far->m_health, 300);
}
