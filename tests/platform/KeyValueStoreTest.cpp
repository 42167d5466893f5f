#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <random>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Variant.h"
#include "support/ScratchDir.h"

using bw::KeyValueStore;
using bw::test::ScratchDir;

namespace {

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture() {
        bw::Log::setSink([this](bw::LogLevel, const std::string& line) { m_lines.push_back(line); });
    }
    ~LogCapture() { bw::Log::setSink(nullptr); }
    bool contains(const std::string& part) const {
        for (const auto& l : m_lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

private:
    std::vector<std::string> m_lines;
};

} // namespace

TEST(KeyValueStore, ValuesRoundTripAndSurviveReopening) {
    ScratchDir dir;
    const std::string path = dir.file("store.sqlite");
    const std::string hostile = "x'); DROP TABLE kv; --";
    const std::string withNul("a\0b", 3);
    {
        KeyValueStore store(path);
        ASSERT_TRUE(store.isOpen());
        EXPECT_EQ(store.get("missing", "fallback"), "fallback");
        EXPECT_FALSE(store.has("missing"));
        EXPECT_TRUE(store.set("golds", "250"));
        EXPECT_TRUE(store.set("golds", "300"));
        EXPECT_TRUE(store.set(hostile, hostile));
        EXPECT_TRUE(store.set("nul", withNul));
        EXPECT_TRUE(store.set("empty", ""));
        EXPECT_TRUE(store.setMany({{"a", "1"}, {"b", "2"}, {"a", "3"}}));
        EXPECT_TRUE(store.setMany({}));
        EXPECT_TRUE(store.set("gone", "x"));
        EXPECT_TRUE(store.remove("gone"));
        EXPECT_TRUE(store.remove("never-there"));
    }
    KeyValueStore store(path);
    EXPECT_EQ(store.get("golds"), "300");
    EXPECT_EQ(store.get(hostile), hostile);
    EXPECT_EQ(store.get("nul"), withNul);
    EXPECT_TRUE(store.has("empty"));
    EXPECT_EQ(store.get("empty", "fallback"), "");
    EXPECT_EQ(store.get("a"), "3");
    EXPECT_EQ(store.get("b"), "2");
    EXPECT_FALSE(store.has("gone"));
    EXPECT_EQ(std::filesystem::exists(dir.file("store.sqlite.corrupt-1")), false);
}

TEST(KeyValueStore, UnreadableDatabaseIsMovedAsideAndANewOneStarted) {
    ScratchDir dir;
    const std::string path = dir.file("store.sqlite");
    dir.write("store.sqlite", std::string(8192, 'Z'));
    dir.write("store.sqlite-wal", "stale journal");  // must never be replayed into the new store
    {
        LogCapture log;
        KeyValueStore store(path);
        ASSERT_TRUE(store.isOpen());
        EXPECT_TRUE(log.contains("moved it to " + path + ".corrupt-1"));
        EXPECT_EQ(store.get("golds", "none"), "none");
        EXPECT_TRUE(store.set("golds", "5"));
        EXPECT_EQ(store.get("golds"), "5");
    }
    EXPECT_EQ(ScratchDir::read(path + ".corrupt-1"), std::string(8192, 'Z'));
    EXPECT_NE(ScratchDir::read(path + "-wal"), "stale journal");
    EXPECT_EQ(KeyValueStore(path).get("golds"), "5");

    // A second damaged file does not overwrite the first one kept aside.
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    dir.write("store.sqlite", "SQLite format 3");
    KeyValueStore again(path);
    EXPECT_TRUE(again.isOpen());
    EXPECT_TRUE(std::filesystem::exists(path + ".corrupt-2"));
    EXPECT_TRUE(again.set("k", "v"));
}

TEST(KeyValueStore, DamagedPagesInsideAValidFileAreDetected) {
    ScratchDir dir;
    const std::string path = dir.file("store.sqlite");
    {
        KeyValueStore store(path);
        bw::KeyValueStore::Pairs many;
        for (int i = 0; i < 2000; ++i) many.push_back({"key" + std::to_string(i), std::string(100, 'v')});
        ASSERT_TRUE(store.setMany(many));
    }
    // Closing checkpointed the journal into the file; scribble over a table page past the header.
    std::string bytes = ScratchDir::read(path);
    ASSERT_GT(bytes.size(), 4096u * 8);
    for (size_t i = 4096 * 3; i < 4096 * 6; ++i) bytes[i] = static_cast<char>(i * 7);
    dir.write("store.sqlite", bytes);

    KeyValueStore store(path);
    ASSERT_TRUE(store.isOpen());
    EXPECT_TRUE(std::filesystem::exists(path + ".corrupt-1"));
    EXPECT_TRUE(store.set("fresh", "1"));
    EXPECT_EQ(store.get("fresh"), "1");
}

TEST(KeyValueStore, DamageFoundWhileRunningIsRecoveredFrom) {
    ScratchDir dir;
    const std::string path = dir.file("store.sqlite");
    KeyValueStore store(path);
    bw::KeyValueStore::Pairs many;
    for (int i = 0; i < 2000; ++i) many.push_back({"key" + std::to_string(i), std::string(100, 'v')});
    ASSERT_TRUE(store.setMany(many));
    {
        // Move everything from the journal into the file, then damage the file under the open store.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        std::string bytes = ScratchDir::read(path);
        ASSERT_GT(bytes.size(), 4096u * 8);
        for (size_t i = 4096 * 2; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13);
        std::FILE* f = std::fopen(path.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    bool sawDamage = false;
    for (int i = 0; i < 2000 && !sawDamage; ++i) {
        store.get("key" + std::to_string(i));
        sawDamage = std::filesystem::exists(path + ".corrupt-1");
    }
    EXPECT_TRUE(sawDamage);
    EXPECT_TRUE(store.isOpen());
    EXPECT_TRUE(store.set("after", "1"));
    EXPECT_EQ(KeyValueStore(path).get("after"), "1");
}

TEST(KeyValueStore, ALockedDatabaseIsLeftAlone) {
    ScratchDir dir;
    const std::string path = dir.file("store.sqlite");
    // Another program holds a healthy database (not yet in WAL mode) locked for writing.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
                                  "INSERT INTO kv VALUES ('golds', '77'); BEGIN EXCLUSIVE;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        KeyValueStore store(path);  // waits out the busy timeout, then gives up
        EXPECT_FALSE(store.isOpen());
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    KeyValueStore store(path);
    EXPECT_EQ(store.get("golds"), "77");
}

TEST(KeyValueStore, NoStoreCanBeMadeEveryCallFallsBack) {
    ScratchDir dir;
    KeyValueStore store(dir.file("no/such/folder/store.sqlite"));
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(store.get("k", "d"), "d");
    EXPECT_FALSE(store.has("k"));
    EXPECT_FALSE(store.set("k", "v"));
    EXPECT_FALSE(store.setMany({{"k", "v"}}));
    EXPECT_FALSE(store.remove("k"));
}

// A writer killed at random moments: every pair written together is found together, and no
// write that had returned is lost.
TEST(KeyValueStore, PairsSurviveAWriterKilledAtRandom) {
    ScratchDir dir;
    const std::string path = dir.file("store.sqlite");
    // Shared with the writer: the last value it saw committed, and whether it has committed one yet.
    struct Shared {
        std::atomic<long long> acknowledged{0};
        std::atomic<bool> writing{false};
    };
    void* mapping = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    auto* shared = new (mapping) Shared;
    auto* acknowledged = &shared->acknowledged;

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    long long stored = 0;
    for (int round = 0; round < 220; ++round) {
        shared->writing = false;
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bw::Log::setLevel(bw::LogLevel::Off);
            KeyValueStore store(path);
            long long n = bw::leadingInt(store.get("first", "0"));
            for (;;) {
                ++n;
                const std::string text = std::to_string(n) + std::string(n % 300, '.');
                if (!store.setMany({{"first", text}, {"second", text}})) ::_exit(3);
                acknowledged->store(n);
                shared->writing = true;
            }
        }
        // Kill it at a random moment of its write loop, once it is past starting up.
        // A loaded machine can take long over the first synchronous commit; wait for it rather than
        // killing a writer that has not written yet.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!shared->writing && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 8000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;

        KeyValueStore store(path);
        ASSERT_TRUE(store.isOpen());
        const std::string first = store.get("first", "0"), second = store.get("second", "0");
        ASSERT_EQ(first, second) << "round " << round;
        const long long now = bw::leadingInt(first);
        const long long acked = acknowledged->load();
        ASSERT_TRUE(now == acked || now == acked + 1)
            << "round " << round << ": stored " << now << ", last acknowledged " << acked;
        stored = now;
        acknowledged->store(now);
    }
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
    EXPECT_GT(stored, 220) << "the writer barely wrote; the test proved little";
    ::munmap(mapping, sizeof(Shared));
}
