// bulwark-tool validate and path --level over the shipped levels, and over copies of level 1 broken
// in the ways a level designer might break them.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/ScratchDir.h"
#include "support/ToolRun.h"

namespace {

struct Result {
    int exitCode = -1;
    std::string output;
};

Result tool(const std::string& args) {
    bw::test::ToolResult r = bw::test::runTool(args, true);
    return {r.code, r.out};
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string generated(const std::string& name) { return std::string(BULWARK_GENERATED_DIR) + "/" + name; }

std::string toText(const rapidjson::Document& doc) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    doc.Accept(w);
    return buf.GetString();
}

rapidjson::Document parse(const std::string& text) {
    rapidjson::Document d;
    d.Parse(text.c_str());
    return d;
}

// A data folder searched before the shipped data: whatever a test writes there overrides it.
struct Overrides : ::testing::Test {
    bw::test::ScratchDir dir;
    Result validateLevel1() { return tool("validate --level 1 --data-dir " + dir.path()); }
};

} // namespace

TEST(ShippedLevels, ValidateAndEveryGroundPathHasARoute) {
    Result all = tool("validate");
    EXPECT_EQ(all.exitCode, 0) << all.output;
    EXPECT_NE(all.output.find("validate: ok"), std::string::npos) << all.output;
    for (int level = 1; level <= 18; ++level) {
        auto doc = parse(readFile(generated("level/level" + std::to_string(level) + "/level" + std::to_string(level) + ".json")));
        ASSERT_TRUE(doc.IsObject() && doc.HasMember("path")) << level;
        for (rapidjson::SizeType i = 0; i < doc["path"].Size(); ++i) {
            Result r = tool("path --level " + std::to_string(level) + " --path " + std::to_string(i));
            EXPECT_EQ(r.exitCode, 0) << r.output;
            EXPECT_EQ(r.output.rfind("ok\n", 0), 0u) << "level " << level << " path " << i << ": " << r.output;
        }
    }
}

TEST_F(Overrides, ACutCorridorIsReportedAsNoRoute) {
    pugi::xml_document map;
    ASSERT_TRUE(map.load_file(generated("maps/level1.tmx").c_str()));
    auto level = parse(readFile(generated("level/level1/level1.json")));
    const auto& path = level["path"][0];
    // Cut every path cell of the column halfway between start and end.
    int cutColumn = (path["srcx"].GetInt() + path["desx"].GetInt()) / 2;
    int removed = 0;
    for (auto group : map.child("map").children("objectgroup")) {
        if (std::string(group.attribute("name").value()).rfind("pathNodes", 0) != 0) continue;
        for (auto obj = group.child("object"); obj;) {
            auto next = obj.next_sibling("object");
            int col = static_cast<int>((obj.attribute("x").as_double() + obj.attribute("width").as_double() / 2) / 50);
            if (col == cutColumn) group.remove_child(obj), ++removed;
            obj = next;
        }
    }
    ASSERT_GT(removed, 0);
    std::string out = dir.file("maps/level1.tmx");
    std::filesystem::create_directories(dir.file("maps"));
    ASSERT_TRUE(map.save_file(out.c_str()));
    // The map's tileset picture is found next to the shipped map.
    Result r = validateLevel1();
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("no route"), std::string::npos) << r.output;
}

TEST_F(Overrides, UnknownEnemyAndFlyerOnAGroundPath) {
    auto round = parse(readFile(generated("level/level1/level1_round1_Casual.json")));
    ASSERT_TRUE(round.IsArray() && round.Size() >= 2);
    round[0]["id"].SetInt(99);
    round[1]["id"].SetInt(41);
    round[1]["path"].SetInt(0);
    dir.write("level/level1/level1_round1_Casual.json", toText(round));
    Result r = validateLevel1();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("enemy id 99 is not in attr/enemy.json"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("flying enemy 41 on ground path 0"), std::string::npos) << r.output;
}

TEST_F(Overrides, AMissingRoundFile) {
    auto level = parse(readFile(generated("level/level1/level1.json")));
    int rounds = level["round"].GetInt();
    level["round"].SetInt(rounds + 1);
    dir.write("level/level1/level1.json", toText(level));
    Result r = validateLevel1();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("level1_round" + std::to_string(rounds + 1) + "_Casual.json: missing"), std::string::npos) << r.output;
}

TEST_F(Overrides, AnEnemyAnimationThatIsNoEffectKey) {
    std::string catalogue = readFile(std::string(BULWARK_SOURCE_ASSETS_DIR) + "/attr/enemy.json");
    const std::string from = "\"e014_move_csb\"";
    ASSERT_NE(catalogue.find(from), std::string::npos);
    catalogue.replace(catalogue.find(from), from.size(), "\"e014_walk_csb\"");
    dir.write("attr/enemy.json", catalogue);
    Result r = tool("validate --only levels --data-dir " + dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("enemy 14: \"moveCsb\" is not a key of the effect table"), std::string::npos) << r.output;
}
