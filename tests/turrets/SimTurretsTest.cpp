// bulwark-tool sim with turret plans on the first level: a few starter turrets beside the road,
// upgraded as the gold comes in, win it; every kind gets its turn and all but the support
// turret hurt enemies; the report lists each turret that stood on the map.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "support/ScratchDir.h"
#include "support/ToolRun.h"

namespace {

using bw::test::runTool;

// The report is the last line of the output, after the round lines, so just that line is parsed.
// Text that is not JSON leaves the document null, which the tests rule out with IsObject() before
// they read members.
rapidjson::Document report(const std::string& out) {
    std::string s = out;
    while (!s.empty() && s.back() == '\n') s.pop_back();
    rapidjson::Document d;
    d.Parse(s.substr(s.rfind('\n') + 1).c_str());
    return d;
}

// A build line holds second, verb, kind, column and row: "45 build 10 9 9" puts kind 10 on column
// 9, row 9 at second 45. An upgrade names just the tile. The times matter, as an upgrade that
// comes before the gold for it is refused, and the test allows no refusal.
const char* kStarterPlan =
    "# three starter turrets by the first bend and the last, a frost cannon later, upgrades as gold comes\n"
    "0 build 11 7 5\n"
    "0 build 7 9 6\n"
    "0 build 7 15 9\n"
    "45 build 10 9 9\n"
    "80 upgrade 9 6\n"
    "115 upgrade 15 9\n"
    "175 upgrade 7 5\n";

// Three guns hold the far end of the road while each other kind in turn stands alone by the
// entrance for twelve seconds, then is sold.
std::string everyKindPlan() {
    // Kinds 8, 7 and 16 stay throughout, and the loop adds the other nine, which makes the twelve
    // kinds from 7 to 18.
    std::string plan = "0 build 8 15 11\n0 build 7 17 9\n0 build 16 17 5\n";
    int t = 2;
    for (int kind : {12, 13, 9, 18, 14, 11, 10, 17, 15}) {
        plan += std::to_string(t) + " build " + std::to_string(kind) + " 4 5\n";
        plan += std::to_string(t + 12) + " sell 4 5\n";
        // The next build falls on the same second and tile as the sale, so the sale has to stand
        // first in the plan. Kind 12 stands from 2 to 14, kind 13 from 14 to 26, and the last,
        // kind 15, from 98 to 110.
        t += 12;
    }
    return plan;
}

TEST(SimTurrets, AFewStarterTurretsBesideTheRoadWinTheFirstLevel) {
    bw::test::ScratchDir dir;
    auto r = runTool("sim --level 1 --difficulty casual --seed 1 --plan " + dir.write("plan.txt", kStarterPlan));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("refused:"), std::string::npos) << r.out;
    rapidjson::Document d = report(r.out);
    ASSERT_TRUE(d.IsObject()) << r.out;
    EXPECT_STREQ(d["outcome"].GetString(), "won") << r.out;
    EXPECT_EQ(d["escapes"].GetInt(), 0);
    const auto& turrets = d["turrets"];
    ASSERT_EQ(turrets.Size(), 4u);
    // Listed in the order the plan builds them, which is the order the report has to keep. The
    // three upgraded turrets end at level 2 and the later one stays at 1.
    struct Expect {
        int kind, col, row, level;
    } want[] = {{11, 7, 5, 2}, {7, 9, 6, 2}, {7, 15, 9, 2}, {10, 9, 9, 1}};
    long long damage = 0, kills = 0;
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(turrets[i]["kind"].GetInt(), want[i].kind) << i;
        EXPECT_EQ(turrets[i]["col"].GetInt(), want[i].col) << i;
        EXPECT_EQ(turrets[i]["row"].GetInt(), want[i].row) << i;
        EXPECT_EQ(turrets[i]["level"].GetInt(), want[i].level) << i;
        EXPECT_GT(turrets[i]["damage"].GetInt64(), 0) << i;
        damage += turrets[i]["damage"].GetInt64();
        kills += turrets[i]["kills"].GetInt();
    }
    EXPECT_EQ(kills, d["kills"].GetInt()) << "every kill is some turret's";
}

TEST(SimTurrets, EveryKindIsListedAndAllButTheSupportTurretDealDamage) {
    bw::test::ScratchDir dir;
    // The large purse keeps prices out of the test, so a refused line would point to the plan or
    // the tile.
    auto r = runTool("sim --level 1 --difficulty casual --seed 1 --gold 100000 --turrets 7,8,9,10,11,12,13,14,15,16,17,18 --plan " +
                     dir.write("plan.txt", everyKindPlan()));
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("refused:"), std::string::npos) << r.out;
    rapidjson::Document d = report(r.out);
    ASSERT_TRUE(d.IsObject()) << r.out;
    const auto& turrets = d["turrets"];
    // Indexed by kind, so 19 entries reach up to 18. The -1 marks a kind the report does not list,
    // which has to stay distinct from a listed one with 0 damage, as the support turret is.
    std::vector<long long> damageByKind(19, -1);
    for (const auto& t : turrets.GetArray()) {
        const int kind = t["kind"].GetInt();
        ASSERT_TRUE(kind >= 7 && kind <= 18);
        damageByKind[static_cast<size_t>(kind)] = t["damage"].GetInt64();
        EXPECT_EQ(t["level"].GetInt(), 1);
    }
    for (int kind = 7; kind <= 18; ++kind) {
        const long long dmg = damageByKind[static_cast<size_t>(kind)];
        EXPECT_GE(dmg, 0) << "kind " << kind << " is not listed";
        if (kind == 17) EXPECT_EQ(dmg, 0) << "the support turret never attacks";
        else EXPECT_GT(dmg, 0) << "kind " << kind << " hurt nobody";
    }
}

TEST(SimTurrets, TurretVerbsAreRefusedWithTheGamesReasons) {
    bw::test::ScratchDir dir;
    const std::string plan = dir.write("plan.txt",
                                       "0 build 7 9 6\n"
                                       "0 build 7 9 6\n"     // taken
                                       "0 build 11 7 5\n"    // too dear with what is left
                                       "1 upgrade 3 3\n"     // nothing there
                                       "2 super 300 300\n"   // not charged
                                       "3 sell 9 6\n"
                                       "4 sell 9 6\n");
    // With 150 gold the first turret's price of 100 leaves 50, too little for kind 11. Ten seconds
    // are enough to reach the last plan line, at second 4.
    auto r = runTool("sim --level 1 --difficulty casual --seed 1 --gold 150 --max-seconds 10 --plan " + plan);
    ASSERT_EQ(r.code, 0) << r.out;
    for (const char* line : {"refused: 0 build 7 9 6: the tile is not free", "refused: 0 build 11 7 5: not enough gold",
                             "refused: 1 upgrade 3 3: no turret on that tile", "refused: 2 super 300 300: the super turret is not charged",
                             "refused: 4 sell 9 6: no turret on that tile"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    rapidjson::Document d = report(r.out);
    ASSERT_TRUE(d.IsObject());
    // Seven lines, of which the first build and the first sale succeed.
    EXPECT_EQ(d["refused"].GetInt(), 5);
    // The sale returns 70 of the 100 paid, so 120 is left, and a refused build takes no gold.
    EXPECT_EQ(d["gold"].GetInt(), 150 - 100 + 70) << "a turret sold a few seconds after it was built";
    EXPECT_EQ(d["turrets"].Size(), 1u) << "a sold turret stays in the report";
}

} // namespace
