// The reference bot on a small open field where every tile is road and plot, so most drops
// reshape the route and some would cut it: it must never ask twice for a tile refused in the
// same look, never spend gold it does not have, and never leave the road cut.
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BattleBot.h"
#include "data/GAMEDataLevel.h"
#include "items/ItemWorld.h"
#include "support/ToolRun.h"
#include "turrets/TurretWorld.h"

using bw::test::FieldLevel;
using bw::test::HandsLevel;
using bw::test::ItemWorld;
using bw::test::TurretWorld;

namespace {

// The tile of a "build KIND COL ROW" attempt, or "" for another verb.
std::string buildTile(const std::string& attempt) {
    if (attempt.rfind("build ", 0) != 0) return {};
    const size_t kind = attempt.find(' ', 6);
    return attempt.substr(kind + 1);
}

} // namespace

TEST(BattleBot, FillsANarrowFieldWithoutCuttingTheRoadRetryingARefusalOrOverspending) {
    FieldLevel field;
    field.columns = 5;
    field.rows = 2;  // two tiles in a column cut the road
    TurretWorld w(&field);
    BattleBot bot({7, 10, 11}, 0);
    int refusedToBlock = 0;
    for (int look = 0; look < 40; ++look) {
        w.world->m_battleGold += 170;
        std::vector<std::string> refusals;
        bot.step(*w.world, refusals);
        ASSERT_GE(w.world->m_battleGold, 0) << "look " << look;
        ASSERT_FALSE(w.world->checkPathBlocked()) << "look " << look;
        std::set<std::string> tried;
        for (const std::string& a : bot.lastAttempts()) {
            const std::string tile = buildTile(a);
            if (!tile.empty()) {
                EXPECT_TRUE(tried.insert(tile).second) << "look " << look << " asked twice for " << tile;
            }
        }
        for (const std::string& r : refusals) {
            EXPECT_NE(r.find("cut off"), std::string::npos) << "only the road may refuse it: " << r;
            refusedToBlock += 1;
        }
        w.frames(1);
    }
    EXPECT_GE(bot.stats().built, 4) << "one tile a column at least";
    EXPECT_GE(refusedToBlock, 1) << "the field is narrow enough that some drop would cut the road";
    EXPECT_GE(bot.stats().upgraded, 1) << "with the plots gone, gold goes into upgrades";
    int paid = 0;
    for (auto& t : w.world->m_turrets) paid += t->m_buildCost[0];
    EXPECT_GE(bot.stats().spent, paid);
}

TEST(BattleBot, WaitsUntilItCanPayAndThenPaysExactly) {
    const FieldLevel field;
    TurretWorld w(&field);
    BattleBot bot({7}, 0);  // one kind, so it does not save up for a better one
    w.world->m_battleGold = 99;  // it costs 100
    std::vector<std::string> refusals;
    bot.step(*w.world, refusals);
    EXPECT_TRUE(bot.lastAttempts().empty());
    EXPECT_EQ(w.world->m_battleGold, 99);
    w.world->m_battleGold = 100;
    bot.step(*w.world, refusals);
    EXPECT_EQ(bot.stats().built, 1);
    EXPECT_EQ(w.world->m_battleGold, 0);
    EXPECT_TRUE(refusals.empty());
}

// Items cost score, so the bot spends them only as the wall leaks: nothing while most escapes are
// left, the slowing device on the covered crowd once half or fewer are, the clear below 35 %.
TEST(BattleBot, UsesItsItemsOnlyWhenTheWallLeaks) {
    struct Case {
        int escapesLeft, crowd;
        int slowUses, clearUses;
    };
    const Case cases[] = {{20, 10, 0, 0}, {11, 10, 0, 0}, {10, 10, 1, 0}, {10, 7, 0, 0}, {6, 10, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("escapes left " + std::to_string(c.escapesLeft) + ", crowd " + std::to_string(c.crowd));
        ItemWorld h(HandsLevel{}, {7}, 7, false, {1, 2}, {{1, 1}, {2, 1}});
        ASSERT_TRUE(h.world);
        ASSERT_TRUE(h.world->buildTurret(7, 3, 1));
        h.world->m_battleGold = 0;  // items only: no builds in the way
        GAMEDataManager::_dataLevel->setEscapeLeft(c.escapesLeft);
        for (int i = 0; i < c.crowd; ++i) h.enemyAt(h.tileAt(3, 2) + bw::Vec2(static_cast<float>(i % 3) * 10, 0), 100000);
        BattleBot bot({7}, 0);
        std::vector<std::string> refusals;
        bot.step(*h.world, refusals);
        EXPECT_TRUE(refusals.empty()) << refusals.front();
        EXPECT_EQ(1 - ItemWorld::stock(2), c.slowUses);
        EXPECT_EQ(1 - ItemWorld::stock(1), c.clearUses);
        EXPECT_EQ(bot.stats().items, c.slowUses + c.clearUses);
        if (c.slowUses) {
            ASSERT_EQ(bot.lastAttempts().size(), 1u);
            EXPECT_EQ(bot.lastAttempts().back(), "item 2 3 2") << "on the crowd's road tile, in the turret's reach";
        }
    }
}

// The whole battle through the simulator: the bot wins level 1 on casual with the starter
// loadout, pays for what it builds, and the same seed gives the same game.
TEST(BattleBot, WinsTheFirstLevelThroughTheSimulatorTheSameWayEachTime) {
    auto a = bw::test::runTool("sim --level 1 --difficulty casual --seed 3 --bot");
    auto b = bw::test::runTool("sim --level 1 --difficulty casual --seed 3 --bot");
    ASSERT_EQ(a.code, 0) << a.out;
    EXPECT_NE(a.out.find("\"outcome\":\"won\""), std::string::npos) << a.out;
    const size_t line = a.out.find("bot: spent ");
    ASSERT_NE(line, std::string::npos) << a.out;
    int spent = 0, built = 0;
    ASSERT_EQ(std::sscanf(a.out.c_str() + line, "bot: spent %d built %d", &spent, &built), 2);
    EXPECT_GE(built, 2);
    EXPECT_GE(spent, built * 100) << "the cheapest turret costs 100";
    EXPECT_EQ(a.out.find("refused: build"), std::string::npos) << "level 1's plots never cut the road";
    EXPECT_EQ(a.out.substr(0, a.out.find("\"wall_seconds\"")), b.out.substr(0, b.out.find("\"wall_seconds\"")));
}
