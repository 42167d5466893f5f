// One enemy at a time on a fixture road: headings, arrival, escape, damage, effect stacking,
// released enemies, overtaking and a route search that fails.
#include <cmath>

#include "BattleFixture.h"
#include "battle/units/GAMEEffectAddCostGold.h"
#include "battle/units/GAMEKillPopups.h"
#include "battle/units/GAMEEffectSlowDown.h"
#include "battle/units/GAMEEnemyHealthBar.h"
#include "battle/world/GAMEMap.h"
#include "map/BuildingInfoMap.h"
#include "map/NodeMap.h"
#include "map/pathNode.h"
#include "platform/TextLabel.h"
#include "platform/ui/Timeline.h"

using namespace bw;
using bw::test::BattleFixture;
using bw::test::TestLevel;

namespace {

// The road is eight columns long and both rounds are empty lists, so the enemies in play are the
// ones a test spawns itself. The allowance of 100 escapes keeps the single escape in these tests
// from ending the battle.
class Enemy : public BattleFixture {
protected:
    GAMEWorld* w = nullptr;
    void SetUp() override {
        BattleFixture::SetUp();
        TestLevel level;
        level.columns = 8;
        level.escape = 100;
        level.rounds = {"[]", "[]"};
        w = start(level);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use w
        // without checking it again.
        ASSERT_NE(w, nullptr);
    }
    // An enemy on the road's start, spawned as the wave manager does, its route found.
    GAMEEnemy* spawn(int id, float speedFactor = 1) {
        // This local reference ends with the method, so the returned raw pointer stays valid only
        // while something else, such as the world's enemy list, still holds the enemy.
        Rc<GAMEEnemy> e = GAMEEnemy::create(id);
        EXPECT_TRUE(e);
        if (!e) return nullptr;
        // The speed passed in is already multiplied, and the factor goes in separately too. With
        // 1.5, an enemy of speed 50 starts at 75 and still carries the 1.5, which the test of
        // released enemies relies on.
        EXPECT_TRUE(GAMERoundManage::spawnEnemy(e.get(), 0, e->m_originalHealth, e->m_originalSpeed * speedFactor, 1, speedFactor));
        // Searches requested through this flag are served one a frame. Clearing it and searching
        // directly gives the enemy its route and first target before any tick has run.
        e->setState(GAMEEnemy::kStatePathPending, false);
        EXPECT_TRUE(e->findPath());
        return e.get();
    }
    // The road runs along row 1, so a column is enough to name a node: 0 is the start and 7 the
    // end.
    pathNode* node(int x) { return NodeMap::sharedMap()->getNode(x, 1, 0); }
};

// The exact diagonals lie between two animations. 45 still counts as right, 135 as up and 225 as
// left, so each goes to the sector below it, but 315 goes to right and not to down.
TEST_F(Enemy, HeadingsPickTheWalkingAnimationAtTheBoundaries) {
    GAMEEnemy* e = spawn(14);
    ASSERT_NE(e->m_moveTimeline, nullptr);
    const struct {
        float angle;
        const char* animation;
    } cases[] = {{45, "moveRight"}, {135, "moveUp"}, {225, "moveLeft"}, {315, "moveRight"}, {-90, "moveDown"}, {0.5f, "moveRight"}};
    for (const auto& c : cases) {
        e->changeDirection(c.angle);
        EXPECT_EQ(e->m_moveTimeline->playingAnimation(), c.animation) << c.angle;
    }
    EXPECT_FLOAT_EQ(e->m_direction, 0.5f);
    // A negative heading is stored as its positive equivalent: -90 + 360 = 270.
    e->changeDirection(-90);
    EXPECT_FLOAT_EQ(e->m_direction, 270);
}

TEST_F(Enemy, ReachesATargetItWouldOvershootOrHasPassed) {
    GAMEEnemy* e = spawn(14);
    const float dt = 1.0f / 60;
    // Short of its first target (a lane of the second node) by less than a step: reached.
    const Vec2 first = e->m_targetPosition;
    // Enemy 14 walks 50 units a second, so one step is 50 / 60, about 0.83. The gap of 0.5 is less
    // than that, and a full step would overshoot.
    e->setPosition(first.x - 0.5f, first.y);
    e->checkTargetPosition(dt);
    EXPECT_EQ(e->m_currNode, node(1));
    e->checkTargetPosition(dt);  // the second arrival, on the point just reached, sends it on
    EXPECT_EQ(e->m_currNode, node(2));
    // Beyond its target (the target lies behind its heading): reached too, however far.
    const Vec2 next = e->m_targetPosition;
    // Twenty units are far more than one step, so a check of distance alone would miss this
    // arrival and the enemy would walk away from its target.
    e->setPosition(next.x + 20, next.y);
    e->checkTargetPosition(dt);
    EXPECT_EQ(e->m_currNode, node(3));
    // Well short of it: not reached.
    e->setPosition(e->m_targetPosition.x - 30, e->m_targetPosition.y);
    e->checkTargetPosition(dt);
    EXPECT_EQ(e->m_currNode, node(3));
}

TEST_F(Enemy, EscapesAtTheLastNodeOfItsRoute) {
    GAMEEnemy* e = spawn(14);
    // A hit that leaves the enemy alive brings the health bar into play, so its absence after the
    // escape means something.
    e->beAttack(1, 0);
    ASSERT_NE(e->healthBar(), nullptr);
    // Moving the current node to the last column stands in for walking the whole road. The
    // position can stay as it is, because the end of the route is judged by the node.
    e->m_currNode = node(7);
    e->changeDirection(GAMEEnemy::kNoDirection);
    e->update(1.0f / 60);  // standing at the end: nothing to walk to, so it leaves
    EXPECT_TRUE(e->hasState(GAMEEnemy::kStateEscaped));
    EXPECT_FLOAT_EQ(e->m_direction, GAMEEnemy::kNoDirection);
    EXPECT_EQ(e->healthBar(), nullptr);
    // The enemy's own update has only marked it as escaped; the world's tick takes it out of the
    // list. That may release the last reference, so e is not read after this.
    ticks(1);
    EXPECT_EQ(count("enemyEscape"), 1);
    EXPECT_TRUE(w->m_enemies.empty());
}

// Enemy 14 has 50 health, so a hit of 50 lands exactly on zero and kills, while 49 leaves it alive
// with 1. Enemy 19 has 380 and loses nothing to type 1 but 50 to type 0.
TEST_F(Enemy, DamageImmunityAndAHitToExactlyZero) {
    // Enemy 19 shrugs off flame (type 1); 14 has no immunity.
    const struct {
        int id, damage, type;
        bool dies;
        int healthLeft;
    } cases[] = {{19, 50, 1, false, 380}, {19, 50, 0, false, 330}, {14, 50, 0, true, 0}, {14, 49, 3, false, 1}};
    for (const auto& c : cases) {
        GAMEEnemy* e = spawn(c.id);
        e->beAttack(c.damage, c.type);
        EXPECT_EQ(e->isDead(), c.dies) << c.id << " hit by " << c.damage;
        EXPECT_EQ(e->m_health, c.healthLeft) << c.id << " hit by " << c.damage;
        // The bar is checked for survivors that lost health: 330 of 380 is about 86.8 percent, and
        // 1 of 50 is 2 percent.
        if (!c.dies && c.healthLeft != e->m_originalHealth) {
            ASSERT_NE(e->healthBar(), nullptr);
            EXPECT_TRUE(e->healthBar()->isVisible());
            EXPECT_NEAR(e->healthBar()->percent(), 100.0f * c.healthLeft / e->m_originalHealth, 1e-3);
        }
    }
    GAMEEnemy* fresh = spawn(14);
    ticks(30);
    EXPECT_FALSE(fresh->healthBar()->isVisible()) << "the bar stays hidden until the first hit";
}

TEST_F(Enemy, SlowDownsStackOnePerKind) {
    GAMEEnemy* e = spawn(14);
    e->setOriginalSpeed(60);
    auto weak = GAMEEffectSlowDown::create(2, 0.4f);
    e->addEffect(weak.get());
    // Adding an effect leaves the speed alone; the update applies it: 60 x (1 - 0.4) = 36.
    e->updateEffect(1.0f / 60);
    EXPECT_NEAR(e->m_speed, 36, 1e-3);
    // A weaker one is dropped; an equal one only restarts the first.
    auto weaker = GAMEEffectSlowDown::create(2, 0.2f);
    e->addEffect(weaker.get());
    EXPECT_EQ(e->effects().size(), 1u);
    // Moving the clock forward by hand makes the restart visible, since it would otherwise still
    // be close to zero.
    weak->m_elapsedTime = 1.5f;
    auto equal = GAMEEffectSlowDown::create(2, 0.4f);
    e->addEffect(equal.get());
    EXPECT_EQ(e->effects().size(), 1u);
    EXPECT_EQ(weak->m_elapsedTime, 0);
    // A stronger one undoes the first at once and applies at the next tick.
    auto strong = GAMEEffectSlowDown::create(2, 0.7f);
    e->addEffect(strong.get());
    // The old slow must be lifted before the new one counts. Otherwise 0.7 would work on 36 and
    // give 10.8 instead of 60 x 0.3 = 18.
    EXPECT_NEAR(e->m_speed, 60, 1e-3);
    ASSERT_EQ(e->effects().size(), 1u);
    EXPECT_EQ(e->effects()[0].get(), strong.get());
    e->updateEffect(1.0f / 60);
    EXPECT_NEAR(e->m_speed, 18, 1e-3);
    // 130 updates are about 2.17 seconds, just past the effect's two, which leaves a margin for
    // rounding in the summed time.
    for (int i = 0; i < 130; ++i) e->updateEffect(1.0f / 60);
    EXPECT_NEAR(e->m_speed, 60, 1e-3);
    EXPECT_TRUE(e->effects().empty());
}

TEST_F(Enemy, DoubledGoldIsPaidWhenItDiesInsideAndUndoneAfter) {
    int doubled = 0;
    // Whether the gold doubles is decided by chance for each effect, so one enemy proves little
    // and forty fresh ones are tried.
    for (int i = 0; i < 40; ++i) {
        GAMEEnemy* e = spawn(14);
        auto gold = GAMEEffectAddCostGold::create(0.1f);
        e->addEffect(gold.get());
        e->updateEffect(1.0f / 60);
        ASSERT_TRUE(e->m_costGold == 5 || e->m_costGold == 10);
        if (e->m_costGold == 10) ++doubled;
        // With the update above this makes eleven, about 0.18 seconds against a duration of 0.1,
        // so the cost must be back at 5 whether or not it was doubled.
        for (int t = 0; t < 10; ++t) e->updateEffect(1.0f / 60);
        EXPECT_EQ(e->m_costGold, 5);
    }
    // Three in ten of forty is about twelve, so accepting 4 to 24 leaves wide room for chance.
    EXPECT_GT(doubled, 3);   // three in ten
    EXPECT_LT(doubled, 25);
}

TEST_F(Enemy, TheBigOneReleasesSixSmallOnesInsideItsTile) {
    GAMEEnemy* e = spawn(22, 1.5f);
    e->setHealthXishu(2);
    ticks(1);
    const size_t before = w->m_enemies.size();
    e->beAttack(1000000, 0);
    ticks(1);
    // The big one stays in the list while its death plays out, so the count grows by the full six
    // and the new enemies begin at index before.
    ASSERT_EQ(w->m_enemies.size(), before + 6);
    // Tiles are 50 wide and this is the centre of one, so a spread of at most 24 either way keeps
    // each small enemy off the tile's edge.
    const Vec2 c = w->getMapPositionByTileCoordinate({static_cast<float>(e->m_currNode->x), static_cast<float>(e->m_currNode->y)});
    for (size_t i = before; i < w->m_enemies.size(); ++i) {
        GAMEEnemy* small = w->m_enemies[i].get();
        EXPECT_EQ(small->m_id, 14);
        EXPECT_GE(small->position().x, c.x - 24);
        EXPECT_LE(small->position().x, c.x + 24);
        EXPECT_GE(small->position().y, c.y - 24);
        EXPECT_LE(small->position().y, c.y + 24);
        EXPECT_EQ(small->m_currNode, e->m_currNode);
        EXPECT_FLOAT_EQ(small->m_healthXishu, 2);
        EXPECT_FLOAT_EQ(small->m_speedXishu, 1.5f);
        EXPECT_EQ(small->m_originalHealth, 100);  // 50 x 2
        EXPECT_FLOAT_EQ(small->m_originalSpeed, 75);
    }
    // Each waits for its own route search, one a frame.
    int pending = 0;
    for (size_t i = before; i < w->m_enemies.size(); ++i) pending += w->m_enemies[i]->hasState(GAMEEnemy::kStatePathPending);
    // One of the six may have had its search in the tick that released it, so at least five still
    // wait. Six more ticks are enough for all of them.
    EXPECT_GE(pending, 5);
    ticks(6);
    for (size_t i = before; i < w->m_enemies.size(); ++i) EXPECT_FALSE(w->m_enemies[i]->m_path.empty());
}

TEST_F(Enemy, AFasterEnemyOvertakesThroughAnotherLaneOrStaysInLine) {
    GAMEEnemy* slow = spawn(14);
    GAMEEnemy* fast = spawn(15);
    slow->checkTargetPosition(1.0f / 60);
    fast->checkTargetPosition(1.0f / 60);
    // Both must be walking to the same column, or the fast one would have nobody to overtake.
    // Their lanes may still differ at this point.
    ASSERT_EQ(slow->m_currNode, fast->m_currNode);
    ASSERT_EQ(slow->m_targetPosition.x, fast->m_targetPosition.x);
    // The fast one just behind the slow one in the same lane.
    fast->setPosition(slow->position().x - 10, slow->position().y);
    const Vec2 lane = fast->m_targetPosition;
    EXPECT_TRUE(fast->checkCollision());
    EXPECT_FALSE(fast->m_targetPosition.x == lane.x && fast->m_targetPosition.y == lane.y);
    EXPECT_FALSE(slow->checkCollision()) << "the slower one keeps its way";
    // Past the next tile, every lane of it lies behind: the faster one stays in line.
    pathNode* nextTile = fast->getNextNode();
    ASSERT_NE(nextTile, nullptr);
    const Vec2 corner = fast->positionAt(nextTile->x, nextTile->y);
    const Vec2 ahead{corner.x + 200, corner.y + 25};
    // The two stand 80 and 70 units past the corner of a tile that is 50 wide, so any lane on it
    // would send the fast one backwards.
    slow->setPosition(corner.x + 80, corner.y + 25);
    fast->setPosition(corner.x + 70, corner.y + 25);
    slow->m_targetPosition = ahead;
    fast->m_targetPosition = ahead;
    // True means that an enemy was found in the way, not that the lane changed: the target below
    // is still the old one.
    EXPECT_TRUE(fast->checkCollision());
    EXPECT_EQ(fast->m_targetPosition.x, ahead.x);
    EXPECT_EQ(fast->m_targetPosition.y, ahead.y);
}

// The battle's own frame runs the collision step: the faster enemy behind leaves the lane it
// shared without anyone calling the step for it.
TEST_F(Enemy, TheBattleFrameMovesAFasterEnemyOutOfTheSlowOnesLane) {
    GAMEEnemy* slow = spawn(14);
    GAMEEnemy* fast = spawn(15);
    slow->checkTargetPosition(1.0f / 60);
    fast->checkTargetPosition(1.0f / 60);
    ASSERT_EQ(slow->m_targetPosition.x, fast->m_targetPosition.x);
    ASSERT_EQ(slow->m_targetPosition.y, fast->m_targetPosition.y);
    fast->setPosition(slow->position().x - 10, slow->position().y);
    const Vec2 lane = slow->m_targetPosition;
    ticks(1);
    EXPECT_FALSE(fast->m_targetPosition.x == lane.x && fast->m_targetPosition.y == lane.y) << "the frame took it out of the lane";
    EXPECT_EQ(slow->m_targetPosition.x, lane.x);
    EXPECT_EQ(slow->m_targetPosition.y, lane.y);
}

TEST_F(Enemy, AFailedRouteSearchPaysLikeAKill) {
    Rc<GAMEEnemy> e = GAMEEnemy::create(14);
    ASSERT_TRUE(GAMERoundManage::spawnEnemy(e.get(), 0, 50, 50, 1, 1));
    BuildingInfoMap::sharedBuildingInfoMap()->setHasBuilt(4, 1, true);
    const int gold = w->m_battleGold, scores = w->m_scores;
    EXPECT_FALSE(e->findPath());
    EXPECT_TRUE(logged("enemy can not find path"));
    EXPECT_TRUE(e->isDead());
    EXPECT_EQ(w->m_battleGold, gold + 5);
    EXPECT_EQ(w->m_scores, scores + e->m_costScore / 2) << "Casual halves the kill's score";
    EXPECT_EQ(w->m_killedNum, 1);
    ASSERT_TRUE(w->m_killPopups);
    EXPECT_EQ(w->m_killPopups->amountNear(e->position()), 5) << "its gold rises where it stood";
    ticks(1);
    EXPECT_TRUE(e->hasState(GAMEEnemy::kStateDeathFinished)) << "standing, it has no death animation to wait for";
}

TEST_F(Enemy, AHiddenBarIsShownAboveWhereItsEnemyHasWalkedTo) {
    GAMEEnemy* e = spawn(14);
    const Vec2 start = e->position();
    ticks(30);  // walking, the bar still hidden
    ASSERT_GT(std::fabs(e->position().x - start.x) + std::fabs(e->position().y - start.y), 1.0f);
    e->beAttack(1, 0);
    ASSERT_NE(e->healthBar(), nullptr);
    ASSERT_TRUE(e->healthBar()->isVisible());
    auto above = [&] { return Vec2(e->position().x, e->position().y + e->contentSize().height * 0.5f + e->m_healthBarOffset); };
    EXPECT_FLOAT_EQ(e->healthBar()->position().x, above().x);
    EXPECT_FLOAT_EQ(e->healthBar()->position().y, above().y);
    ticks(10);  // and it follows from then on
    EXPECT_FLOAT_EQ(e->healthBar()->position().x, above().x);
    EXPECT_FLOAT_EQ(e->healthBar()->position().y, above().y);
}

TEST_F(Enemy, ItsDeathAnimationWaitsWhileItLivesAndPlaysOutWhenItDies) {
    Rc<GAMEEnemy> e(spawn(14));
    ASSERT_NE(e->m_deadTimeline, nullptr);
    ticks(30);
    EXPECT_EQ(e->m_deadTimeline->currentFrame(), 0);
    EXPECT_FALSE(e->m_deadTimeline->isPlaying());
    e->beAttack(e->m_health, 0);  // dies walking: its death animation plays before it goes
    ASSERT_TRUE(e->isDead());
    ticks(3);
    EXPECT_GT(e->m_deadTimeline->currentFrame(), 0);
    EXPECT_FALSE(e->hasState(GAMEEnemy::kStateDeathFinished));
    EXPECT_TRUE(tickUntil([&] { return e->hasState(GAMEEnemy::kStateDeathFinished); }, 600));
    ticks(1);
    EXPECT_TRUE(w->m_enemies.empty());
}

} // namespace
