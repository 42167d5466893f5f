// A fresh install through levels 1 and 2 by a newcomer who acts before being told and out of
// order, in two orders of actions (tests/fixtures/guidance/newcomer_a.txt and newcomer_b.txt):
// every lesson 1 to 7 starts and finishes, every step of it shows in order, none is set aside,
// and none is still running when a battle ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/ScratchDir.h"
#include "support/ToolRun.h"

namespace {

std::string runGame(const std::string& args, int& code) {
    bw::test::ToolResult r = bw::test::runGame(args);
    code = r.code;
    return r.out;
}

} // namespace

TEST(NewcomerWalker, EveryLessonFinishesWhateverOrderTheNewcomerActsIn) {
    // Lesson number -> its steps.
    const std::map<int, int> lessons = {{1, 2}, {2, 2}, {3, 7}, {4, 1}, {5, 2}, {6, 2}, {7, 2}};
    for (const char* script : {"newcomer_a.txt", "newcomer_b.txt"}) {
        SCOPED_TRACE(script);
        bw::test::ScratchDir dir;
        int code = -1;
        const std::string out = runGame(std::string("--headless --trace-help --trace-events --script ") +
                                            BULWARK_TEST_FIXTURES_DIR "/guidance/" + script + " --save-dir " + dir.file("saves"),
                                        code);
        ASSERT_EQ(code, 0) << out;
        std::vector<std::string> trace;  // the help lines, and the battle's end
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("help: ", 0) == 0 || line == "event: battleEnded") trace.push_back(line);

        int running = 0;  // the lesson between its "started" and "finished" lines
        int nextStep = 0;
        std::map<int, int> finished;  // lesson -> steps it showed
        int battlesEnded = 0;
        for (const std::string& line : trace) {
            if (line == "event: battleEnded") {
                ++battlesEnded;
                EXPECT_EQ(running, 0) << "lesson " << running << " was still running when the battle ended";
                continue;
            }
            int id = 0, step = 0;
            if (std::sscanf(line.c_str(), "help: %d step %d", &id, &step) == 2) {
                EXPECT_EQ(id, running) << line;
                EXPECT_EQ(step, nextStep) << line;
                ++nextStep;
            } else if (std::sscanf(line.c_str(), "help: %d", &id) == 1 && line.find(" started") != std::string::npos) {
                EXPECT_EQ(running, 0) << line;
                running = id;
                nextStep = 0;
            } else if (line.find(" finished") != std::string::npos) {
                EXPECT_EQ(id, running) << line;
                finished[id] = nextStep;
                running = 0;
            } else {
                ADD_FAILURE() << "unexpected: " << line;  // "set aside" included: the battle did not end under a lesson
            }
        }
        EXPECT_GE(battlesEnded, 2) << "level 1 won, level 2 left: " << out;
        EXPECT_EQ(finished, lessons) << out;
    }
}
