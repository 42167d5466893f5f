// bulwark-tool attr, run as the program itself: the shipped files check out, and a broken file is
// reported with exit code 1 and the element the game refused.
#include <gtest/gtest.h>

#include "support/ToolRun.h"

#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "support/ScratchDir.h"

namespace {

using Result = bw::test::ToolResult;
using bw::test::runTool;

TEST(AttrCommand, ShippedFilesHaveNoProblems) {
    Result r = runTool(std::string("attr --data-dir ") + BULWARK_SOURCE_ASSETS_DIR);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(r.out.find("problem"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("highest damage rate 250.0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n43     fly"), std::string::npos) << r.out;
}

TEST(AttrCommand, RefusedElementsAndMissingIdsAreProblems) {
    bw::test::ScratchDir dir;
    dir.write("attr/enemy.json", R"([{"id": 14, "type": "ground"}])");
    Result r = runTool("attr --quiet --data-dir " + dir.path() + " --data-dir " + BULWARK_SOURCE_ASSETS_DIR);
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("attr/enemy.json: element 0 refused: \"name\": missing"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("enemy 43 has no record"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("turret"), std::string::npos) << "the shipped turrets are fine: " << r.out;
    EXPECT_EQ(runTool("attr --frobnicate").code, 2);
}

} // namespace
