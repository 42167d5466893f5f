// Level data: the level file's parameters and paths, the path queries over the node map, the
// text list helpers, the fixed tables and the battle snapshot file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <plist/plist.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cmath>
#include <random>
#include <set>
#include <filesystem>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "data/GAMEBattleSnapshot.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/DataTestSupport.h"
#include "map/NodeMap.h"
#include "platform/Files.h"
#include "platform/Plist.h"

namespace {

// Path 0 has two middle points and so four check points; path 1 has none and flies. The
// coordinates fit the 10 by 8 by 2 map made in SetUp(), with (9, 7, 1) its far corner.
const char* kTwoPathLevel = R"({
  "mode": 1, "startgold": 420, "escape": 15, "needKill": 70, "timeSeconds": 200, "round": 8,
  "path": [
    {"srcx": 0, "srcy": 4, "srcz": 0, "desx": 9, "desy": 4, "desz": 0,
     "middlepoint": [{"x": 5, "y": 1, "z": 0}, {"x": 5, "y": 7, "z": 1}]},
    {"srcx": 0, "srcy": 0, "srcz": 1, "desx": 9, "desy": 7, "desz": 1, "isFlightPath": true}
  ]})";

class LevelDataTest : public bw::test::DataTest {
protected:
    // The base class goes first, because search paths and log capture must be in place before the
    // manager is created. A failed map creation here keeps the test body from running.
    void SetUp() override {
        DataTest::SetUp();
        GAMEDataManager::createInstance();
        ASSERT_TRUE(NodeMap::createMap(10, 8, 2));
    }
    // Looked up on each call, since restart() replaces the manager and a reference kept from
    // before would dangle.
    GAMEDataLevel& level() { return *GAMEDataManager::_dataLevel; }
    pathNode* node(int x, int y, int z) { return NodeMap::sharedMap()->getNode(x, y, z); }
    void expectNoPaths() {
        EXPECT_EQ(level().getPathCount(), 0);
        // Indexes 0 and 1 are the paths of kTwoPathLevel, which would answer if an earlier level
        // had been left behind; 2 lies past the end of both.
        for (unsigned i : {0u, 1u, 2u}) {
            EXPECT_EQ(level().getSrcNode(i), nullptr);
            EXPECT_EQ(level().getDesNode(i), nullptr);
            EXPECT_FALSE(level().isFlightPath(i));
            EXPECT_TRUE(level().getPathCheckPointList(i).empty());
        }
    }
};

TEST_F(LevelDataTest, LevelFileGivesParametersAndPaths) {
    writeData("level/level3/level3.json", kTwoPathLevel);
    // Levels count from 0 in code and from 1 in file names, so index 2 loads level3.json.
    level().setCurrLevel(2);
    EXPECT_EQ(level().getCurrLevel(), 2);
    EXPECT_EQ(level().getMode(), 1);
    EXPECT_EQ(level().getStartGold(), 420);
    EXPECT_EQ(level().getEscape(), 15);
    EXPECT_EQ(level().getEscapeLeft(), 15);
    EXPECT_EQ(level().getNeedKill(), 70);
    EXPECT_EQ(level().getTimeSeconds(), 200);
    EXPECT_EQ(level().getRound(), 8);
    ASSERT_EQ(level().getPathCount(), 2);
    EXPECT_EQ(level().getSrcNode(0), node(0, 4, 0));
    EXPECT_EQ(level().getDesNode(1), node(9, 7, 1));
    // Compares node pointers, so the list must hold the map's own nodes, in walking order: source,
    // middle points as listed, destination.
    EXPECT_EQ(level().getPathCheckPointList(0),
              (std::vector<pathNode*>{node(0, 4, 0), node(5, 1, 0), node(5, 7, 1), node(9, 4, 0)}));
    EXPECT_EQ(level().getPathCheckPointList(1), (std::vector<pathNode*>{node(0, 0, 1), node(9, 7, 1)}));
    EXPECT_FALSE(level().isFlightPath(0));
    EXPECT_TRUE(level().isFlightPath(1));
    EXPECT_TRUE(level().getPathCheckPointList(2).empty());
    EXPECT_EQ(level().getSrcNode(2), nullptr);
    // Off the node map, or with no node map at all, the queries answer null.
    NodeMap::deleteMap();
    // Paths are held as coordinates and turned into nodes at query time, so deleting the map gives
    // nulls instead of dangling pointers. The list keeps its length of four, and callers have to
    // check each element.
    EXPECT_EQ(level().getSrcNode(0), nullptr);
    EXPECT_EQ(level().getPathCheckPointList(0), (std::vector<pathNode*>(4, nullptr)));
}

TEST_F(LevelDataTest, OptionalKeysAndFlightFlags) {
    writeData("level/level1/level1.json", R"({"path": [
        {"srcx":0,"srcy":0,"srcz":0,"desx":1,"desy":1,"desz":0,"isFlightPath":false},
        {"srcx":0,"srcy":0,"srcz":0,"desx":1,"desy":1,"desz":0,"isFlightPath":1},
        {"srcx":0,"srcy":0,"srcz":0,"desx":1,"desy":1,"desz":0,"isFlightPath":"true"}],
        "mode": "2", "startgold": 1.5})");
    level().setCurrLevel(0);
    // Mode falls back to -1 while the other numbers fall back to 0. The 1.5 for the gold is not
    // cut to 1 but treated as absent.
    EXPECT_EQ(level().getMode(), -1) << "a mode that is not an integer counts as absent";
    EXPECT_EQ(level().getStartGold(), 0);
    EXPECT_EQ(level().getEscape(), 0);
    EXPECT_EQ(level().getRound(), 0);
    ASSERT_EQ(level().getPathCount(), 3);
    for (unsigned i = 0; i < 3; ++i) {
        // Only a JSON true marks a flight path; the number 1 and the text "true" do not. A wrong
        // flag does not refuse the path, which keeps its two end points.
        EXPECT_FALSE(level().isFlightPath(i)) << i;
        EXPECT_EQ(level().getPathCheckPointList(i).size(), 2u) << i;
    }
}

// Counts past what any level needs count as absent: the battle loops over rounds and adds gold.
TEST_F(LevelDataTest, ValuesPastTheLimitsCountAsAbsent) {
    writeData("level/level1/level1.json", R"({"path": [{"srcx":0,"srcy":0,"srcz":0,"desx":1,"desy":1,"desz":0}],
        "mode": 0, "round": 2147483647, "startgold": -5, "escape": 2147483647, "timeSeconds": 2000000000})");
    level().setCurrLevel(0);
    EXPECT_EQ(level().getRound(), 0);
    EXPECT_EQ(level().getStartGold(), 0);
    EXPECT_EQ(level().getEscape(), 0);
    EXPECT_EQ(level().getTimeSeconds(), 0);
    EXPECT_EQ(level().getPathCount(), 1);
    for (const char* key : {"\"round\" is 2147483647", "\"startgold\" is -5", "\"escape\"", "\"timeSeconds\""})
        EXPECT_TRUE(logged(key)) << key << "\n" << logText();

    std::string paths;
    for (int i = 0; i < 65; ++i)
        paths += std::string(i ? "," : "") + R"({"srcx":0,"srcy":0,"srcz":0,"desx":1,"desy":1,"desz":0})";
    writeData("level/level1/level1.json", R"({"mode": 0, "round": 3, "path": [)" + paths + "]}");
    level().setCurrLevel(0);
    EXPECT_EQ(level().getPathCount(), 0) << "a level of 65 paths has none";
    EXPECT_EQ(level().getRound(), 3);
    EXPECT_TRUE(logged("65 paths, more than the 64")) << logText();
}

// A level that fails to load must not answer with the paths of the one before it, nor read
// anything of the failed document.
TEST_F(LevelDataTest, FailedLevelFileLeavesResetValuesAndNoPaths) {
    writeData("level/level3/level3.json", kTwoPathLevel);
    // In order: a document cut short, an empty file, a root that is a list, an object without
    // paths, and a path entry that is not a list.
    const char* broken[] = {"{\"mode\": 1, \"path\": [", "", "[]", "{\"mode\": 2}", "{\"path\": {}}"};
    for (int n = 0; n < 5; ++n) {
        // Loads the good level before each broken one, so anything left over from it would show up
        // as two paths or 420 gold.
        level().setCurrLevel(2);
        ASSERT_EQ(level().getPathCount(), 2);
        level().setDifficulty(2);
        writeData("level/level4/level4.json", broken[n]);
        // Clears the log after the good load, so a line found below can only come from the broken
        // one.
        m_log.clear();
        level().setCurrLevel(3);
        EXPECT_EQ(level().getCurrLevel(), 3);
        EXPECT_EQ(level().getStartGold(), 0) << broken[n];
        EXPECT_EQ(level().getEscapeLeft(), 0) << broken[n];
        EXPECT_EQ(level().getDifficulty(), 2) << "the difficulty is the player's choice, not the file's";
        expectNoPaths();
        EXPECT_FALSE(m_log.empty()) << broken[n];
        if (n == 0) {
            EXPECT_TRUE(logged("_rootInfo GetParseError ")) << logText();
        }
    }
    // A level without its file at all.
    level().setCurrLevel(17);
    expectNoPaths();
    EXPECT_EQ(level().getMode(), -1);
}

TEST_F(LevelDataTest, MalformedPathEntriesKeepTheirIndexButAnswerNothing) {
    // The first entry lacks srcz, the second has text for a middle point's y, the third has an
    // object where the list belongs, and the fourth is a number. One bad middle point is enough to
    // refuse its whole path.
    writeData("level/level1/level1.json", R"({"path": [
        {"srcx":0,"srcy":0,"desx":1,"desy":1,"desz":0},
        {"srcx":0,"srcy":0,"srcz":0,"desx":1,"desy":1,"desz":0,"middlepoint":[{"x":1,"y":"2","z":0}]},
        {"srcx":0,"srcy":0,"srcz":0,"desx":1,"desy":1,"desz":0,"middlepoint":{"x":1}},
        7,
        {"srcx":2,"srcy":3,"srcz":0,"desx":1,"desy":1,"desz":0,"isFlightPath":true}]})");
    level().setCurrLevel(0);
    // Refused entries still count, so the good fifth entry stays at index 4 and is not moved down
    // to 0.
    ASSERT_EQ(level().getPathCount(), 5);
    for (unsigned i = 0; i < 4; ++i) {
        EXPECT_EQ(level().getSrcNode(i), nullptr) << i;
        EXPECT_TRUE(level().getPathCheckPointList(i).empty()) << i;
    }
    EXPECT_TRUE(logged("path 0 refused")) << logText();
    EXPECT_EQ(level().getSrcNode(4), node(2, 3, 0));
    EXPECT_TRUE(level().isFlightPath(4));
}

TEST_F(LevelDataTest, OutOfRangeLevelsChangeNothing) {
    writeData("level/level3/level3.json", kTwoPathLevel);
    level().setCurrLevel(2);
    // -1 and 18 lie just outside the 18 levels. The call is ignored as a whole, so the loaded
    // level stays usable with its paths.
    for (int bad : {-1, 18, 1000}) {
        level().setCurrLevel(bad);
        EXPECT_EQ(level().getCurrLevel(), 2);
        EXPECT_EQ(level().getPathCount(), 2);
    }
}

TEST_F(LevelDataTest, TextListsSplitAtEveryComma) {
    using V = std::vector<std::string>;
    // A comma ends a piece, and text after the last comma counts only if there is some: "a,b,"
    // gives two pieces and "," gives a single empty one. Spaces are kept.
    const std::pair<std::string, V> cases[] = {
        {"", {}},          {"a", {"a"}},          {"a,b", {"a", "b"}}, {"a,,b", {"a", "", "b"}},
        {"a,b,", {"a", "b"}}, {",", {""}},         {",a", {"", "a"}},   {" x , y", {" x ", " y"}},
    };
    for (const auto& [text, pieces] : cases) EXPECT_EQ(GAMEDataLevel::parseStringToStringVector(text), pieces) << text;
    EXPECT_EQ(GAMEDataLevel::parseStringToFloatVector("1.5,2,"), (std::vector<float>{1.5f, 2.0f}));
    // A piece that is no number, or is empty, becomes 0 and keeps its place, so the values after
    // it do not shift.
    EXPECT_EQ(GAMEDataLevel::parseStringToFloatVector("x,,-3e-1"), (std::vector<float>{0.0f, 0.0f, -0.3f}));
    // 1e300 fits a double but not a float, so it becomes infinity with its sign instead of an
    // undefined conversion.
    auto huge = GAMEDataLevel::parseStringToFloatVector("1e300,-1e300");
    ASSERT_EQ(huge.size(), 2u);
    EXPECT_TRUE(std::isinf(huge[0]) && huge[0] > 0);
    EXPECT_TRUE(std::isinf(huge[1]) && huge[1] < 0);
}

TEST_F(LevelDataTest, FixedTablesFallBackOutsideTheLevels) {
    EXPECT_EQ(GAMEDataLevel::getLevelMapName(0), "maps/map_level1.jpg");
    EXPECT_EQ(GAMEDataLevel::getLevelMapName(7), "maps/map_level8.png");
    EXPECT_EQ(GAMEDataLevel::getLevelMapName(17), "maps/map_level18.png");
    // An index outside the levels gives the first map, so there is always a picture to show, while
    // the leaderboard lookup gives an empty id instead.
    EXPECT_EQ(GAMEDataLevel::getLevelMapName(18), "maps/map_level1.jpg");
    EXPECT_EQ(GAMEDataLevel::getLevelMapName(-1), "maps/map_level1.jpg");
    EXPECT_EQ(GAMEDataLevel::getLevelLeaderboardId(18), "");
    // A set drops duplicates, so 18 entries mean that no two levels share a leaderboard.
    std::set<std::string> boards;
    for (int i = 0; i < 18; ++i) boards.insert(GAMEDataLevel::getLevelLeaderboardId(i));
    EXPECT_EQ(boards.size(), 18u);
    EXPECT_EQ(boards.count(""), 0u);
    EXPECT_EQ(GAMEDataLevel::levelFileName(11), "level/level12/level12.json");
}

// A snapshot the battle could continue, told apart by its gold n and its number of turrets.
bw::VariantMap sampleSnapshot(int n, size_t entries = 3) {
    GAMEBattleSnapshot s;
    s.battleGold = n;
    s.selectTurretIDs = {7, 10};
    // The entries differ in position (x is 25, 75, 125 and so on), and their second number cycles
    // through 1, 2, 3. The entry count is what sets the size of the file.
    for (size_t i = 0; i < entries; ++i) s.turrets.push_back({7, 1 + static_cast<int>(i % 3), {25.0f + 50.0f * static_cast<float>(i), 75}, 4});
    // As a file gives it back (its reals read as doubles), so maps compare equal after a restart.
    return bw::Plist::fromXml(*bw::Plist::toXml(bw::Variant(s.toMap())))->asMap();
}

TEST_F(LevelDataTest, SnapshotIsSavedReadBackAtStartAndRemoved) {
    EXPECT_FALSE(level().hasLevelDataFile());
    ASSERT_TRUE(level().saveCurrLevelDataToFile(sampleSnapshot(3)));
    EXPECT_TRUE(level().hasLevelDataFile());
    EXPECT_EQ(level().getLevelData(), sampleSnapshot(3));
    // Everything before this could have been answered from memory; after the restart the flag and
    // the data must come from the file.
    restart();
    EXPECT_TRUE(level().hasLevelDataFile());
    EXPECT_EQ(level().getLevelData(), sampleSnapshot(3));
    ASSERT_TRUE(level().removeLevelDataFile());
    EXPECT_FALSE(level().hasLevelDataFile());
    // Restarting once more shows that the file itself is gone and not just the flag in memory.
    restart();
    EXPECT_FALSE(level().hasLevelDataFile());
    EXPECT_TRUE(level().getLevelData().empty());
}

// The battle's saves go to the snapshot writer's thread; the file still ends as the last call
// left it: a removal is never undone by a write in flight, a later save is never overtaken by an
// older one, and the end of the game writes what still waits.
TEST_F(LevelDataTest, BackgroundSavesLandInTheOrderTheyWereMade) {
    const std::string path = m_saves.files().writablePath(GAMEDataLevel::kSnapshotFile);
    for (int n = 1; n <= 20; ++n) level().saveCurrLevelDataInBackground(sampleSnapshot(n, 2000));
    EXPECT_TRUE(level().hasLevelDataFile());
    EXPECT_EQ(level().getLevelData(), sampleSnapshot(20, 2000)) << "the map is current at once";
    ASSERT_TRUE(level().removeLevelDataFile());
    EXPECT_TRUE(level().finishSnapshotWrites());
    EXPECT_FALSE(std::filesystem::exists(path)) << "a write in flight brought the snapshot back";

    level().saveCurrLevelDataInBackground(sampleSnapshot(1, 4000));
    ASSERT_TRUE(level().saveCurrLevelDataToFile(sampleSnapshot(2)));
    EXPECT_TRUE(level().finishSnapshotWrites());
    EXPECT_EQ(bw::Plist::readFile(m_saves.files(), path)->asMap(), sampleSnapshot(2));

    level().saveCurrLevelDataInBackground(sampleSnapshot(3));
    restart();  // the game ends right after the save
    EXPECT_EQ(level().getLevelData(), sampleSnapshot(3));
}

// A snapshot another program saved in the binary form (a save editor, a converted file) is a
// valid property list: it is offered for continuing, not moved aside as broken.
TEST_F(LevelDataTest, ABinarySnapshotIsContinued) {
    const std::string xml = *bw::Plist::toXml(bw::Variant(sampleSnapshot(7)));
    plist_t node = nullptr;
    plist_from_xml(xml.c_str(), static_cast<uint32_t>(xml.size()), &node);
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bin, &length);
    m_saves.dir().write("saves/saveData.plist", std::string(bin, length));
    std::free(bin);
    plist_free(node);
    restart();
    EXPECT_TRUE(level().hasLevelDataFile()) << logText();
    EXPECT_EQ(level().getLevelData(), sampleSnapshot(7));
    EXPECT_FALSE(std::filesystem::exists(m_saves.files().writablePath("saveData.plist.broken")));
}

TEST_F(LevelDataTest, UnreadableSnapshotOffersNoBattleToContinue) {
    // The document stops inside its dictionary. It is written before restart() because the
    // snapshot is read when the manager is created.
    m_saves.dir().write("saves/saveData.plist", "<?xml version=\"1.0\"?><plist><dict><key>a</key>");
    restart();
    EXPECT_FALSE(level().hasLevelDataFile());
    EXPECT_TRUE(logged("saveData.plist")) << logText();
    EXPECT_TRUE(std::filesystem::exists(m_saves.files().writablePath("saveData.plist.broken"))) << "kept for support";
    // The next save replaces it.
    ASSERT_TRUE(level().saveCurrLevelDataToFile(sampleSnapshot(1)));
    restart();
    EXPECT_EQ(level().getLevelData(), sampleSnapshot(1));
}

TEST_F(LevelDataTest, SnapshotThatCannotBeDeletedKeepsTheFlag) {
    ASSERT_TRUE(level().saveCurrLevelDataToFile(sampleSnapshot(2)));
    // Something that is not a plain file stands where the snapshot was: it cannot be deleted.
    const std::string path = m_saves.files().writablePath(GAMEDataLevel::kSnapshotFile);
    std::filesystem::remove(path);
    // Writing a file below that name turns saveData.plist into a folder with something in it,
    // which an ordinary delete refuses.
    m_saves.dir().write("saves/saveData.plist/inside", "x");
    EXPECT_FALSE(level().removeLevelDataFile());
    EXPECT_TRUE(level().hasLevelDataFile());
    std::filesystem::remove_all(path);
    // Already gone (never written, or deleted by someone else): nothing is left to continue.
    EXPECT_TRUE(level().removeLevelDataFile());
    EXPECT_FALSE(level().hasLevelDataFile());
}

// A game killed while it writes its snapshot leaves the old or the new file, never a mix or a
// truncated one.
TEST_F(LevelDataTest, SnapshotSurvivesAGameKilledWhileWriting) {
    struct Shared {
        std::atomic<int> written{0};
    };
    void* mapping = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    auto* shared = new (mapping) Shared;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    ASSERT_TRUE(level().saveCurrLevelDataToFile(sampleSnapshot(0, 4000)));
    const std::string path = m_saves.files().writablePath(GAMEDataLevel::kSnapshotFile);
    int lastSeen = 0;
    for (int round = 0; round < 40; ++round) {
        GAMEDataManager::deleteInstance();
        GAMESaveManage::deleteInstance();  // the child opens its own store
        shared->written = lastSeen;
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bw::Log::setLevel(bw::LogLevel::Off);
            GAMEDataManager::createInstance();
            for (int n = lastSeen + 1;; ++n) {
                // Sizes differ from write to write, so a torn file could not pass as a whole one
                // (and stay within the turrets a snapshot may hold).
                if (!GAMEDataManager::_dataLevel->saveCurrLevelDataToFile(sampleSnapshot(n, 1000 + (n % 7) * 600)))
                    ::_exit(3);
                shared->written = n;
            }
        }
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Let one write land first so every round moves on, then kill at a random moment.
        while (shared->written.load() == lastSeen && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;

        auto value = bw::Plist::readFile(m_saves.files(), path);
        ASSERT_TRUE(value && value->type() == bw::Variant::Type::Map) << "round " << round;
        const int n = value->asMap().at("battleGoldNum").asInt();
        const int written = shared->written.load();
        ASSERT_TRUE(n == written || n == written + 1) << "round " << round << ": file holds " << n
                                                      << ", last completed write " << written;
        ASSERT_EQ(value->asMap(), sampleSnapshot(n, n == 0 ? 4000 : 1000 + (n % 7) * 600)) << "round " << round;
        lastSeen = n;
    }
    GAMEDataManager::createInstance();
    EXPECT_TRUE(level().hasLevelDataFile());
    EXPECT_EQ(level().getLevelData().at("battleGoldNum").asInt(), lastSeen);
    EXPECT_GE(lastSeen, 40) << "the writer barely wrote; the test proved little";
    ::munmap(mapping, sizeof(Shared));
}

} // namespace
