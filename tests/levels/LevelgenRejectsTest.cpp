// The level generator refuses a broken design with a message naming the fault, and writes nothing:
// the build stops there instead of shipping a level the battle cannot play. And a bridge whose
// deck starts right over another road keeps the two roads apart.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "GeneratedLevel.h"

namespace fs = std::filesystem;

namespace {

// A small design that the generator accepts, which the tests then alter in one place. Cells are
// addressed as rows[y][x], row 0 at the top. The cases rely on the order of lines: index 0 is the
// ground path and index 1 the wave, so a line added in front would make them change the wrong one.
struct Design {
    std::vector<std::string> rows = std::vector<std::string>(15, std::string(26, '.'));
    std::vector<std::string> lines{"path 0,7 > 25,7", "wave 5x14@0 every 1"};
    std::string mode = "mode 0";

    Design() {
        rows[7] = std::string(26, '=');
        rows[6] = "....oooooooooooooooooo....";
        rows[8] = "....oooooooooooooooooo....";
        for (int y : {4, 5})
            for (int x : {10, 11}) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = 'S';
    }
    // Writes the header first, then the 15 grid rows between "ground" and "end", then the path,
    // bridge and wave lines.
    std::string text() const {
        std::string s = "level 1\nname Test\nworld frontier\n" + mode + "\nkill 10\ntime 60\nrounds 1\nground\n";
        for (const auto& r : rows) s += r + "\n";
        s += "end\n";
        for (const auto& l : lines) s += l + "\n";
        return s;
    }
};

// The status stays -1 when the generator could not be started or did not exit normally, which no
// test takes for a refusal.
struct GeneratorRun {
    int status = -1;
    std::string output;
};

GeneratorRun generate(const Design& d, const fs::path& dir) {
    fs::create_directories(dir / "src");
    // The temporary stream closes at the end of this statement, so the design is fully on disk
    // before the generator starts.
    std::ofstream(dir / "src" / "level01.level") << d.text();
    // Standard error is merged into the pipe so that output holds the refusal message wherever it
    // was printed. The quotes keep paths with spaces whole.
    const std::string cmd = std::string("'") + BULWARK_LEVELGEN_EXE + "' --only 1 '" + (dir / "src").string() + "' '" +
                            (dir / "out").string() + "' 2>&1";
    GeneratorRun r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) r.output += buf;
    // pclose returns a wait status, not the exit code: a raw value of 256 stands for exit code 1,
    // which WEXITSTATUS extracts.
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

} // namespace

TEST(Levelgen, RefusesBrokenDesignsWithAClearMessage) {
    struct Case {
        const char* what;
        std::function<void(Design&)> breakIt;
        const char* message;
    };
    // Each entry gets a fresh Design, breaks one thing and names a part of the expected message,
    // so a refusal for some other reason does not pass.
    const std::vector<Case> cases = {
        {"path starts off the road", [](Design& d) { d.lines[0] = "path 0,6 > 25,7"; }, "(0,6,0) is not a walkable cell"},
        {"road cut by a rock", [](Design& d) { d.rows[7][12] = '#'; }, "no walkable connection from (0,7,0) to (25,7,0)"},
        {"flight path starting inside",
         [](Design& d) { d.lines.insert(d.lines.begin() + 1, "fly 5,5 > 25,7"); },
         "a flight path must start on the map border"},
        {"plot outside the safe area", [](Design& d) { d.rows[6][2] = 'o'; }, "lies outside the safe area"},
        {"drone on a ground path", [](Design& d) { d.lines[1] = "wave 3x41@0"; }, "flying enemy 41 sent on ground path 0"},
        {"unknown enemy kind", [](Design& d) { d.lines[1] = "wave 3x30@0"; }, "enemy id 30 is not a kind of the game"},
        {"flight path in a burst mode",
         [](Design& d) {
             // The flight path starts at 0,0, on the border, so the rule about border starts
             // cannot be what refuses this design.
             d.mode = "mode 1";
             d.lines = {"path 0,7 > 25,7", "fly 0,0 > 25,7"};
         },
         "flight paths are only for mode 0"},
        {"bridge with no road to climb from", [](Design& d) { d.lines.push_back("bridge 3,3 4,3"); }, "has no road at"},
        {"no super turret", [](Design& d) { d.rows[4][10] = '.'; }, "exactly one 2x2 block of 'S' tiles"},
        {"checkpoints in opposite corners of an open field",
         [](Design& d) {
             // Opens columns 4 to 21 of rows 2 to 12 into one field, sparing the 'S' block,
             // because a design without it is refused for that instead.
             for (size_t y = 2; y <= 12; ++y)
                 for (size_t x = 4; x <= 21; ++x)
                     if (d.rows[y][x] != 'S') d.rows[y][x] = ':';
             d.lines[0] = "path 0,7 > 25,7 via 12,2 12,12";
         },
         "the game's search (which never re-enters cells closed by an earlier checkpoint leg) finds no route"},
        {"a checkpoint on the way to an earlier one",
         [](Design& d) {
             for (size_t y = 2; y <= 12; ++y)
                 for (size_t x = 4; x <= 21; ++x)
                     if (d.rows[y][x] != 'S') d.rows[y][x] = ':';
             // Going straight along row 7 from column 0 to the first checkpoint at column 20
             // already crosses column 12, the second one.
             d.lines[0] = "path 0,7 > 25,7 via 20,7 12,7";
         },
         "the game's route misses checkpoint (20,7,0)"},
    };
    const fs::path base = fs::temp_directory_path() / ("bulwark-levelgen-test-" + std::to_string(::getpid()));

    // The unbroken design must pass first; otherwise the cases below could be refused for a fault
    // they all share.
    GeneratorRun ok = generate(Design{}, base / "valid");
    ASSERT_EQ(ok.status, 0) << ok.output;
    EXPECT_TRUE(fs::exists(base / "valid" / "out" / "maps" / "level1.tmx"));

    for (size_t i = 0; i < cases.size(); ++i) {
        Design d;
        cases[i].breakIt(d);
        // A folder per case means that a map found there can only come from that case's run.
        const fs::path dir = base / std::to_string(i);
        GeneratorRun r = generate(d, dir);
        // Exactly 1 is wanted, so a crash, reported as -1, or the shell's 127 for a command not
        // found does not count as a refusal.
        EXPECT_EQ(r.status, 1) << cases[i].what << "\n" << r.output;
        EXPECT_NE(r.output.find(cases[i].message), std::string::npos) << cases[i].what << "\n" << r.output;
        EXPECT_FALSE(fs::exists(dir / "out" / "maps" / "level1.tmx")) << cases[i].what << ": wrote a map anyway";
    }
    fs::remove_all(base);
}

TEST(Levelgen, BridgeStartingOverARoadKeepsTheRoadsApart) {
    Design d;
    for (size_t y = 0; y < 15; ++y)
        if (y != 7 && y != 8) d.rows[y][12] = '=';  // road B, north to south; (12,8) is grass under the deck
    d.rows[8][12] = '.';  // grass under the deck's far end
    // Path 0 runs along row 7 and path 1 down column 12, each with its own wave. The deck covers
    // (12,7) and (12,8) on layer 1, above the first road at (12,7,0).
    d.lines = {"bridge 12,7 12,8", "path 0,7 > 25,7", "path 12,0 > 12,14", "wave 5x14@0, 5x14@1"};
    const fs::path dir = fs::temp_directory_path() / ("bulwark-levelgen-bridge-" + std::to_string(::getpid()));
    GeneratorRun r = generate(d, dir);
    ASSERT_EQ(r.status, 0) << r.output;

    GeneratedLevel level(1, (dir / "out").string());
    ASSERT_EQ(level.error, "");
    using C = GeneratedLevel::Cell;
    EXPECT_TRUE(level.connected(C{0, 7, 0}, C{25, 7, 0}));
    EXPECT_TRUE(level.connected(C{12, 0, 0}, C{12, 14, 0}));
    // Tests a single step in one direction, unlike connected, which would also accept a detour.
    auto linked = [&](C from, C to) {
        const auto l = level.links(from);
        return std::find(l.begin(), l.end(), to) != l.end();
    };
    // The bridge road goes from (12,6,0) up to (12,7,1), along the deck to (12,8,1) and down to
    // (12,9,0).
    EXPECT_TRUE(linked(C{12, 6, 0}, C{12, 7, 1}));
    EXPECT_TRUE(linked(C{12, 7, 1}, C{12, 6, 0}));
    EXPECT_TRUE(linked(C{12, 8, 1}, C{12, 9, 0}));
    // These two cells are neighbours on layer 0, so links would join them automatically; only
    // explicit entries in both cells can keep the roads apart.
    EXPECT_FALSE(linked(C{12, 6, 0}, C{12, 7, 0})) << "bridge road steps down onto the road below";
    EXPECT_FALSE(linked(C{12, 7, 0}, C{12, 6, 0})) << "road below climbs onto the bridge road";
    EXPECT_TRUE(linked(C{11, 7, 0}, C{12, 7, 0}));
    EXPECT_TRUE(linked(C{12, 7, 0}, C{13, 7, 0}));
    fs::remove_all(dir);
}
