// bulwark-tool sim as designers run it: the same seed gives the same battle, an unplayed battle is
// lost, plans are followed or refused line by line (a start line ends the build phase), the bot's
// calls are counted, and bad arguments exit 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/ScratchDir.h"
#include "support/ToolRun.h"

namespace {

using bw::test::runTool;

// Trailing newlines go first, or the search for the last line break would stop at the end and give
// an empty line. With no break left, rfind returns npos, and npos + 1 wraps round to 0, so a
// one-line output comes back whole.
std::string lastLine(const std::string& out) {
    std::string s = out;
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s.substr(s.rfind('\n') + 1);
}

// Removes the key and its value up to the comma, since real time differs between two runs of the
// same battle. The key has to be present: without it both positions are npos and erase throws.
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

#if BULWARK_TOOL_LAZY
// A battle draws no picture, measures no text, opens no GL and hashes no save: the libraries for
// those are opened on their first call, which a battle never makes, while the commands that do
// need them (a verified save, the languages' fit in their boxes) still open them.
TEST(SimCommand, ABattleLoadsNoDrawingTextGlOrHashingLibrary) {
    struct Run {
        std::string args;
        std::vector<std::string> loaded, notLoaded;
    };
    bw::test::ScratchDir dir;
    const std::vector<std::string> all = {"libcairo", "libGLESv2", "libcrypto", "libSDL2_ttf", "libSDL2-", "libfreetype", "libjpeg"};
    const std::vector<Run> runs = {
        {"sim --level 16 --difficulty heroic --seed 7", {}, all},
        {"sim --level 2 --difficulty tough --seed 7 --bot --max-seconds 60", {}, all},
        {"save --save-dir " + dir.path() + " set 1 250", {"libcrypto"}, {"libcairo", "libGLESv2", "libSDL2_ttf"}},
        {"validate --only languages", {"libSDL2_ttf", "libSDL2-", "libfreetype"}, {"libcairo", "libGLESv2"}},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.args);
        // The dynamic loader names every library it opens, at start or later.
        setenv("LD_DEBUG", "files", 1);
        auto r = runTool(run.args, true);
        unsetenv("LD_DEBUG");
        ASSERT_EQ(r.code, 0) << r.out;
        for (const std::string& name : run.loaded) EXPECT_NE(r.out.find("file=" + name), std::string::npos) << name;
        for (const std::string& name : run.notLoaded) EXPECT_EQ(r.out.find("file=" + name), std::string::npos) << name;
    }
    auto dump = runTool("save --save-dir " + dir.path() + " dump");
    EXPECT_NE(dump.out.find("1 SAVE_ID_GOLDS 250 verified 250"), std::string::npos) << dump.out;
}
#endif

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
    // The opening frame shows the battle; then 1,200 ticks of 1/60 s, one a step at any speed.
    EXPECT_NE(json.find("\"frames\":1201"), std::string::npos) << json;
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
    // The message expected below is about the plan, so the difficulty in capitals has to be
    // accepted for this run to show what it tests.
    auto r = runTool("sim --level 1 --difficulty HEROIC --plan " + badPlan, true);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("line 1: unknown action \"jump\""), std::string::npos) << r.out;
}

std::string field(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\":");
    if (at == std::string::npos) return {};
    const size_t from = at + key.size() + 3;
    return json.substr(from, json.find_first_of(",}", from) - from);
}

// A plan's start line: the lines before it act in the build phase in their order (whatever their
// times), and the times after it count from it. Built in the phase or on the battle's first tick,
// the battle is the same; a plan without a start plays as it always did.
TEST(SimCommand, APlanBuildsInTheBuildPhaseThenStarts) {
    bw::test::ScratchDir dir;
    const std::string phase = dir.write("phase.txt",
                                        "9 build 7 9 5\n"
                                        "3 call        # nothing to call before the start\n"
                                        "0 start\n"
                                        "40 speed 3\n"
                                        "41 speed 4\n");
    const std::string atOnce = dir.write("once.txt", "0 build 7 9 5\n40 speed 3\n");
    const std::string args = "sim --level 1 --difficulty casual --seed 3 --turrets 7 --max-seconds 90 --plan ";
    auto p = runTool(args + phase);
    auto o = runTool(args + atOnce);
    ASSERT_EQ(p.code, 0) << p.out;
    ASSERT_EQ(o.code, 0) << o.out;
    EXPECT_NE(p.out.find("refused: 3 call: the first round has not started yet"), std::string::npos) << p.out;
    EXPECT_NE(p.out.find("refused: 41 speed 4: speed is 1, 2 or 3"), std::string::npos) << p.out;
    const std::string pj = lastLine(p.out), oj = lastLine(o.out);
    EXPECT_EQ(field(pj, "refused"), "2");
    EXPECT_EQ(field(oj, "refused"), "0");
    for (const char* key : {"outcome", "rounds", "escapes", "kills", "score", "gold", "sim_seconds", "turrets"})
        EXPECT_EQ(field(pj, key), field(oj, key)) << key << "\n" << pj << "\n" << oj;
    EXPECT_EQ(field(pj, "sim_seconds"), "90.000");
    EXPECT_NE(pj.find("\"turrets\":[{\"kind\":7,\"col\":9,\"row\":5,"), std::string::npos) << pj;

    auto twice = runTool(args + dir.write("twice.txt", "0 start\n1 start\n"), true);
    EXPECT_EQ(twice.code, 2);
    EXPECT_NE(twice.out.find("line 2: a plan starts its battle once"), std::string::npos) << twice.out;
}

// The bot builds, starts, and calls a round it holds; the report counts the calls and their gold.
TEST(SimCommand, TheBotCallsHeldRoundsAndTheReportCountsThem) {
    auto r = runTool("sim --level 1 --difficulty casual --seed 1 --bot");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string json = lastLine(r.out);
    const int calls = std::atoi(field(json, "calls").c_str()), gold = std::atoi(field(json, "call_gold").c_str());
    EXPECT_GE(calls, 1) << json;
    EXPECT_GE(gold, calls) << json;
    EXPECT_NE(r.out.find(" calls " + std::to_string(calls) + " refused "), std::string::npos) << r.out;
    EXPECT_NE(json.find("\"outcome\":\"won\""), std::string::npos) << json;
}

} // namespace
