// bulwark-tool campaign as the economy is tuned with it: every battle is booked as the result
// screen books it (the first wins grant their turrets and open the next level, gold adds up), the
// save folder carries a campaign on, the thrifty spender unlocks what the gold covers, and Heroic
// costs the bot more than Casual on the time-limited level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/ScratchDir.h"
#include "support/ToolRun.h"

namespace {

using bw::test::runTool;

std::vector<std::string> lines(const std::string& out) {
    std::vector<std::string> v;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) v.push_back(l);
    return v;
}

int number(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\":");
    return at == std::string::npos ? -999999 : std::atoi(json.c_str() + at + key.size() + 3);
}

std::string field(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\":");
    if (at == std::string::npos) return "";
    const size_t from = at + key.size() + 3;
    const char open = json[from];
    const char close = open == '[' ? ']' : open == '"' ? '"' : ',';
    const size_t end = json.find(close, from + 1);
    return json.substr(from, end - from + (close == ',' ? 0 : 1));
}

TEST(CampaignCommand, FirstWinsGrantTheirTurretsOpenTheNextLevelAndPayIntoTheSave) {
    bw::test::ScratchDir save;
    auto a = runTool("campaign --levels 1-1 --seed 1 --spend none --save-dir " + save.path());
    ASSERT_EQ(a.code, 0) << a.out;
    std::vector<std::string> first = lines(a.out);
    ASSERT_EQ(first.size(), 2u) << a.out;
    EXPECT_EQ(field(first[0], "outcome"), "\"won\"");
    EXPECT_EQ(number(first[0], "stars"), 1);
    EXPECT_EQ(field(first[0], "unlocked"), "[12]") << "the first win grants its turret";
    EXPECT_EQ(field(first[0], "loadout"), "[7,10,11]") << "a fresh save has three turrets";
    const int reward = number(first[0], "gold_reward");
    EXPECT_GE(reward, 150);
    EXPECT_EQ(number(first[0], "gold"), reward);
    EXPECT_EQ(number(first[0], "final_score"), number(first[0], "score") + number(first[0], "penalty"));

    // The same save folder carries on: level 2 is open, level 1's turret is on the bar, and
    // level 2's grant follows.
    auto b = runTool("campaign --levels 2-2 --seed 1 --spend none --save-dir " + save.path());
    ASSERT_EQ(b.code, 0) << b.out;
    std::vector<std::string> second = lines(b.out);
    ASSERT_GE(second.size(), 2u) << b.out;
    EXPECT_EQ(field(second[0], "loadout"), "[7,10,11,12]");
    EXPECT_EQ(field(second[0], "unlocked"), "[9]");
    EXPECT_EQ(number(second[0], "gold"), reward + number(second[0], "gold_reward"));
    const std::string& summary = second.back();
    EXPECT_EQ(summary.rfind("{\"campaign\":", 0), 0u) << summary;
    EXPECT_EQ(number(summary, "won"), 1);
    EXPECT_EQ(number(summary, "gold_earned"), number(second[0], "gold_reward"));
}

// Level 9 pays the cap on Casual: enough for the cheapest locked turret, which the thrifty
// spender buys at once and puts on the next bar; without spending the gold stays.
TEST(CampaignCommand, TheThriftySpenderUnlocksTheCheapestTurretTheGoldCovers) {
    auto thrifty = runTool("campaign --levels 9-9 --seed 1");
    auto none = runTool("campaign --levels 9-9 --seed 1 --spend none");
    ASSERT_EQ(thrifty.code, 0) << thrifty.out;
    ASSERT_EQ(none.code, 0) << none.out;
    const std::string t = lines(thrifty.out).front(), n = lines(none.out).front();
    EXPECT_EQ(number(t, "gold_reward"), 800);
    const std::string bought = field(t, "bought");
    // From a fresh save every turret but the starters is locked; 8 (800 gold) is the cheapest.
    EXPECT_EQ(bought, "[{\"turret\":8,\"gold\":800}]") << t;
    EXPECT_EQ(number(t, "gold"), 800 - number(bought, "gold"));
    EXPECT_EQ(field(n, "bought"), "[]");
    EXPECT_EQ(number(n, "gold"), 800);
    EXPECT_EQ(number(lines(thrifty.out).back(), "unlocks_bought"), 1);
    EXPECT_EQ(number(lines(thrifty.out).back(), "first_unlock_level"), 9);
}

TEST(CampaignCommand, HeroicCostsTheBotMoreThanCasualOnTheTimeLimitedLevel) {
    auto casual = runTool("sim --level 5 --difficulty casual --seed 1 --bot");
    auto heroic = runTool("sim --level 5 --difficulty heroic --seed 1 --bot");
    ASSERT_EQ(casual.code, 0);
    ASSERT_EQ(heroic.code, 0);
    const std::string c = lines(casual.out).back(), h = lines(heroic.out).back();
    EXPECT_EQ(field(h, "outcome"), "\"won\"") << h;
    const bool costlier = number(h, "escapes") > number(c, "escapes") ||
                          (number(h, "escapes") == number(c, "escapes") && number(h, "gold") < number(c, "gold"));
    EXPECT_TRUE(costlier) << "casual " << c << "\nheroic " << h;
}

TEST(CampaignCommand, BadArgumentsExitTwo) {
    const char* cases[] = {"campaign --levels 0-3", "campaign --levels 5-2", "campaign --levels 1-19", "campaign --difficulty easy",
                           "campaign --spend lots", "campaign --seed x", "campaign --levels", "campaign --turbo 1"};
    for (const char* c : cases) EXPECT_EQ(runTool(c).code, 2) << c;
}

} // namespace
