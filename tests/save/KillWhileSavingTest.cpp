// The game killed at random moments while it writes snapshots: every time, the next run finds a
// snapshot that loads, and the unfinished writes the kills left behind are cleared away.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>

#include "SaveFixture.h"

using namespace bw;
using bw::test::roundOf;
using bw::test::SaveFixture;
using bw::test::TestLevel;

namespace {

int unfinishedWrites(const std::string& snapshotPath) {
    const std::filesystem::path p(snapshotPath);
    const std::string prefix = "." + p.filename().string() + ".tmp-";
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(p.parent_path()))
        n += entry.path().filename().string().rfind(prefix, 0) == 0;
    return n;
}

} // namespace

TEST_F(SaveFixture, KilledWhileSavingItAlwaysLeavesASnapshotThatLoads) {
    TestLevel level;
    level.columns = 12;
    level.escape = 1000;
    for (int r = 0; r < 3; ++r) level.rounds.push_back(roundOf(40, 0, 0.25f));
    writeLevel(level);
    GAMEWorld* w = startNew();
    ASSERT_TRUE(w);
    w->m_battleGold = 5000;
    ASSERT_TRUE(w->buildTurret(7, 2, 2));
    ASSERT_TRUE(w->buildTurret(10, 6, 2));
    ASSERT_TRUE(tickUntil([&] { return w->m_enemies.size() >= 10; }));
    // Here the file is written in place: a fork copies no thread, so the game's snapshot writer
    // must first start in the child that plays on.
    auto saveNow = [&] { ASSERT_TRUE(GAMEDataManager::_dataLevel->saveCurrLevelDataToFile(w->captureSnapshot().toMap())); };
    saveNow();

    // How long one save takes here, to spread the kills over whole writes.
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i) saveNow();
    const long saveMicros =
        std::max<long>(50, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count() / 10);

    std::mt19937 random(20261225);
    std::uniform_int_distribution<long> delay(0, 3 * saveMicros);
    constexpr int kKills = 300;
    int killedWhileWriting = 0, leftBefore = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The game, playing on and saving every frame until it is killed (the autosave's way:
            // on the snapshot writer's thread).
            ::close(ready[0]);
            ::alarm(30);
            const char go = 1;
            if (::write(ready[1], &go, 1) != 1) ::_exit(2);
            for (;;) {
                ticks(1);
                w->gameSave();
            }
        }
        ::close(ready[1]);
        char go = 0;
        ASSERT_EQ(::read(ready[0], &go, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the game ended by itself at kill " << kill;
        const int left = unfinishedWrites(snapshotPath());
        killedWhileWriting += left > leftBefore;
        leftBefore = left;

        std::optional<GAMEBattleSnapshot> found = snapshotFromDisk();
        ASSERT_TRUE(found) << "kill " << kill << " left no snapshot that loads";
        EXPECT_EQ(found->turrets.size(), 2u);
    }
    // Kills that did land inside a write (its temporary file left), not only between writes.
    EXPECT_GT(killedWhileWriting, kKills / 10);
    RecordProperty("killsInsideAWrite", killedWhileWriting);

    // The next run clears the unfinished writes, offers the battle and continues it.
    ASSERT_TRUE(relaunchAndContinue());
    EXPECT_EQ(unfinishedWrites(snapshotPath()), 0);
    EXPECT_TRUE(logged("unfinished snapshot writes"));
    EXPECT_EQ(world()->m_turrets.size(), 2u);
    EXPECT_FALSE(world()->m_enemies.empty());
}
