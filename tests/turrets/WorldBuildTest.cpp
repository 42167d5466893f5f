// The world's building rule on an open field: a tile is taken only when it is free and leaves
// every ground path and every walking enemy a route; a refusal costs nothing.
#include <gtest/gtest.h>

#include "TurretWorld.h"
#include "map/BuildingInfoMap.h"
#include "map/NodeMap.h"
#include "platform/CustomEventListener.h"

using bw::test::FieldLevel;
using bw::test::TurretWorld;
using Refusal = GAMEWorld::BuildRefusal;

namespace {

// Returns the refusal alone and drops the turret. The reason starts as None, so a build that goes
// through reads as None.
Refusal tryBuild(TurretWorld& w, int id, int col, int row) {
    Refusal why = Refusal::None;
    w.world->buildTurret(id, col, row, &why);
    return why;
}

} // namespace

TEST(WorldBuild, PlacesAPaidTurretOnAFreeTileAndTellsTheEnemiesToReplan) {
    const FieldLevel field;
    TurretWorld w(&field);
    int placed = 0;
    bw::Rc<bw::EventListener> counter =
        bw::Stage::instance().eventDispatcher().addCustomListener("turretPlaced", [&](bw::CustomEvent&) { ++placed; });
    // The enemy is set out before the placement, so that it is there to be marked for a new path.
    GAMEEnemy* e = w.enemyAt(w.tile(0, 1));
    // Enough for one turret of kind 7 but not for two; the NotEnoughGold check below rests on
    // this.
    w.world->m_battleGold = 150;
    // The way a drag ends: a made turret, carrying its ring, is put down.
    bw::Rc<GAMETurret> made = GAMETurret::create(7);
    // A bare node will do for the ring, because the check below looks it up by its tag alone.
    made->addChild(bw::Node::create(), 0, GAMETurret::kRangeRingTag);
    ASSERT_EQ(w.world->placeTurret(made, 3, 2), Refusal::None);
    GAMETurret* t = made.get();
    EXPECT_FALSE(t->childByTag(GAMETurret::kRangeRingTag)) << "the ring goes once it is placed";
    EXPECT_EQ(w.world->m_battleGold, 150 - t->m_buildCost[0]);
    EXPECT_EQ(placed, 1);
    EXPECT_TRUE(BuildingInfoMap::sharedBuildingInfoMap()->isHasBuilt(3, 2));
    EXPECT_EQ(t->position(), w.tile(3, 2));
    EXPECT_EQ(t->parent(), static_cast<bw::Node*>(w.world->m_map));
    EXPECT_EQ(t->localZOrder(), GAMEWorld::getObjectZorderOnMap(0) + 3);
    EXPECT_TRUE(e->hasState(GAMEEnemy::kStatePathPending));
    EXPECT_EQ(w.world->turretAt(3, 2), t);

    EXPECT_EQ(tryBuild(w, 7, 4, 2), Refusal::NotEnoughGold);
    // With gold to spare, the next refusals can only come from the tile or the kind.
    w.world->m_battleGold = 1000;
    EXPECT_EQ(tryBuild(w, 7, 3, 2), Refusal::TileTaken);
    EXPECT_EQ(tryBuild(w, 7, 9, 9), Refusal::TileTaken) << "off the map";
    // Tile (4, 2) is still free, since its build above was refused, so the kind is the only thing
    // wrong here.
    EXPECT_EQ(tryBuild(w, 6, 4, 2), Refusal::UnknownKind);
    EXPECT_EQ(w.world->m_battleGold, 1000);
    EXPECT_EQ(placed, 1);
    // The callback refers to the local count and the dispatcher belongs to the shared Stage, so
    // the listener comes off before the count goes out of scope.
    bw::Stage::instance().eventDispatcher().removeListener(counter.get());
}

// The field is 6 x 3 with its path along row 1. Turrets on (2, 0) and (2, 1) leave (2, 2) as the
// only gap in column 2, so every ground route must pass through it.
TEST(WorldBuild, RefusesATileThatCutsTheGroundPath) {
    const FieldLevel field;
    TurretWorld w(&field);
    w.world->m_battleGold = 10000;
    EXPECT_EQ(tryBuild(w, 7, 2, 0), Refusal::None);
    EXPECT_EQ(tryBuild(w, 7, 2, 1), Refusal::None) << "the road bends round it";
    // Read after the two paid builds, so the comparison covers the refused one alone.
    const int gold = w.world->m_battleGold;
    EXPECT_EQ(tryBuild(w, 7, 2, 2), Refusal::WouldBlock);
    EXPECT_EQ(w.world->m_battleGold, gold);
    EXPECT_FALSE(BuildingInfoMap::sharedBuildingInfoMap()->isHasBuilt(2, 2));
    EXPECT_EQ(w.world->m_turrets.size(), 2u);
    // From (2, 2) the only way on is (3, 2): a route may not slip diagonally to (3, 1) between two
    // turrets. Tile (3, 0) is off the detour and can be taken.
    EXPECT_EQ(tryBuild(w, 7, 3, 2), Refusal::WouldBlock) << "the detour itself";
    EXPECT_EQ(tryBuild(w, 7, 3, 0), Refusal::None);
}

TEST(WorldBuild, RefusesATileThatWallsInAWalkingEnemyEvenWithThePathOpen) {
    const FieldLevel field;
    TurretWorld w(&field);
    NodeMap* nodes = NodeMap::sharedMap();
    ASSERT_TRUE(nodes);
    GAMEEnemy* e = w.enemyAt(w.tile(4, 0));
    // enemyAt gives no route, so the enemy's node, goal and checkpoint are filled in by hand for
    // the building rule to test.
    e->m_currNode = nodes->getNode(4, 0, 0);
    e->m_desNode = nodes->getNode(5, 1, 0);
    e->m_checkPointList = {e->m_desNode};
    w.world->m_battleGold = 10000;
    EXPECT_EQ(tryBuild(w, 7, 3, 0), Refusal::None);
    EXPECT_EQ(tryBuild(w, 7, 4, 1), Refusal::None);
    // Tile (5, 0) is the last open neighbour of (4, 0), while the level's path still runs through
    // (3, 1), (3, 2), (4, 2) and (5, 2) to (5, 1).
    EXPECT_EQ(tryBuild(w, 7, 5, 0), Refusal::ShutsInEnemy) << "the enemy in the corner would have no way out";
    e->dead(false);
    EXPECT_EQ(tryBuild(w, 7, 5, 0), Refusal::None) << "a dead enemy needs no route";
}

// The same corner as above, with a flying enemy in it: it needs no road, so walling it in is allowed.
TEST(WorldBuild, AFlyingEnemyOnTheMapNeverBlocksBuilding) {
    const FieldLevel field;
    TurretWorld w(&field);
    NodeMap* nodes = NodeMap::sharedMap();
    ASSERT_TRUE(nodes);
    GAMEEnemy* flyer = w.enemyAt(w.tile(4, 0), 1000, 41);
    // If kind 41 did not fly, this would be the walking enemy's case again and the last build
    // would be refused.
    ASSERT_TRUE(flyer && flyer->isFlying());
    flyer->m_currNode = nodes->getNode(4, 0, 0);
    flyer->m_desNode = nodes->getNode(5, 1, 0);
    flyer->m_checkPointList = {flyer->m_desNode};
    w.world->m_battleGold = 10000;
    EXPECT_EQ(tryBuild(w, 7, 3, 0), Refusal::None);
    EXPECT_EQ(tryBuild(w, 7, 4, 1), Refusal::None);
    EXPECT_EQ(tryBuild(w, 7, 5, 0), Refusal::None);
}

TEST(WorldBuild, AFlightPathNeverBlocksBuilding) {
    FieldLevel field;
    field.rows = 4;  // the ground path runs along row 2
    field.withFlightPath = true;
    // The field's settings must be final by now, because the constructor writes the level files
    // from them before the game starts.
    TurretWorld w(&field);
    w.world->m_battleGold = 10000;
    // Walling in the flight path's start corner cuts no ground route.
    EXPECT_EQ(tryBuild(w, 7, 1, 0), Refusal::None);
    EXPECT_EQ(tryBuild(w, 7, 0, 1), Refusal::None);
    EXPECT_EQ(tryBuild(w, 7, 1, 2), Refusal::None);
    // The ground path starts at (0, 2). With (0, 1) and (1, 2) built, its one way out is (0, 3)
    // and then (1, 3); (1, 1) is free but cannot be reached.
    EXPECT_EQ(tryBuild(w, 7, 1, 3), Refusal::WouldBlock) << "the ground path still counts";
}

TEST(WorldBuild, SellingOpensTheTileAgain) {
    const FieldLevel field;
    TurretWorld w(&field);
    w.world->m_battleGold = 10000;
    ASSERT_EQ(tryBuild(w, 7, 2, 0), Refusal::None);
    ASSERT_EQ(tryBuild(w, 7, 2, 1), Refusal::None);
    ASSERT_EQ(tryBuild(w, 7, 2, 2), Refusal::WouldBlock);
    EXPECT_TRUE(w.world->sellTurret(w.world->turretAt(2, 1)));
    // The first sale already removed the turret, so a repeat must report failure.
    EXPECT_FALSE(w.world->sellTurret(w.world->turretAt(2, 1)));
    // The gap in column 2 has moved to (2, 1), so (2, 2) can now be taken and (2, 1) becomes the
    // tile that would block.
    EXPECT_EQ(tryBuild(w, 7, 2, 2), Refusal::None);
    EXPECT_EQ(tryBuild(w, 7, 2, 1), Refusal::WouldBlock);
}
