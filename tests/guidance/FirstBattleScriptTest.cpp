// A fresh install played by the mouse from the main menu through the first battle, doing what
// each lesson asks (tests/fixtures/guidance/first_battle.txt): every step of the choice-screen
// tips and of the first battle's lesson appears and ends, and the helps are finished. A second
// run on the same save shows none of them.
#include <gtest/gtest.h>

#include <string>

#include "support/ScratchDir.h"
#include "support/ToolRun.h"

namespace {

std::string runGame(const std::string& args, int& code) {
    bw::test::ToolResult r = bw::test::runGame(args);
    code = r.code;
    return r.out;
}

} // namespace

TEST(FirstBattleScript, EveryLessonStepAppearsAndEndsAndASecondRunShowsNone) {
    bw::test::ScratchDir dir;
    const std::string args = "--headless --script " BULWARK_TEST_FIXTURES_DIR "/guidance/first_battle.txt --save-dir " +
                             dir.file("saves");
    int code = -1;
    const std::string first = runGame(args, code);
    ASSERT_EQ(code, 0) << first;
    struct Help {
        int id;
        int steps;
    };
    for (Help h : {Help{1, 2}, Help{2, 2}, Help{3, 7}}) {
        for (int s = 0; s < h.steps; ++s) {
            const std::string step = "help " + std::to_string(h.id) + " step " + std::to_string(s);
            const size_t shown = first.find(step + " shown");
            EXPECT_NE(shown, std::string::npos) << step << "\n" << first;
            EXPECT_NE(first.find(step + " ended", shown), std::string::npos) << step << "\n" << first;
        }
        EXPECT_NE(first.find("help " + std::to_string(h.id) + " finished"), std::string::npos) << h.id << "\n" << first;
    }
    EXPECT_EQ(first.find("help 3 step 7"), std::string::npos);

    const std::string second = runGame(args, code);
    ASSERT_EQ(code, 0) << second;
    for (int id : {1, 2, 3}) EXPECT_EQ(second.find("help " + std::to_string(id) + " "), std::string::npos) << second;
}
