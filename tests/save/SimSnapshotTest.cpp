// bulwark-tool sim saving a battle at a game-clock second and continuing it in a second run, as
// testers split a long battle; and what it says when there is nothing (or nothing usable) to
// continue.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/ScratchDir.h"
#include "support/ToolRun.h"

namespace {

using bw::test::runTool;

// Trailing newlines go first, so "a\nb\n" gives "b" and not an empty line. In text with no newline
// rfind returns npos, npos + 1 wraps to 0, and the whole text comes back.
std::string lastLine(const std::string& out) {
    std::string s = out;
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s.substr(s.rfind('\n') + 1);
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(SimSnapshot, SavedAtASecondAndContinuedInTheNextRun) {
    bw::test::ScratchDir dir;
    const std::string saves = dir.file("saves");
    std::filesystem::create_directories(saves);
    const std::string snapshot = saves + "/saveData.plist";

    // The run stops at the second it saves: t=100.000 in the snapshot message and 100.000 in
    // sim_seconds, with the outcome still open.
    auto first = runTool("sim --level 1 --difficulty casual --seed 3 --turrets 7,10 --snapshot-at 100 --save-dir " + saves);
    ASSERT_EQ(first.code, 0) << first.out;
    EXPECT_TRUE(has(first.out, "snapshot at t=100.000, round 2")) << first.out;
    EXPECT_TRUE(has(lastLine(first.out), "\"outcome\":\"unfinished\"")) << first.out;
    EXPECT_TRUE(has(lastLine(first.out), "\"sim_seconds\":100.000"));
    ASSERT_TRUE(std::filesystem::exists(snapshot));

    auto second = runTool("sim --continue --seed 3 --save-dir " + saves);
    ASSERT_EQ(second.code, 0) << second.out;
    // The leading newline ties the match to the start of a line, so a mention of round 2 inside
    // another message doesn't count.
    EXPECT_TRUE(has(second.out, "\nround 2: ")) << "reports from the saved round on:\n" << second.out;
    EXPECT_FALSE(has(second.out, "round 1: "));
    const std::string json = lastLine(second.out);
    EXPECT_TRUE(has(json, "\"level\":1,\"difficulty\":\"casual\"")) << json;
    // Winning or losing depends on how the battle plays out; what matters here is that the
    // continued run reaches an end.
    EXPECT_TRUE(has(json, "\"outcome\":\"won\"") || has(json, "\"outcome\":\"lost\"")) << json;
    EXPECT_FALSE(std::filesystem::exists(snapshot)) << "read once, and the battle ended";

    // Relies on the second run having used up the snapshot: the same folder now has nothing to
    // continue, which is exit code 1.
    auto again = runTool("sim --continue --save-dir " + saves, true);
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(has(again.out, "no battle snapshot to continue")) << again.out;
}

TEST(SimSnapshot, AnUnreadableSnapshotIsMovedAsideAndNotContinued) {
    bw::test::ScratchDir dir;
    // Well-formed XML with a level but no difficulty, so the refusal comes from the missing key
    // and not from the parser.
    dir.write("saves/saveData.plist", "<plist><dict><key>level</key><integer>4</integer></dict></plist>");
    auto r = runTool("sim --continue --save-dir " + dir.file("saves"), true);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(has(r.out, "\"difficulty\" is missing")) << r.out;
    EXPECT_TRUE(has(r.out, "no battle snapshot to continue"));
    // Both checks together show a move: the content stays under the .broken name, and the original
    // name is free again.
    EXPECT_TRUE(std::filesystem::exists(dir.file("saves/saveData.plist.broken")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("saves/saveData.plist")));
}

TEST(SimSnapshot, ArgumentsThatCannotWorkExitTwo) {
    // Exit code 2 marks arguments that are refused, apart from the 1 of a continue that finds no
    // usable snapshot.
    const char* cases[] = {
        "sim --continue",                                               // nowhere to continue from
        "sim --level 1 --difficulty casual --snapshot-at 10",           // a scratch folder goes away
        "sim --continue --save-dir . --level 2",                        // the snapshot names the level
        "sim --continue --save-dir . --turrets 7",                      // and the loadout
        "sim --level 1 --difficulty casual --save-dir . --snapshot-at -1",
        "sim --level 1 --difficulty casual --save-dir . --snapshot-at soon",
    };
    for (const char* c : cases) EXPECT_EQ(runTool(c).code, 2) << c;
}

} // namespace
