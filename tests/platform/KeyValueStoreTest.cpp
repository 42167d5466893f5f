#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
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
        sqlite3_busy_timeout(other, 5000);
        sqlite3_exec(other, "SELECT COUNT(*) FROM kv", nullptr, nullptr, nullptr);  // reads the journal mode
        // The store's own background checkpoint may be running; try until one completes.
        for (int attempt = 0; attempt < 500; ++attempt) {
            int log = 0, done = 0;
            if (sqlite3_wal_checkpoint_v2(other, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &log, &done) == SQLITE_OK) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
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
        // Plays on with what the file holds; what it writes stays in memory for the run.
        LogCapture log;
        KeyValueStore store(path);
        EXPECT_EQ(store.access(), KeyValueStore::Access::ReadOnly);
        EXPECT_TRUE(log.contains("cannot write " + path));
        EXPECT_EQ(store.get("golds"), "77");
        EXPECT_FALSE(store.set("golds", "80"));
        EXPECT_EQ(store.get("golds"), "80");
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

// A store that is merely in the way (a folder where a file should be, a link to nowhere) is never
// moved aside or replaced: the game plays on with what it can read and keeps this run's values.
TEST(KeyValueStore, AFileThatCannotBeOpenedIsNeverReplaced) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> arrange;
        KeyValueStore::Access access;
        const char* golds;  // what the store reads back before anything is written
    };
    const std::vector<Case> cases = {
        {"a folder at the store", [](const std::string& p) { std::filesystem::create_directory(p); },
         KeyValueStore::Access::MemoryOnly, "none"},
        {"a folder at the journal",
         [](const std::string& p) {
             KeyValueStore(p).set("golds", "42");
             std::filesystem::create_directory(p + "-wal");
         },
         KeyValueStore::Access::ReadOnly, "42"},
        {"a link into a missing folder",
         [](const std::string& p) { std::filesystem::create_symlink(p + ".gone/store.sqlite", p); },
         KeyValueStore::Access::MemoryOnly, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const std::string path = dir.file("store.sqlite");
        c.arrange(path);
        const auto before = std::filesystem::symlink_status(path).type();
        {
            LogCapture log;
            KeyValueStore store(path);
            EXPECT_EQ(store.access(), c.access);
            EXPECT_FALSE(store.problem().empty());
            EXPECT_TRUE(log.contains(path));
            EXPECT_EQ(store.get("golds", "none"), c.golds);
            EXPECT_FALSE(store.set("golds", "7"));
            EXPECT_EQ(store.get("golds"), "7");  // kept for the rest of the run
        }
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), before);
        EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
    }
}

TEST(KeyValueStore, AnotherUsersUnreadableFileIsLeftAlone) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    ScratchDir dir;
    const std::string path = dir.file("store.sqlite");
    KeyValueStore(path).set("golds", "42");
    std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
    ::chmod(path.c_str(), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        bw::Log::setLevel(bw::LogLevel::Off);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
        KeyValueStore store(path);
        ::_exit(store.access() == KeyValueStore::Access::MemoryOnly && !store.set("golds", "1") ? 0 : 11);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(std::filesystem::exists(path + ".corrupt-1"));
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(KeyValueStore(path).get("golds"), "42");
}

// A key index whose entries point at other rows passes SQLite's quick check; read through it,
// one key answers with another key's value. The store must see the damage and rebuild from rows.
TEST(KeyValueStore, AWrongKeyIndexIsCaughtAndTheRowsCarriedOver) {
    ScratchDir dir;
    const std::string path = dir.file("store.sqlite"), swapped = dir.file("swapped.sqlite");
    auto make = [](const std::string& p, const std::vector<std::string>& order) {
        sqlite3* db = nullptr;
        sqlite3_open(p.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)", nullptr, nullptr,
                     nullptr);
        for (const auto& k : order)
            sqlite3_exec(db, ("INSERT INTO kv VALUES ('" + k + "', 'value-of-" + k + "')").c_str(), nullptr, nullptr,
                         nullptr);
        sqlite3_close(db);
    };
    make(path, {"gems", "golds"});
    make(swapped, {"golds", "gems"});
    // Same layout, rows in the other order: its index page maps each key to the other's row.
    std::string bytes = ScratchDir::read(path);
    const std::string other = ScratchDir::read(swapped);
    ASSERT_EQ(bytes.size(), other.size());
    ASSERT_GE(bytes.size(), 3u * 4096);
    bytes.replace(2 * 4096, 4096, other.substr(2 * 4096, 4096));
    dir.write("store.sqlite", bytes);
    {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        ASSERT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok") << "the fixture is not subtle";
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    LogCapture log;
    KeyValueStore store(path);
    EXPECT_EQ(store.access(), KeyValueStore::Access::Writable);
    EXPECT_TRUE(std::filesystem::exists(path + ".corrupt-1"));
    EXPECT_TRUE(log.contains("carried 2 of the 2 row(s)"));
    EXPECT_EQ(store.get("gems"), "value-of-gems");
    EXPECT_EQ(store.get("golds"), "value-of-golds");
}

// Another program holding the write lock must not stall the caller: the value is kept, read back
// at once, and saved as soon as the lock is released.
TEST(KeyValueStore, AWriteHeldUpByAnotherProgramsLockIsSavedLater) {
    ScratchDir dir;
    const std::string path = dir.file("store.sqlite");
    KeyValueStore store(path);
    ASSERT_TRUE(store.set("golds", "1"));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        EXPECT_FALSE(store.setMany({{"golds", "2"}, {"gems", "3"}}));
        EXPECT_TRUE(log.contains("another program holds " + path + " locked"));
    }
    EXPECT_EQ(store.get("golds"), "2");
    EXPECT_EQ(store.get("gems"), "3");
    EXPECT_EQ(store.pendingCount(), 2u);
    EXPECT_FALSE(store.set("golds", "4"));  // a later value replaces the held one
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(store.flush(10000));
    EXPECT_EQ(store.pendingCount(), 0u);
    EXPECT_TRUE(store.set("after", "5"));
    KeyValueStore reader(path, {.salvage = {}, .inspectOnly = true});
    EXPECT_EQ(reader.get("golds"), "4");
    EXPECT_EQ(reader.get("gems"), "3");
    EXPECT_EQ(reader.get("after"), "5");
}

// A held-back value still reaches the file when the store closes (the game's exit drains it).
TEST(KeyValueStore, HeldBackValuesAreSavedOnClose) {
    ScratchDir dir;
    const std::string path = dir.file("store.sqlite");
    sqlite3* other = nullptr;
    {
        KeyValueStore store(path);
        ASSERT_TRUE(store.set("golds", "1"));
        ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_FALSE(store.set("golds", "9"));
        std::thread release([other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        });
        release.join();
    }
    sqlite3_close(other);
    EXPECT_EQ(KeyValueStore(path).get("golds"), "9");
}

TEST(KeyValueStore, AnEmptyFileAndAFailingDiskAreSaidOutLoud) {
    ScratchDir dir;
    const std::string path = dir.write("store.sqlite", "");
    {
        LogCapture log;
        KeyValueStore store(path);
        EXPECT_TRUE(log.contains(path + " is empty (0 bytes)"));
        EXPECT_EQ(store.access(), KeyValueStore::Access::Writable);
    }
    // A file size limit stands in for a full disk: the reason reaches the log, the value is kept.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::vector<std::string> lines;
        bw::Log::setSink([&](bw::LogLevel, const std::string& line) { lines.push_back(line); });
        ::signal(SIGXFSZ, SIG_IGN);
        KeyValueStore store(path);
        rlimit limit{1 << 16, 1 << 16};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string big(1 << 17, 'x');
        const bool saved = store.set("big", big);
        bool told = false;
        for (const auto& l : lines) told = told || l.find("the disk may be full") != std::string::npos;
        const bool kept = store.get("big") == big;
        bw::Log::setSink(nullptr);
        if (!told) for (const auto& l : lines) std::fprintf(stderr, "child: %s\n", l.c_str());
        ::_exit(!saved && told && kept ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

namespace {

// The file's application id and format version, read without the store.
std::pair<int, int> markOf(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    int id = -1, version = -1;
    for (auto [sql, out] : {std::pair{"PRAGMA application_id", &id}, std::pair{"PRAGMA user_version", &version}}) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            *out = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return {id, version};
}

// A store file as some program left it: the kv table holding golds=7, then the statements given.
void writeStoreFile(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const std::string all = "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
                            "INSERT INTO kv VALUES ('golds', '7');" + sql;
    ASSERT_EQ(sqlite3_exec(db, all.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

std::string bytesOf(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::string out;
    if (!f) return out;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
    std::fclose(f);
    return out;
}

} // namespace

// The file carries a format mark. An unmarked store (every store made before the mark) is ours
// and is marked; one a newer game or another program marked is read but never written, byte for
// byte, so going back to an older game cannot spoil the newer one's progress.
TEST(KeyValueStore, TheFormatMarkIsSetAndAStoreNotOursIsNeverWritten) {
    const auto ours = std::pair{static_cast<int>(KeyValueStore::kApplicationId), KeyValueStore::kFormatVersion};
    struct Case {
        const char* what;
        std::string sql;  // run on the file before the store opens it
        bool writable;
        const char* says;
    };
    const Case cases[] = {
        {"made before the mark existed", "", true, nullptr},
        {"an older format", "PRAGMA application_id=" + std::to_string(KeyValueStore::kApplicationId) + "; PRAGMA user_version=0;",
         true, nullptr},
        {"a newer format", "PRAGMA application_id=" + std::to_string(KeyValueStore::kApplicationId) + "; PRAGMA user_version=" +
                               std::to_string(KeyValueStore::kFormatVersion + 1) + ";",
         false, "written by a newer version of the game"},
        {"another program's file", "PRAGMA application_id=1234; PRAGMA user_version=3;", false, "belongs to another program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const std::string path = dir.file("save.sqlite");
        writeStoreFile(path, c.sql);
        const std::pair<int, int> before = markOf(path);
        const std::string bytes = bytesOf(path);
        LogCapture log;
        {
            KeyValueStore store(path);
            EXPECT_EQ(store.get("golds"), "7") << "what it holds is played with";
            EXPECT_EQ(store.access() == KeyValueStore::Access::Writable, c.writable);
            store.set("golds", "8");
            EXPECT_EQ(store.get("golds"), "8");
            if (c.says) {
                EXPECT_NE(store.problem().find(c.says), std::string::npos) << store.problem();
                EXPECT_TRUE(log.contains(c.says));
                EXPECT_TRUE(log.contains("left untouched"));
            }
        }
        if (c.writable) {
            EXPECT_EQ(markOf(path), ours);
            EXPECT_EQ(KeyValueStore(path).get("golds"), "8");
        } else {
            EXPECT_EQ(markOf(path), before);
            EXPECT_EQ(bytesOf(path), bytes) << "not a byte written";
            EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
        }
    }
    // A new store is marked from its first open.
    ScratchDir dir;
    { KeyValueStore store(dir.file("new.sqlite")); }
    EXPECT_EQ(markOf(dir.file("new.sqlite")), ours);
}
