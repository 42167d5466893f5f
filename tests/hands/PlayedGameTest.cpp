// The game itself, headless, played by an input script through the battle interface from the
// battle's first frame (its build phase), with its plan recorded; the simulator replays the plan
// to the same end.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "support/ScratchDir.h"
#include "support/ToolRun.h"

namespace bw::test {
namespace {

ToolResult runGame(const std::string& args) {
    ToolResult r;
    // stderr is folded into the same pipe, so error messages end up in the output that failed
    // checks print.
    FILE* p = popen((std::string(BULWARK_BINARY_DIR) + "/bin/bulwark " + args + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    const int status = pclose(p);
    // A game killed by a signal has no exit code. It is reported as -1, so a crash cannot pass for
    // a clean 0.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search moves on by one character after each hit, so overlapping matches would be counted
    // too.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// "key=VALUE" out of a line of words.
std::string field(const std::string& line, const std::string& key) {
    const size_t at = line.find(key + "=");
    if (at == std::string::npos) return {};
    const size_t from = at + key.size() + 1;
    // A value at the very end of the text has no delimiter. The count is then huge and substr
    // stops at the end by itself.
    return line.substr(from, line.find_first_of(" \n", from) - from);
}

TEST(PlayedGame, Level1ByHandIsRecordedAndTheSimulatorReplaysItToTheSameEnd) {
    ScratchDir dir;
    const std::string plan = dir.file("level1.plan");
    dir.write("data/help/helpSystem.json", "[]");  // the hand-played battle, without the tutorial
    const ToolResult game = runGame("--headless --battle 1 --trace-events --data-dir " + dir.file("data") + " --save-dir " +
                                    dir.file("saves") + " --script " +
                                    BULWARK_TEST_FIXTURES_DIR "/hands/level1-by-hand.txt --record-plan " + plan);
    ASSERT_EQ(game.code, 0) << game.out;
    EXPECT_GE(occurrences(game.out, "event: turretPlaced"), 4u) << game.out;
    // The turrets fire: enemies die after the first ones are built.
    const size_t firstBuilt = game.out.find("event: turretPlaced");
    EXPECT_NE(game.out.find("event: enemyDead", firstBuilt), std::string::npos);

    const std::string text = ScratchDir::read(plan);
    ASSERT_EQ(text.rfind("# plan level=1 difficulty=casual seed=", 0), 0u) << text;
    EXPECT_GE(occurrences(text, " build "), 4u) << text;
    EXPECT_GE(occurrences(text, " upgrade "), 2u) << text;
    EXPECT_EQ(occurrences(text, " speed 2\n"), 1u) << text;
    // The build phase's three turrets come before the start, all at the clock's zero.
    const size_t start = text.find("0.0000000 start\n");
    ASSERT_NE(start, std::string::npos) << text;
    EXPECT_EQ(occurrences(text, " start\n"), 1u) << text;
    EXPECT_EQ(occurrences(text.substr(0, start), "0.0000000 build "), 3u) << text;
    const size_t pause = text.find(" pause\n"), resume = text.find(" resume\n");
    ASSERT_NE(pause, std::string::npos) << text;
    ASSERT_NE(resume, std::string::npos) << text;
    EXPECT_NE(text.substr(pause, resume - pause).find(" build "), std::string::npos) << "a build while paused: " << text;
    const size_t end = text.find("# end ");
    ASSERT_NE(end, std::string::npos) << "the battle was played to its end: " << text;
    const std::string ending = text.substr(end);

    const ToolResult sim = runTool("sim --plan " + plan);
    ASSERT_EQ(sim.code, 0) << sim.out;
    const std::string outcome = ending.substr(6, ending.find(' ', 6) - 6);
    EXPECT_NE(sim.out.find("\"outcome\":\"" + outcome + "\""), std::string::npos) << ending << sim.out;
    EXPECT_NE(sim.out.find("\"score\":" + field(ending, "score") + ","), std::string::npos) << ending << sim.out;
    EXPECT_NE(sim.out.find("\"gold\":" + field(ending, "gold") + ","), std::string::npos) << ending << sim.out;
    EXPECT_NE(sim.out.find("\"refused\":0"), std::string::npos) << sim.out;
}

} // namespace
} // namespace bw::test
