// The level generator is a pure function of the designs: run again on the shipped designs into a
// scratch folder, it writes every map, tileset, level picture and level file byte for byte as the
// build did (seeded details, no time stamps), so a regenerated level never drifts unnoticed.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "GeneratedLevel.h"

namespace fs = std::filesystem;

TEST(LevelgenDeterminism, SecondRunWritesTheSameBytesAsTheBuild) {
    const fs::path scratch = fs::temp_directory_path() / ("bulwark_levelgen_again_" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    const std::string cmd = std::string("'") + BULWARK_LEVELGEN_EXE + "' '" + BULWARK_SOURCE_ASSETS_DIR +
                            "/levels-src' '" + scratch.string() + "' > /dev/null 2>&1";
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << cmd;
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(scratch)) {
        if (!entry.is_regular_file()) continue;
        const std::string rel = fs::relative(entry.path(), scratch).string();
        const std::string ours = GeneratedLevel::readFile(entry.path().string());
        const std::string built = GeneratedLevel::readFile(GeneratedLevel::dir() + "/" + rel);
        EXPECT_FALSE(built.empty()) << rel << " is not among the build's files";
        EXPECT_TRUE(ours == built) << rel << " differs from the build's";
        ++compared;
    }
    EXPECT_GE(compared, 18 * 2);  // at least every map and level file
    fs::remove_all(scratch);
}
