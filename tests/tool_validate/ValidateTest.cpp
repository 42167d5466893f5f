// bulwark-tool validate and path --level over the shipped levels, and over copies of level 1 broken
// in the ways a level designer might break them.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/ScratchDir.h"
#include "support/ToolRun.h"

namespace {

// The exit code starts at -1, a value none of the tests expect, so a Result that was never filled
// cannot pass for a finished run.
struct Result {
    int exitCode = -1;
    std::string output;
};

Result tool(const std::string& args) {
    bw::test::ToolResult r = bw::test::runTool(args, true);
    return {r.code, r.out};
}

// A file that cannot be opened gives an empty string and no error, so callers have to check the
// parsed document or the text before they rely on it.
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

// Parse errors are not reported here: the returned document is then null, and a caller's IsObject
// or IsArray check catches it. The document keeps its own copies of the strings, so it may outlive
// the text.
rapidjson::Document parse(const std::string& text) {
    rapidjson::Document d;
    d.Parse(text.c_str());
    return d;
}

// A data folder searched before the shipped data: whatever a test writes there overrides it.
struct Overrides : ::testing::Test {
    // GoogleTest builds a new fixture for each test, so no override reaches the next test.
    bw::test::ScratchDir dir;
    Result validateLevel1() { return tool("validate --level 1 --data-dir " + dir.path()); }
};

} // namespace

TEST(ShippedLevels, ValidateAndEveryGroundPathHasARoute) {
    Result all = tool("validate");
    EXPECT_EQ(all.exitCode, 0) << all.output;
    EXPECT_NE(all.output.find("validate: ok"), std::string::npos) << all.output;
    for (int level = 1; level <= 18; ++level) {
        // Level 3, for example, is read from level/level3/level3.json. Its path array sets how
        // many times the path command runs, one index at a time.
        auto doc = parse(readFile(generated("level/level" + std::to_string(level) + "/level" + std::to_string(level) + ".json")));
        ASSERT_TRUE(doc.IsObject() && doc.HasMember("path")) << level;
        for (rapidjson::SizeType i = 0; i < doc["path"].Size(); ++i) {
            Result r = tool("path --level " + std::to_string(level) + " --path " + std::to_string(i));
            EXPECT_EQ(r.exitCode, 0) << r.output;
            // rfind with position 0 matches only at the very start, so "ok" further down the
            // output does not count.
            EXPECT_EQ(r.output.rfind("ok\n", 0), 0u) << "level " << level << " path " << i << ": " << r.output;
        }
    }
}

// Removes one whole column of path cells from a copy of the map, so that nothing joins the start
// side to the end side, then expects validate to notice.
TEST_F(Overrides, ACutCorridorIsReportedAsNoRoute) {
    pugi::xml_document map;
    ASSERT_TRUE(map.load_file(generated("maps/level1.tmx").c_str()));
    auto level = parse(readFile(generated("level/level1/level1.json")));
    const auto& path = level["path"][0];
    // Cut every path cell of the column halfway between start and end.
    int cutColumn = (path["srcx"].GetInt() + path["desx"].GetInt()) / 2;
    int removed = 0;
    for (auto group : map.child("map").children("objectgroup")) {
        // A prefix test, so a group whose name merely begins with "pathNodes" is cut as well; one
        // such group left whole could keep a route open.
        if (std::string(group.attribute("name").value()).rfind("pathNodes", 0) != 0) continue;
        for (auto obj = group.child("object"); obj;) {
            // The next sibling is fetched first, because remove_child destroys the object and the
            // loop could not step on from it.
            auto next = obj.next_sibling("object");
            // The column is taken from the object's centre, away from the tile edges: x 400 and
            // width 50 give 425 / 50 = 8.5, cut to column 8.
            int col = static_cast<int>((obj.attribute("x").as_double() + obj.attribute("width").as_double() / 2) / 50);
            if (col == cutColumn) group.remove_child(obj), ++removed;
            obj = next;
        }
    }
    // Without a removed cell the map would be unchanged and the test would say nothing about cut
    // corridors.
    ASSERT_GT(removed, 0);
    std::string out = dir.file("maps/level1.tmx");
    // pugixml creates the file but not its folders, so maps has to exist before the save.
    std::filesystem::create_directories(dir.file("maps"));
    ASSERT_TRUE(map.save_file(out.c_str()));
    // The map's tileset picture is found next to the shipped map.
    Result r = validateLevel1();
    // Exit code 1 means that validate ran and found faults in the data; the tests expect 2 where a
    // command refuses its arguments or cannot use its input.
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("no route"), std::string::npos) << r.output;
}

TEST_F(Overrides, UnknownEnemyAndFlyerOnAGroundPath) {
    auto round = parse(readFile(generated("level/level1/level1_round1_Casual.json")));
    // Two spawns are needed, one for each fault; indexing past the end of a rapidjson array is an
    // assertion failure.
    ASSERT_TRUE(round.IsArray() && round.Size() >= 2);
    round[0]["id"].SetInt(99);
    round[1]["id"].SetInt(41);
    round[1]["path"].SetInt(0);
    dir.write("level/level1/level1_round1_Casual.json", toText(round));
    Result r = validateLevel1();
    EXPECT_EQ(r.exitCode, 1);
    // Both messages must come from the same run, so validate has to go on after the first fault.
    EXPECT_NE(r.output.find("enemy id 99 is not in attr/enemy.json"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("flying enemy 41 on ground path 0"), std::string::npos) << r.output;
}

TEST_F(Overrides, AMissingRoundFile) {
    auto level = parse(readFile(generated("level/level1/level1.json")));
    int rounds = level["round"].GetInt();
    // Only the declared count grows and no file is added: with 10 rounds declared before, the
    // message must name level1_round11_Casual.json.
    level["round"].SetInt(rounds + 1);
    dir.write("level/level1/level1.json", toText(level));
    Result r = validateLevel1();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("level1_round" + std::to_string(rounds + 1) + "_Casual.json: missing"), std::string::npos) << r.output;
}

TEST_F(Overrides, AnEnemyAnimationThatIsNoEffectKey) {
    std::string catalogue = readFile(std::string(BULWARK_SOURCE_ASSETS_DIR) + "/attr/enemy.json");
    const std::string from = "\"e014_move_csb\"";
    // Checked first, because replace throws when find returns npos.
    ASSERT_NE(catalogue.find(from), std::string::npos);
    catalogue.replace(catalogue.find(from), from.size(), "\"e014_walk_csb\"");
    dir.write("attr/enemy.json", catalogue);
    Result r = tool("validate --only levels --data-dir " + dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("enemy 14: \"moveCsb\" is not a key of the effect table"), std::string::npos) << r.output;
}

// Files nested without end, once a stack overflow in the tools' own JSON parsing, are refused.
TEST_F(Overrides, DeeplyNestedLevelFilesAreRefusedNotCrashedOn) {
    // The brackets are balanced and the text is well-formed JSON, so only its depth of 200,000
    // arrays can be the reason for refusing it.
    const std::string deep = "{\"path\":" + std::string(200000, '[') + std::string(200000, ']') + "}";
    dir.write("level/level1/level1.json", deep);
    const Result v = validateLevel1();
    EXPECT_EQ(v.exitCode, 1) << v.output;
    EXPECT_NE(v.output.find("level/level1/level1.json"), std::string::npos) << v.output;
    const Result p = tool("path --level 1 --path 0 --data-dir " + dir.path());
    EXPECT_EQ(p.exitCode, 2) << p.output;
    EXPECT_NE(p.output.find("not a usable level file"), std::string::npos) << p.output;
}

// The tools read a level as the game does: a path the game refuses is refused here too, even a
// flight path whose checkpoints the route search never uses.
TEST_F(Overrides, APathTheGameRefusesIsRefusedByTheTools) {
    rapidjson::Document level = parse(readFile(generated("level/level1/level1.json")));
    ASSERT_TRUE(level.IsObject());
    auto& paths = level["path"];
    rapidjson::Value flight(rapidjson::kObjectType);
    // The new values have to use the level document's own allocator, since they become part of its
    // tree and must live as long as it does.
    auto& a = level.GetAllocator();
    for (const char* k : {"srcx", "srcy", "srcz", "desx", "desy", "desz"}) flight.AddMember(rapidjson::StringRef(k), 0, a);
    flight.AddMember("isFlightPath", true, a);
    rapidjson::Value bad(rapidjson::kArrayType);
    rapidjson::Value point(rapidjson::kObjectType);
    // The only fault is this text where a coordinate should be a number; the path's other members
    // are filled in plainly.
    point.AddMember("x", "one", a);
    bad.PushBack(point, a);
    flight.AddMember("middlepoint", bad, a);
    paths.PushBack(flight, a);
    // The new path was appended, so it is the last: with two paths before, the size is now 3 and
    // the index 2.
    const int index = static_cast<int>(paths.Size()) - 1;
    dir.write("level/level1/level1.json", toText(level));
    const Result p = tool("path --level 1 --path " + std::to_string(index) + " --data-dir " + dir.path());
    EXPECT_EQ(p.exitCode, 2) << p.output;
    EXPECT_NE(p.output.find("refused by the game"), std::string::npos) << p.output;
    const Result v = validateLevel1();
    EXPECT_EQ(v.exitCode, 1);
    EXPECT_NE(v.output.find("path " + std::to_string(index) + " is refused by the game"), std::string::npos) << v.output;
}

// Numbers are checked before they are narrowed, and --help only ever prints.
TEST(ToolArguments, NumbersOutOfRangeAreRefusedAndHelpWritesNothing) {
    // Cut to 32 bits, 4294967297 and -4294967295 would both become 1 and 4294967296 would become
    // 0, all usable values, so a check made after narrowing would let them through. "1x" covers
    // trailing characters after a valid number.
    for (const char* args : {"path --level 4294967297 --path 0", "path --level 1 --path 4294967296",
                             "path --level -4294967295 --path 0", "path --level 1x --path 0",
                             "path --map m.tmx --from 4294967297,0,0 --to 1,1,0", "save set 4294967297 1"}) {
        SCOPED_TRACE(args);
        const Result r = tool(args);
        EXPECT_EQ(r.exitCode, 2) << r.output;
    }
    bw::test::ScratchDir cwd;
    for (const char* command : {"path", "validate", "contact-sheet", "render-map", "tmx-info", "attr", "render-layout",
                                "save", "version"}) {
        for (const char* flag : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(command) + " " + flag);
            // The arguments end up on a shell command line: the first -h finishes the call that
            // runTool begins, then the shell enters the empty folder and runs the real command
            // there. The exit code is that of this last command, and out.png is a name it might
            // wrongly write to.
            const Result r = tool("-h >/dev/null; cd " + cwd.path() + " && " + BULWARK_BINARY_DIR +
                                  "/bin/bulwark-tool " + command + " " + flag + " out.png");
            EXPECT_EQ(r.exitCode, 0) << r.output;
            EXPECT_FALSE(r.output.empty());
            // The folder is shared by all the commands and not emptied between them, so a file
            // left by one also fails the checks after it.
            EXPECT_TRUE(std::filesystem::is_empty(cwd.path())) << "wrote files";
        }
    }
}

// Counts and values past what the game accepts are reported, and a huge declared round count is
// not walked to its end (validate once looped over every one of 2 147 483 647 rounds).
TEST_F(Overrides, CountsAndValuesPastTheGameLimitsAreReported) {
    const std::string levelText = readFile(generated("level/level1/level1.json"));
    const std::string roundText = readFile(generated("level/level1/level1_round1_Casual.json"));
    // Parses the shipped round anew for each case, so one case's change does not show in another's
    // text.
    auto roundWith = [&](auto change) {
        rapidjson::Document round = parse(roundText);
        change(round);
        return toText(round);
    };
    struct Case {
        const char* what;
        std::string file, text, expected;
    };
    const Case cases[] = {
        {"a round count near INT_MAX", "level/level1/level1.json",
         [&] {
             rapidjson::Document level = parse(levelText);
             // The largest 32-bit int, so a loop over the declared rounds would be far too long to
             // finish in a test.
             level["round"].SetInt(2147483647);
             return toText(level);
         }(),
         "\"round\" is 2147483647, not 0 to 200"},
        {"a round of 1001 spawns", "level/level1/level1_round1_Casual.json", roundWith([](rapidjson::Document& r) {
             // A deep copy of the first spawn, because PushBack may move the array's storage and
             // also empties the value it is given; hence the second copy on each pass. The loop
             // stops at 1001 spawns, one over the limit.
             rapidjson::Value first(r[0], r.GetAllocator());
             while (r.Size() <= 1000) r.PushBack(rapidjson::Value(first, r.GetAllocator()), r.GetAllocator());
         }),
         "1001 spawns, more than the 1000 a round may have"},
        {"an enemy at 1e30 times its speed", "level/level1/level1_round1_Casual.json",
         roundWith([](rapidjson::Document& r) { r[0]["speed"].SetDouble(1e30); }), "speed 1e+30"},
        {"a spawn with an endless health", "level/level1/level1_round1_Casual.json",
         roundWith([](rapidjson::Document& r) { r[0]["health"].SetDouble(1e12); }), "health 1e+12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's files; otherwise the level file with the huge round count
        // would still override the shipped one in the cases after it. A folder that does not exist
        // yet is no error.
        std::filesystem::remove_all(dir.file("level"));
        dir.write(c.file, c.text);
        const Result r = validateLevel1();
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
    }
}
