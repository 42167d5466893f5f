// bulwark-tool tmx-info and path, run as the program itself: JSON shape and typed values, route
// output, and exit codes for bad arguments and unreadable maps.
#include <gtest/gtest.h>

#include "support/ToolRun.h"
#include <rapidjson/document.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

using Result = bw::test::ToolResult;
using bw::test::runTool;

std::string maps() { return std::string(BULWARK_TEST_FIXTURES_DIR) + "/maps/"; }

TEST(TmxInfoCommand, PrintsTheMapAsTypedJson) {
    Result r = runTool("tmx-info " + maps() + "encoding_zlib.tmx");
    ASSERT_EQ(r.code, 0) << r.out;
    rapidjson::Document doc;
    // The whole of stdout is parsed as one document, so any extra text the tool printed there
    // would be a parse error. Stderr is dropped by runTool.
    doc.Parse(r.out.c_str());
    ASSERT_FALSE(doc.HasParseError()) << r.out;
    EXPECT_STREQ(doc["orientation"].GetString(), "orthogonal");
    EXPECT_EQ(doc["width"].GetInt(), 4);
    EXPECT_EQ(doc["tileheight"].GetInt(), 50);
    const auto& props = doc["properties"];
    // The kind is checked as well as the value: a number printed in quotes, "12", would fail
    // IsInt.
    EXPECT_TRUE(props["rounds"].IsInt());
    EXPECT_EQ(props["rounds"].GetInt(), 12);
    EXPECT_TRUE(props["speed"].IsDouble());
    EXPECT_DOUBLE_EQ(props["speed"].GetDouble(), 1.25);
    EXPECT_TRUE(props["night"].IsBool());
    EXPECT_TRUE(props["tint"].IsString());
    // A position is passed on as the text the map holds, not split into numbers.
    EXPECT_STREQ(props["superTurretPos"].GetString(), "{125,75}");
    const auto& layers = doc["layers"];
    ASSERT_EQ(layers.Size(), 2u);
    EXPECT_STREQ(layers[0]["name"].GetString(), "ground0");
    // Flip flags cleared: 1+2+3+5+6+7+8+9+10+12.
    EXPECT_EQ(layers[0]["gid_sum"].GetUint64(), 63u);
    // Empty cells are listed as 0 rather than skipped, so an index is a cell's place in the layer:
    // index 3 is 0 and id 10 still stands at index 9.
    const auto& ids = layers[0]["first_tile_ids"];
    ASSERT_EQ(ids.Size(), 12u);
    EXPECT_EQ(ids[2].GetUint(), 3u);
    EXPECT_EQ(ids[9].GetUint(), 10u);
    EXPECT_EQ(ids[3].GetUint(), 0u);
    const auto& groups = doc["objectgroups"];
    ASSERT_EQ(groups.Size(), 2u);
    EXPECT_STREQ(groups[0]["name"].GetString(), "pathNodes0");
    const auto& spawn = groups[0]["objects"][0];
    // GetDouble accepts a whole number as well, so this holds whether the tool prints 50 or 50.0.
    EXPECT_EQ(spawn["y"].GetDouble(), 50);
    EXPECT_STREQ(spawn["type"].GetString(), "node");
    EXPECT_DOUBLE_EQ(spawn["properties"]["weight"].GetDouble(), 2.5);
    EXPECT_DOUBLE_EQ(groups[0]["objects"][1]["x"].GetDouble(), 60.5);
    EXPECT_EQ(groups[1]["objects"][0]["properties"]["zorder"].GetInt(), 3);
}

TEST(TmxInfoCommand, LargeLayersListTwentyIds) {
    Result r = runTool("tmx-info " + maps() + "battle_maze.tmx");
    ASSERT_EQ(r.code, 0);
    rapidjson::Document doc;
    doc.Parse(r.out.c_str());
    ASSERT_FALSE(doc.HasParseError());
    // The list stops at twenty ids, although one row of this map is already longer: the path tests
    // below walk to column 25. The smaller map above lists all its twelve.
    EXPECT_EQ(doc["layers"][0]["first_tile_ids"].Size(), 20u);
    EXPECT_EQ(doc["layers"][1]["gid_sum"].GetUint64(), 3u);
}

TEST(TmxInfoCommand, UnreadableMapsExitTwo) {
    EXPECT_EQ(runTool("tmx-info " + maps() + "broken_short_layer.tmx").code, 2);
    EXPECT_EQ(runTool("tmx-info " + maps() + "no_such_map.tmx").code, 2);
    EXPECT_EQ(runTool("tmx-info").code, 2);
}

TEST(PathCommand, PrintsRoutesAndBlockedAnswers) {
    // The trailing space lets each run append its options directly.
    const std::string map = "path --map " + maps() + "battle_maze.tmx ";
    Result r = runTool(map + "--from 0,1,0 --to 3,1,0");
    EXPECT_EQ(r.code, 0);
    // A cell is written as column, row, layer, and the route lists both its ends: from column 0 to
    // column 3 gives four lines.
    EXPECT_EQ(r.out, "ok\n0,1,0\n1,1,0\n2,1,0\n3,1,0\n");
    // The only gap in the first wall, built over: ground enemies are stuck, flyers are not.
    r = runTool(map + "--from 0,7,0 --to 25,7,0 --built 4,1 4,2");
    // Finding no way through is a valid answer, so it exits with 0; code 2 is kept for bad input.
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "blocked\n");
    r = runTool(map + "--from 0,7,0 --to 5,7,0 --flying --built 4,1 4,2");
    EXPECT_EQ(r.out, "ok\n0,7,0\n1,7,0\n2,7,0\n3,7,0\n4,7,0\n5,7,0\n");
    // The bridge over the middle wall is on layer 1.
    r = runTool(map + "--from 11,7,0 --to 13,7,0");
    EXPECT_EQ(r.out, "ok\n11,7,0\n12,7,1\n13,7,0\n");
    // The points are visited in the order given, and a point where two legs meet is printed once.
    // Without them, other routes of the same length would lead to 3,2.
    r = runTool(map + "--from 0,1,0 --via 2,1,0 --via 2,2,0 --to 3,2,0");
    EXPECT_EQ(r.out, "ok\n0,1,0\n1,1,0\n2,1,0\n2,2,0\n3,2,0\n");
}

TEST(PathCommand, BadArgumentsExitTwo) {
    const std::string map = "path --map " + maps() + "battle_maze.tmx ";
    // In order: a point with two parts, no --to, a target off the map, a built cell off the map,
    // letters for numbers, --via together with --flying, an unknown option and a map that does not
    // exist. Only the exit code is compared, not which argument was refused.
    for (const std::string& args : {map + "--from 0,7 --to 25,7,0", map + "--from 0,7,0", map + "--from 0,7,0 --to 99,0,0",
                                    map + "--from 0,7,0 --to 1,7,0 --built 99,99", map + "--from a,b,c --to 1,7,0",
                                    map + "--from 0,7,0 --to 1,7,0 --flying --via 1,1,0", map + "--bogus",
                                    std::string("path --map ") + maps() + "no_such_map.tmx --from 0,0,0 --to 1,0,0"}) {
        EXPECT_EQ(runTool(args).code, 2) << args;
    }
}

} // namespace
