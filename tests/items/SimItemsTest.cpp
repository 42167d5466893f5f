// bulwark-tool sim and the item verb: uses and stock per loadout item in the report, and the
// refusals a player would have met as a popup or an empty stock.
#include <string>

#include <gtest/gtest.h>

#include "support/ScratchDir.h"
#include "support/ToolRun.h"

namespace {

using bw::test::runTool;

// The plan has five lines, of which the second alone should succeed. The test reads the tool's
// text output, where a refusal repeats the plan line without its # comment and adds the reason.
TEST(SimItems, UsesAndStockPerLoadoutItemAndTheRefusedLines) {
    bw::test::ScratchDir dir;
    const std::string plan = dir.write("plan.txt",
                                       "1 item 4        # the first round: nothing to go back to\n"
                                       "2 item 3 3 4    # a mine on the road\n"
                                       "3 item 3 3 5    # the only one is spent\n"
                                       "4 item 1        # not in the bar\n"
                                       "5 item 3\n");
    auto r = runTool("sim --level 1 --difficulty casual --seed 1 --max-seconds 30 --items 4,3,8 --plan " + plan);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("refused: 1 item 4: there is no earlier round to go back to"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("refused: 3 item 3 3 5: no uses left"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("refused: 4 item 1: the item is not in the item bar"), std::string::npos) << r.out;
    // The mine is already spent by now, yet the reason given is the missing tile, so the form of
    // the line is judged before the stock.
    EXPECT_NE(r.out.find("refused: 5 item 3: the item goes on a tile"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("refused: 2 item 3 3 4"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"refused\":4,"), std::string::npos) << r.out;
    // The entries follow the order of --items. The mine went from one use to none, the refused
    // item 4 kept its use, and item 8 was never asked for.
    EXPECT_NE(r.out.find("\"items\":[{\"id\":4,\"uses\":0,\"stock\":1},{\"id\":3,\"uses\":1,\"stock\":0},"
                         "{\"id\":8,\"uses\":0,\"stock\":1}]"),
              std::string::npos)
        << r.out;
}

TEST(SimItems, ASupplyInTheLoadoutCountsAsOneUse) {
    // No plan is given, so the use of item 5 comes from having it in the loadout; item 2 is listed
    // beside it with its stock untouched.
    auto r = runTool("sim --level 1 --difficulty casual --seed 1 --max-seconds 5 --items 2,5");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("\"items\":[{\"id\":2,\"uses\":0,\"stock\":1},{\"id\":5,\"uses\":1,\"stock\":0}]"), std::string::npos) << r.out;
}

} // namespace
