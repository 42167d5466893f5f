// The items put on a tile: the land mine's trigger and blast radii, the slowing device's smoke
// time and tail, the gold-absorbing device's odds and its blocking, where each may go, and the
// stock they spend.
#include <gtest/gtest.h>

#include "ItemWorld.h"
#include "battle/units/GAMEItemDiLei.h"
#include "battle/units/GAMEItemJianSuZhuangZhi.h"
#include "app/GAMEUtility.h"

namespace bw::test {
namespace {

using Refusal = GAMEWorld::ItemRefusal;

// Row 2 is the road (walkable and buildable); row 0 and 1 and 3 and 4 only buildable; column 7
// of row 0 walkable only (a road cell without a building tile).
HandsLevel itemLevel() {
    HandsLevel level;
    level.rows = {"BBBBBBBr", "BBBBBBBB", "RRRRRRRR", "BBBBBBBB", "BBBBBBBB"};
    return level;
}

TEST(LandMine, GoesOffAtTwentyAndKillsEverythingInsideSeventyFiveButSparesTheRest) {
    // The stock of two mines covers both placements below, so the count must end at 0.
    ItemWorld h(itemLevel(), {7}, 7, false, {3}, {{3, 2}});
    ASSERT_TRUE(h.world);
    ASSERT_EQ(h.put(GAMEItem::kDiLei, 3, 2), Refusal::None);
    EXPECT_FALSE(h.built(3, 2)) << "a mine lies on the road without blocking it";
    const Vec2 at = h.tileAt(3, 2);
    // The distances sit on either side of the two radii: 74 is just inside the blast, 75 is
    // exactly on its limit and counts as outside, and 30 is inside the blast but too far to
    // trigger it. The health of 100000 shows that the mine kills rather than deals a fixed damage.
    Rc<GAMEEnemy> far = h.enemyAt(at + Vec2(-74, 0), 100000);
    Rc<GAMEEnemy> edge = h.enemyAt(at + Vec2(0, 75));
    Rc<GAMEEnemy> near = h.enemyAt(at + Vec2(30, 0));
    h.frames(5);
    EXPECT_EQ(h.world->m_items.size(), 1u) << "nothing within 20 yet";
    EXPECT_EQ(h.sounds("effect_i003"), 0u);

    const int gold = h.world->m_battleGold;
    // At 19 this enemy is inside the trigger radius of 20, so it sets off the mine that the other
    // three left alone. The gold is read before it is added, because the deaths change it within
    // the next frames.
    Rc<GAMEEnemy> trigger = h.enemyAt(at + Vec2(19, 0));
    h.frames(2);
    EXPECT_TRUE(trigger->isDead());
    EXPECT_TRUE(far->isDead()) << "killed outright, whatever its health";
    EXPECT_TRUE(near->isDead());
    EXPECT_FALSE(edge->isDead()) << "75 away is outside the blast";
    // The enemies are held by Rc, so their m_costGold can still be read after the world has let
    // them go. The survivor at 75 is left out of the sum.
    EXPECT_EQ(h.world->m_battleGold, gold + trigger->m_costGold + far->m_costGold + near->m_costGold) << "the dead pay";
    EXPECT_TRUE(h.world->m_items.empty()) << "the mine is spent";
    EXPECT_FALSE(h.world->isHaveItemPutted(3, 2));
    EXPECT_EQ(h.sounds("effect_i003"), 1u);

    // The second mine goes off once only, however many come by.
    ASSERT_EQ(h.put(GAMEItem::kDiLei, 5, 2), Refusal::None);
    // Both enemies stand 5 from the second mine, so either could trigger it, and the one blast has
    // to take both.
    h.enemyAt(h.tileAt(5, 2) + Vec2(5, 0));
    h.enemyAt(h.tileAt(5, 2) + Vec2(-5, 0));
    h.frames(3);
    EXPECT_TRUE(h.world->m_items.empty());
    EXPECT_EQ(h.world->m_enemies.size(), 1u) << "only the enemy at 75 from the first mine is left";
    EXPECT_EQ(ItemWorld::stock(GAMEItem::kDiLei), 0);
}

TEST(SlowingDevice, SlowsForEightSecondsFromItsTriggerAndLetsGoATenthOfASecondAfter) {
    ItemWorld h(itemLevel(), {7}, 7, false, {2}, {{2, 1}});
    ASSERT_TRUE(h.world);
    ASSERT_EQ(h.put(GAMEItem::kJianSuZhuangZhi, 3, 2), Refusal::None);
    const Vec2 at = h.tileAt(3, 2);
    // At 80 this enemy is outside the smoke and acts as the control, while the one at 60 is inside
    // it but too far away to trigger the device.
    Rc<GAMEEnemy> outside = h.enemyAt(at + Vec2(0, 80));
    Rc<GAMEEnemy> inSmoke = h.enemyAt(at + Vec2(60, 0));
    // The speed is read before anything triggers the device. It later serves as the base for the
    // late enemy too, which is of the same kind.
    const float speed = inSmoke->m_speed;
    h.frames(3);
    EXPECT_FLOAT_EQ(inSmoke->m_speed, speed) << "untriggered, the device does nothing";

    h.enemyAt(at + Vec2(10, 0));  // sets it off
    h.frames(3);
    const Rc<GAMEItem> held = h.world->m_items.front();  // looked at after it has gone
    auto* device = dynamic_cast<GAMEItemJianSuZhuangZhi*>(held.get());
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->m_isActive);
    EXPECT_EQ(h.sounds("effect_i002"), 1u);
    EXPECT_NEAR(inSmoke->m_speed, speed * 0.2f, 1e-4f) << "0.2 of its speed in the smoke";
    EXPECT_FLOAT_EQ(outside->m_speed, speed);

    // An enemy coming into the smoke just before the end is slowed until the device goes.
    h.seconds(7.95f - 2 * GAME::kTick);
    Rc<GAMEEnemy> late = h.enemyAt(at + Vec2(-50, 0));
    h.frames(2);
    EXPECT_NEAR(late->m_speed, speed * 0.2f, 1e-4f);
    EXPECT_EQ(h.world->m_items.size(), 1u) << "still on at 7.95 s";
    // The limit of 12 frames keeps the wait short, so a device that stays on well past its time
    // fails here instead of being waited for.
    ASSERT_TRUE(h.framesUntil([&] { return h.world->m_items.empty(); }, 12));
    EXPECT_GE(device->m_elapsedTime, 8.0f);
    EXPECT_LT(device->m_elapsedTime, 8.0f + 2 * GAME::kTick) << "gone on the frame after 8 s";
    EXPECT_FALSE(device->m_smoke) << "the smoke went with it";
    EXPECT_NEAR(late->m_speed, speed * 0.2f, 1e-4f) << "its last slow-down has a tenth of a second to run";
    // The slow-down outlives the device by up to 0.1 s; the two extra ticks allow for the frame on
    // which it runs out and for rounding to whole frames.
    h.seconds(0.1f + 2 * GAME::kTick);
    EXPECT_FLOAT_EQ(late->m_speed, speed) << "let go at most 0.1 s after the device ended";
    EXPECT_FLOAT_EQ(inSmoke->m_speed, speed);
    // A restored speed alone would not show that the slowing effects have finished, so the effects
    // still listed on the enemy are checked as well.
    for (const auto& e : late->effects()) EXPECT_TRUE(e->m_isCastOver);
}

TEST(GoldDevice, AboutThreeInTenEnemiesInsideAreWorthDoubleDecidedOnceAsTheyComeIn) {
    ItemWorld h(itemLevel(), {7}, 7, false, {8}, {{8, 1}});
    ASSERT_TRUE(h.world);
    ASSERT_EQ(h.put(GAMEItem::kXiJinZhuangZhi, 3, 0), Refusal::None);
    // The seed is set before any enemy exists, so the rolls, and with them the count below, are
    // the same on each run.
    GAMEUtility::seedRandom(20261225);
    const Vec2 at = h.tileAt(3, 0);
    std::vector<Rc<GAMEEnemy>> inside;
    const int n = 1000;
    // Lays the enemies out in 10 rows of 100, from -50 to 49 across and from -50 to 40 down. Enemy
    // 257, for example, stands at (7, -30) from the device. The farthest corner is about 71 away,
    // so all of them are inside, while the control at 180 is not.
    for (int i = 0; i < n; ++i) inside.push_back(h.enemyAt(at + Vec2(float(i % 100) - 50, float(i / 100) * 10 - 50)));
    Rc<GAMEEnemy> outside = h.enemyAt(at + Vec2(0, 180));
    const int base = outside->m_costGold;
    // With a base of 0 the doubled value would equal the plain one, and the comparisons below
    // could not tell them apart.
    ASSERT_GT(base, 0);
    h.frames(2);
    std::vector<bool> doubled;
    int count = 0;
    for (const auto& e : inside) {
        EXPECT_TRUE(e->m_costGold == base || e->m_costGold == 2 * base);
        // Each enemy's outcome is kept by index, not just the total, so that a later roll that
        // changes individual enemies but leaves the count alike is still noticed.
        doubled.push_back(e->m_costGold == 2 * base);
        count += doubled.back();
    }
    EXPECT_EQ(outside->m_costGold, base);
    // Binomial(1000, 0.3): 300 with a spread of about 14.5; this seed lands well inside 4 of them.
    EXPECT_GT(count, 242);
    EXPECT_LT(count, 358);

    // A roll made on each frame would change the outcome of some enemies within these 30 frames.
    h.frames(30);
    for (int i = 0; i < n; ++i) ASSERT_EQ(inside[size_t(i)]->m_costGold == 2 * base, doubled[size_t(i)]) << "no second roll while inside, enemy " << i;

    // The enemies are moved away alive, so the loss of the bonus comes from leaving the device's
    // reach and not from dying.
    for (const auto& e : inside) e->setPosition(at + Vec2(0, 400));
    h.seconds(0.1f + 3 * GAME::kTick);
    for (const auto& e : inside) ASSERT_EQ(e->m_costGold, base) << "the bonus ends after the enemy left";
    EXPECT_EQ(h.world->m_items.size(), 1u) << "the device stays";
}

// Where each map item may go, through the placing operation a drop and a plan line end in.
TEST(MapItems, EachGoesOnlyWhereItsRuleAndTheTileAllow) {
    ItemWorld h(itemLevel(), {7}, 7, false, {2, 3, 8}, {{2, 9}, {3, 9}, {8, 9}});
    ASSERT_TRUE(h.world);
    // The turret occupies (1, 1), a tile that could otherwise be built on, for the case of a gold
    // device on a turret.
    ASSERT_TRUE(h.world->buildTurret(7, 1, 1));
    // The cases run in order in one world, and some depend on earlier ones: the second mine at (7,
    // 0) and the gold device at (4, 2) are refused because an earlier case put an item there.
    // Reordering the rows changes the expected results.
    struct Case {
        int id, col, row;
        Refusal expected;
        const char* what;
    } cases[] = {
        {GAMEItem::kDiLei, 0, 0, Refusal::TileRefused, "a mine off the road"},
        {GAMEItem::kDiLei, 7, 0, Refusal::None, "a mine on a road cell without a building tile"},
        {GAMEItem::kDiLei, 7, 0, Refusal::TileTaken, "a second item on the same tile"},
        {GAMEItem::kJianSuZhuangZhi, 4, 2, Refusal::None, "a slowing device on the road"},
        {GAMEItem::kJianSuZhuangZhi, 4, 3, Refusal::TileRefused, "a slowing device off the road"},
        {GAMEItem::kXiJinZhuangZhi, 7, 0, Refusal::TileRefused, "a gold device where nothing may be built"},
        {GAMEItem::kXiJinZhuangZhi, 1, 1, Refusal::TileRefused, "a gold device on a turret"},
        {GAMEItem::kXiJinZhuangZhi, 2, 2, Refusal::WouldBlock, "a gold device on the only road"},
        {GAMEItem::kXiJinZhuangZhi, 4, 2, Refusal::TileTaken, "a gold device on the slowing device"},
        {GAMEItem::kXiJinZhuangZhi, 5, 4, Refusal::None, "a gold device on a free building tile"},
        {GAMEItem::kXiJinZhuangZhi, 20, 20, Refusal::TileRefused, "off the map"},
    };
    for (const Case& c : cases) {
        // The stock is read again before each case because successful placements lower it. A
        // refusal must leave it as it was.
        const int stock = ItemWorld::stock(c.id);
        EXPECT_EQ(h.put(c.id, c.col, c.row), c.expected) << c.what;
        EXPECT_EQ(ItemWorld::stock(c.id), stock - (c.expected == Refusal::None ? 1 : 0)) << c.what << ": a use only when placed";
    }
    EXPECT_FALSE(h.built(2, 2)) << "the refused gold device left its tile unbuilt";
    EXPECT_TRUE(h.built(5, 4)) << "a placed gold device holds its tile like a building";
    EXPECT_FALSE(h.world->isFreeTile(5, 4));
    EXPECT_FALSE(h.world->isFreeTile(4, 2)) << "no turret on a tile with an item";
    // Three of the cases expect None: the mine at (7, 0), the slowing device at (4, 2) and the
    // gold device at (5, 4).
    EXPECT_EQ(ItemWorld::usedInLevel(), 3);
    EXPECT_EQ(h.count("itemUsed"), 3u);
}

TEST(MapItems, StockNeverGoesBelowZero) {
    ItemWorld h(itemLevel(), {7}, 7, false, {3, 1}, {{3, 1}, {1, 0}});
    ASSERT_TRUE(h.world);
    EXPECT_EQ(h.put(GAMEItem::kDiLei, 2, 2), Refusal::None);
    // A different free road tile is used, so the refusal comes from the empty stock and not from
    // the tile being taken.
    EXPECT_EQ(h.put(GAMEItem::kDiLei, 4, 2), Refusal::NoUsesLeft);
    EXPECT_EQ(ItemWorld::stock(GAMEItem::kDiLei), 0);
    std::string why;
    EXPECT_EQ(h.world->useItem(GAMEItem::kDiLei, 5, 2, &why), Refusal::NoUsesLeft);
    EXPECT_EQ(why, "no uses left");
    // An item without a tile meets the same stock check; it starts with 0 uses and must not go to
    // -1.
    EXPECT_EQ(h.world->useItem(GAMEItem::kQuanPinQingChu, 0, 0, &why), Refusal::NoUsesLeft);
    EXPECT_EQ(ItemWorld::stock(GAMEItem::kQuanPinQingChu), 0);
    // The bar holds only 3 and 1, so item 8 is refused as unknown before its tile or stock
    // matters.
    EXPECT_EQ(h.world->useItem(GAMEItem::kXiJinZhuangZhi, 1, 1, &why), Refusal::UnknownKind) << "not in the bar";
    EXPECT_EQ(ItemWorld::usedInLevel(), 1);
    EXPECT_EQ(h.world->m_items.size(), 1u);
    // Tapping an item with no uses left offers to buy more and starts no drag.
    h.tap(centreOf(h.itemIcon(GAMEItem::kQuanPinQingChu)));
    EXPECT_FALSE(h.world->m_placingItem);
    EXPECT_TRUE(h.world->m_isPaused);
    EXPECT_EQ(ItemWorld::stock(GAMEItem::kQuanPinQingChu), 0);
}

TEST(UnknownItems, TheSuppliesAndOtherIdsMakeNoBattleItem) {
    ItemWorld h(itemLevel());
    ASSERT_TRUE(h.world);
    for (int id : {0, 5, 6, 7, 9, -1}) EXPECT_FALSE(GAMEItem::create(id)) << id;
    for (int id : {1, 2, 3, 4, 8}) {
        Rc<GAMEItem> item = GAMEItem::create(id);
        ASSERT_TRUE(item) << id;
        // Items 2 and 3 have neither flag: they go on a tile but leave the road open.
        EXPECT_EQ(item->m_isWholeBattle, id == 1 || id == 4) << id;
        EXPECT_EQ(item->m_isBlockPath, id == 8) << id;
        EXPECT_TRUE(item->m_sprite);
    }
}

} // namespace
} // namespace bw::test
