// bulwark-tool sim as designers run it: the same seed gives the same battle, an unplayed battle is
// lost, plans are followed or refused line by line, and bad arguments exit 2.
#include <gtest/gtest.h>

#include <string>

#include "support/ScratchDir.h"
#include "support/ToolRun.h"

namespace {

using bw::test::runTool;

std::string lastLine(const std::string& out) {
    std::string s = out;
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s.substr(s.rfind('\n') + 1);
}

std::string withoutWallTime(std::string json) {
    const size_t at = json.find("\"wall_seconds\":");
    const size_t end = json.find(',', at);
    return json.erase(at, end - at);
}

TEST(SimCommand, TheSameSeedGivesTheSameBattle) {
    auto a = runTool("sim --level 9 --difficulty tough --seed 42");
    auto b = runTool("sim --level 9 --difficulty tough --seed 42");
    ASSERT_EQ(a.code, 0) << a.out;
    ASSERT_EQ(b.code, 0) << b.out;
    EXPECT_EQ(withoutWallTime(a.out), withoutWallTime(b.out));
    EXPECT_NE(lastLine(a.out).find("\"outcome\":\"lost\""), std::string::npos) << a.out;
}

TEST(SimCommand, ABattleWithoutTurretsIsLostRoundByRound) {
    auto r = runTool("sim --level 1 --difficulty casual --seed 1");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("round 1: spawned 5 killed 0 escaped 5 gold 420 score 0 t="), std::string::npos) << r.out;
    const std::string json = lastLine(r.out);
    EXPECT_NE(json.find("\"outcome\":\"lost\",\"level\":1,\"difficulty\":\"casual\",\"mode\":0"), std::string::npos) << json;
    EXPECT_NE(json.find("\"escapes\":20,\"kills\":0"), std::string::npos) << json;
}

TEST(SimCommand, PlanLinesRunOrAreRefusedWithTheirText) {
    bw::test::ScratchDir dir;
    const std::string plan = dir.write("plan.txt",
                                       "# speed up, then try what the game refuses\n"
                                       "0 speed 2\n"
                                       "1.5 build 7 3 4   # a turret\n"
                                       "2 speed 1\n"
                                       "3 resume\n");
    auto r = runTool("sim --level 1 --difficulty casual --seed 1 --max-seconds 20 --plan " + plan);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("refused: 1.5 build 7 3 4: the tile is not free"), std::string::npos) << r.out;  // the road
    EXPECT_NE(r.out.find("refused: 3 resume: the battle is not paused"), std::string::npos) << r.out;
    const std::string json = lastLine(r.out);
    EXPECT_NE(json.find("\"outcome\":\"unfinished\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"refused\":2"), std::string::npos) << json;
    EXPECT_NE(json.find("\"sim_seconds\":20.0"), std::string::npos) << json;
    // The battle is the first screen, so every frame ticks: 60 of 1/30 s, then 1,080 of 1/60 s.
    EXPECT_NE(json.find("\"frames\":1140"), std::string::npos) << json;
}

// A plan saved by an editor that starts UTF-8 files with a byte-order mark reads as without it,
// its header line included (input scripts already skip the mark).
TEST(SimCommand, APlanStartingWithAByteOrderMarkIsRead) {
    bw::test::ScratchDir dir;
    const std::string bom = "\xEF\xBB\xBF";
    const std::string withHeader =
        dir.write("header.plan", bom + "# plan level=2 difficulty=tough seed=42 turrets=7 items=\n0 speed 2\n1 resume\n");
    auto r = runTool("sim --plan " + withHeader + " --max-seconds 3");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.rfind("seed 42\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\"level\":2,\"difficulty\":\"tough\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("refused: 1 resume: the battle is not paused"), std::string::npos) << r.out;
    const std::string bare = dir.write("bare.plan", bom + "0 speed 2\n");
    r = runTool("sim --level 1 --difficulty casual --seed 1 --max-seconds 2 --plan " + bare);
    EXPECT_EQ(r.code, 0) << r.out;
}

TEST(SimCommand, BadArgumentsExitTwo) {
    bw::test::ScratchDir dir;
    const std::string badPlan = dir.write("bad.txt", "1 jump 3\n");
    const char* cases[] = {"sim --difficulty casual", "sim --level 19 --difficulty casual", "sim --level 1 --difficulty easy",
                           "sim --level 1 --difficulty 1 --turrets 3", "sim --level 1 --difficulty 1 --max-seconds -4"};
    for (const char* c : cases) EXPECT_EQ(runTool(c).code, 2) << c;
    auto r = runTool("sim --level 1 --difficulty HEROIC --plan " + badPlan, true);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("line 1: unknown action \"jump\""), std::string::npos) << r.out;
}

} // namespace
