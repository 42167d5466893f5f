// The game plays a battle plan in its battle (bulwark --battle N --plan FILE), through the same
// world operations as the player's touches; a plan it cannot read stops it before it starts.
#include <cstdio>
#include <string>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "support/ScratchDir.h"

namespace {

struct GameRun {
    int code = -1;
    std::string out;
};

GameRun game(const std::string& args) {
    // Error output is joined to normal output, so the tests can look for a message without knowing
    // which of the two it was written to.
    const std::string command = std::string(BULWARK_BINARY_DIR) + "/bin/bulwark --headless " + args + " 2>&1";
    GameRun r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = pclose(p);
    // A game ended by a signal has no exit code of its own and gives -1, the same as one that
    // could not be started. Neither can pass for the 0 or 2 the tests expect.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

} // namespace

TEST(GamePlan, TheBattlePlaysThePlansBuildsAndLogsWhatItRefuses) {
    bw::test::ScratchDir dir;
    const std::string plan = dir.write("plan.txt", "0 build 7 9 6\n0 build 11 7 5\n1 build 7 9 6\n");
    dir.write("data/help/helpSystem.json", "[]");  // the plan's battle, without the tutorial's pause steps
    const GameRun r = game("--battle 1:casual --frames 420 --trace-events --data-dir " + dir.file("data") + " --save-dir " +
                           dir.file("saves") + " --plan " + plan);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(count(r.out, "event: turretPlaced"), 2u) << r.out;
    EXPECT_NE(r.out.find("plan refused: 1 build 7 9 6: the tile is not free"), std::string::npos) << r.out;
}

TEST(GamePlan, APlanThatIsNotOneStopsTheGameBeforeItStarts) {
    bw::test::ScratchDir dir;
    const GameRun bad = game("--battle 1 --frames 10 --save-dir " + dir.file("saves") + " --plan " + dir.write("plan.txt", "0 build seven 9 6\n"));
    EXPECT_EQ(bad.code, 2) << bad.out;
    EXPECT_NE(bad.out.find("line 1"), std::string::npos) << bad.out;
}
