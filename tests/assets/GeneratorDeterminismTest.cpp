// A second run of the picture generator writes the same bytes as the build's run: the stamp of a
// fresh run into a scratch folder (paths, sizes, digests of every file) equals the build's stamp.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool runGenerator(const std::filesystem::path& out) {
    const std::string cmd = std::string("'") + BULWARK_ASSETGEN_EXE + "' --out '" + out.string() + "' --font '" +
                            BULWARK_BOLD_FONT + "' --stamp '" + (out / ".assetgen.stamp").string() + "' > /dev/null";
    return std::system(cmd.c_str()) == 0;
}

class GeneratorDeterminism : public ::testing::Test {
protected:
    void SetUp() override {
        m_scratch = std::filesystem::temp_directory_path() / ("bulwark_assetgen_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_scratch);
    }
    void TearDown() override { std::filesystem::remove_all(m_scratch); }
    std::filesystem::path m_scratch;
};

TEST_F(GeneratorDeterminism, SecondRunWritesTheSameBytesAsTheBuild) {
    const std::filesystem::path buildStamp = std::filesystem::path(BULWARK_GENERATED_DIR) / ".assetgen.stamp";
    ASSERT_TRUE(runGenerator(m_scratch / "a"));
    const std::string fresh = readText(m_scratch / "a" / ".assetgen.stamp");
    ASSERT_GT(fresh.size(), 1000u) << "the stamp lists every generated file";
    if (std::filesystem::exists(buildStamp)) {
        EXPECT_EQ(fresh, readText(buildStamp));
    } else {
        ASSERT_TRUE(runGenerator(m_scratch / "b"));
        EXPECT_EQ(fresh, readText(m_scratch / "b" / ".assetgen.stamp"));
    }
}

} // namespace
