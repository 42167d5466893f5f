#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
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
    auto* acknowledged = static_cast<std::atomic<long long>*>(
        ::mmap(nullptr, sizeof(std::atomic<long long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(acknowledged, MAP_FAILED);
    new (acknowledged) std::atomic<long long>(0);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    long long stored = 0;
    for (int round = 0; round < 220; ++round) {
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
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 12000));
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
    EXPECT_GT(stored, 1000) << "the writer barely wrote; the test proved little";
    ::munmap(acknowledged, sizeof(std::atomic<long long>));
}
