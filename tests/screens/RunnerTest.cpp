// The game as the command line runs it (headless, in this process): the back key on the main
// menu ends the run cleanly long before its frame budget, and so does quitting with a popup open.
#include <gtest/gtest.h>

#include "app/GameRunner.h"
#include "platform/Stage.h"
#include "support/ScratchDir.h"
#include "support/ScreenLayouts.h"

using namespace bw;

namespace {

// Runs a script headless with a budget of 5000 frames; the frames actually run.
long framesRun(const test::ScratchDir& dir, const std::string& script, int& exitCode) {
    EXPECT_TRUE(test::writeScreenUiTable(dir.file("data")));
    GameRunOptions o;
    o.headless = true;
    o.frames = 5000;
    o.dataDir = dir.file("data");
    o.saveDir = dir.file("saves");
    o.logLevel = "error";
    o.scriptPath = dir.write("script.txt", script);
    const uint64_t before = Stage::instance().frameCount();
    exitCode = GameRunner::run(o);
    return static_cast<long>(Stage::instance().frameCount() - before);
}

} // namespace

TEST(Runner, BackKeyOnTheMainMenuQuits) {
    test::ScratchDir dir;
    int code = -1;
    // Settings open and closed by the back key first: only the second back reaches the menu.
    long frames = framesRun(dir, "wait 100\ntap btn_setting\nwait 50\nback\nwait 30\nback\nwait 4000\n", code);
    EXPECT_EQ(code, 0);
    EXPECT_GT(frames, 180);
    EXPECT_LT(frames, 200);
    Stage::instance().shutdown();
}

TEST(Runner, QuittingWithAPopupOpenEndsCleanly) {
    test::ScratchDir dir;
    int code = -1;
    long frames = framesRun(dir, "wait 100\ntap btn_setting\nwait 10\nquit\n", code);
    EXPECT_EQ(code, 0);
    EXPECT_LT(frames, 200);
    Stage::instance().shutdown();
}
