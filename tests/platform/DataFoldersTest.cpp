/*
 * Checks which folders game data is read from, given the path of the executable. A share/bulwark
 * folder next to the executable's bin folder is used alone; otherwise the two build folders are
 * used. Scratch directories stand in for installations, and the last test asks about the running
 * test program itself.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/DataFolders.h"
#include "support/ScratchDir.h"

using bw::DataFolders;
using bw::test::ScratchDir;

namespace {

// The comparisons below are of whole vectors, so the order matters too: generated data comes
// before the source assets.
const std::vector<std::string> kBuildTree = {std::string(BULWARK_GENERATED_DIR) + "/",
                                             std::string(BULWARK_SOURCE_ASSETS_DIR) + "/"};

} // namespace

TEST(DataFolders, InstalledDataBesideTheExecutableIsTheOnlyFolder) {
    ScratchDir dir;
    dir.write("prefix/bin/bulwark", "");
    dir.write("prefix/share/bulwark/xml/ui.xml", "");
    // Wherever the prefix is, and even through a moved copy of it.
    EXPECT_EQ(DataFolders::forExecutable(dir.file("prefix/bin/bulwark")),
              std::vector<std::string>{dir.file("prefix/share/bulwark/")});
    // Moving the whole prefix shows that the answer follows the path passed in, not a fixed
    // location.
    std::filesystem::rename(dir.file("prefix"), dir.file("elsewhere"));
    EXPECT_EQ(DataFolders::forExecutable(dir.file("elsewhere/bin/bulwark")),
              std::vector<std::string>{dir.file("elsewhere/share/bulwark/")});
}

TEST(DataFolders, WithoutAnInstalledFolderTheBuildTreeIsRead) {
    ScratchDir dir;
    dir.write("build/bin/bulwark", "");
    dir.write("other/share/bulwark", "a file, not a folder");
    EXPECT_EQ(DataFolders::forExecutable(dir.file("build/bin/bulwark")), kBuildTree);
    EXPECT_EQ(DataFolders::forExecutable(dir.file("other/bin/bulwark")), kBuildTree);
    EXPECT_EQ(DataFolders::forExecutable("bin/bulwark"), kBuildTree);  // relative: unknown place
    EXPECT_EQ(DataFolders::forExecutable(""), kBuildTree);
}

TEST(DataFolders, TheRunningTestIsFoundAndReadsTheBuildTree) {
    const std::string exe = DataFolders::runningExecutable();
    ASSERT_FALSE(exe.empty());
    // Compares the files themselves, so a different spelling of the same path still passes.
    EXPECT_TRUE(std::filesystem::equivalent(exe, "/proc/self/exe"));
    EXPECT_EQ(DataFolders::defaults(), kBuildTree);
}
