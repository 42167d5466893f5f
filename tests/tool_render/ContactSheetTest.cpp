// bulwark-tool contact-sheet: one picture for a named sheet, and one per generated sheet.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/ScratchDir.h"
#include "support/ToolRun.h"

TEST(ContactSheet, DrawsANamedSheetOrEverySheet) {
    bw::test::ScratchDir dir;
    auto one = bw::test::runTool("contact-sheet images/turret/t011.plist " + dir.file("t011.png"));
    ASSERT_EQ(one.code, 0) << one.out;
    EXPECT_GT(std::filesystem::file_size(dir.file("t011.png")), 10000u);

    auto all = bw::test::runTool("contact-sheet " + dir.file("all.png"));
    ASSERT_EQ(all.code, 0) << all.out;
    std::istringstream lines(all.out);
    std::string line;
    int written = 0;
    while (std::getline(lines, line)) {
        EXPECT_TRUE(std::filesystem::exists(line)) << line;
        ++written;
    }
    EXPECT_GE(written, 19);  // twelve turret sheets and the seven shared ones
    EXPECT_TRUE(std::filesystem::exists(dir.file("all-pictures1.png")));

    EXPECT_EQ(bw::test::runTool("contact-sheet no/such.plist " + dir.file("x.png")).code, 2);
}
