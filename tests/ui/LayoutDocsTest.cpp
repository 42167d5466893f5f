/*
 * Cuts the first JSON block after the full example's heading out of the layout document, parses it
 * and expects no log line at all.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/ui/LayoutParser.h"

using namespace bw;

// The full example in docs/layout-format.md is what layout authors copy: it must read cleanly.
TEST(LayoutDocs, FullExampleParsesWithoutAWarning) {
    std::ifstream in(std::string(BULWARK_SOURCE_ASSETS_DIR) + "/../docs/layout-format.md");
    ASSERT_TRUE(in) << "docs/layout-format.md not found";
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string doc = ss.str();
    const std::string heading = "## Full example";
    size_t at = doc.find(heading);
    ASSERT_NE(at, std::string::npos);
    size_t start = doc.find("```json\n", at);
    ASSERT_NE(start, std::string::npos);
    // Skips the opening fence: three backticks, "json" and the newline make 8 characters.
    start += 8;
    size_t end = doc.find("```", start);
    ASSERT_NE(end, std::string::npos);

    std::vector<std::string> lines;
    Log::setSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
    auto parsed = LayoutParser::parse(doc.substr(start, end - start), "ui/select.json");
    // Reset before the next ASSERT, which may leave the test while the sink still refers to the
    // local lines.
    Log::setSink(nullptr);
    ASSERT_TRUE(parsed);
    // The message is built only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(lines.empty()) << lines.front();
    EXPECT_EQ(parsed->sheets.size(), 2u);
    ASSERT_TRUE(parsed->timeline);
    EXPECT_TRUE(parsed->timeline->animation("enter"));
    EXPECT_EQ(parsed->timeline->tracks.size(), 3u);
}
