/*
 * Runs the save store in a scratch folder and checks what it does against views that do not depend
 * on it: a raw SQLite row count, a second key-value connection and a digest computed here with
 * OpenSSL. The fixture makes its own Files object current before the store is first asked for. The
 * store is a singleton, so deleteInstance() followed by save() stands for a restart that reads
 * everything back from disk. The last two tests are randomised: one kills a forked writer again
 * and again, the other overwrites bytes of the database file. Both print their seed, and
 * BULWARK_TEST_SEED repeats a run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <openssl/evp.h>
#include <random>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "data/GAMESaveManage.h"
#include "data/GAMESaveSlot.h"
#include "data/SaveDigestConfig.h"
#include "platform/Files.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "support/ScratchDir.h"

using bw::Variant;
using bw::test::ScratchDir;

namespace {

// Feeds the parts in order into one digest with nothing between them, so {"ab", "c"} and {"abc"}
// give the same result. Callers that need the boundaries to count must put a separator in
// themselves.
std::string sha1Hex(const std::vector<std::string_view>& parts) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_sha1(), nullptr);
    for (auto p : parts) EVP_DigestUpdate(ctx, p.data(), p.size());
    EVP_DigestFinal_ex(ctx, digest, &length);
    EVP_MD_CTX_free(ctx);
    std::string hex;
    static const char* digits = "0123456789abcdef";
    for (unsigned i = 0; i < length; ++i) {
        // The high half of the byte goes first: 0xa7 gives digits[10] and digits[7], "a7". Letters
        // are lower case, which matters because stored digests are compared with their case.
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 15];
    }
    return hex;
}

// Counts rows over its own read-only connection, so it sees only what has really been committed.
// The result stays -1 when the database cannot be opened or has no kv table, so a check for 0 rows
// cannot pass on a missing store.
int rowCount(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    int rows = -1;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM kv", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        rows = sqlite3_column_int(stmt, 0);
    // Both calls are harmless if an earlier step failed: finalizing a null statement does nothing,
    // and SQLite wants the handle closed even after a failed open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// A save store in a scratch folder, with the shipped key file unless a test brings its own.
class SaveStoreTest : public ::testing::Test {
protected:
    // Only the folder is set here and no store is opened, which leaves a test free to change the
    // search paths before its first save() call.
    void SetUp() override {
        m_files.setWritableDir(m_dir.file("saves"));
        bw::Files::setCurrent(&m_files);
    }
    // The store goes first, while its folder and Files object still exist. Left alive, the
    // singleton would carry this test's database path into the next test.
    void TearDown() override {
        GAMESaveManage::deleteInstance();
        bw::Files::setCurrent(nullptr);
    }
    // The reference is dead after deleteInstance(), so tests call save() again instead of keeping
    // it across a restart.
    GAMESaveManage& save() { return *GAMESaveManage::getInstance(); }
    // Another connection to the same database, as an editor outside the game would open it.
    bw::KeyValueStore outside() { return bw::KeyValueStore(save().storePath()); }
    // Call it before the first save(). The scratch data folder becomes the only search path, so
    // the shipped key file can no longer be found by accident.
    void useKeyFile(const std::string& content) {
        m_dir.write("data/xml/save.xml", content);
        m_files.setSearchPaths({m_dir.file("data")});
    }

    // Declared before m_files and therefore destroyed after it, so the folder outlasts the object
    // that points into it.
    ScratchDir m_dir;
    bw::Files m_files;
};

// Only the opening of a property list: whoever uses it must append the body and the closing plist
// tag.
const std::string kPlistHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";

} // namespace

TEST_F(SaveStoreTest, ShippedKeyFileNamesEverySlotAndNeverChanges) {
    auto text = m_files.readText(GAMESaveManage::kKeyFile);
    ASSERT_TRUE(text.has_value());
    const auto keys = GAMESaveManage::parseKeyTable(*text);
    ASSERT_GE(keys.size(), static_cast<size_t>(SAVE_ID_MIN_KEY_COUNT));
    std::string joined;
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_FALSE(keys[i].empty()) << "slot " << i;
        // The newline keeps key boundaries in the hash; without it "ab", "c" and "a", "bc" would
        // join to the same text. Adding, renaming or moving a key changes the hash, since its
        // position is its slot number.
        joined += (i ? "\n" : "") + keys[i];
    }
    // Stored progress is found by these keys; changing any of them loses players' saves.
    EXPECT_EQ(sha1Hex({joined}), "a7a583954e57724844cc0bef871c565ea11598e9");
    EXPECT_EQ(save().keyCount(), keys.size());
    EXPECT_EQ(save().getKey(SAVE_ID_GOLDS), "bw.golds");
}

TEST_F(SaveStoreTest, FreshInstallReadsTheDefaults) {
    auto& s = save();
    // The caller supplies the fallback on each read, so 100 comes back here because nothing is
    // stored, not because the store knows the default.
    EXPECT_EQ(s.getSaveValue(SAVE_ID_GEMS, 100, true).asInt(), 100);
    EXPECT_EQ(s.getSaveValue(SAVE_ID_GOLDS, 0, true).asInt(), 0);
    EXPECT_EQ(s.getSaveValue(SAVE_ID_UNLOCKED_LEVELS, 1, true).asInt(), 1);
    EXPECT_EQ(s.getSaveValue(SAVE_ID_TURRET_UNLOCK, 1600, true).asInt(), 1600);
    EXPECT_TRUE(s.getSaveValue(SAVE_ID_MUSIC_ON, true, true).asBool());
    EXPECT_TRUE(s.getSaveValue(SAVE_ID_SOUND_ON, true, true).asBool());
    for (const auto& slot : GAMESaveSlot::usedSlots()) {
        // Goes through the slot table with each slot's own verify flag, and inspect() must say
        // Empty: an absent value is a normal state and not a failed check.
        EXPECT_EQ(s.getSaveValue(slot.id, slot.defaultValue, slot.verify), slot.defaultValue) << slot.name;
        EXPECT_EQ(s.inspect(slot.id, slot.verify).state, GAMESaveManage::SlotState::Empty) << slot.name;
    }
    EXPECT_EQ(GAMESaveSlot::find(SAVE_ID_TURRET_UNLOCK)->defaultValue, Variant(1600));
    EXPECT_EQ(GAMESaveSlot::find(SAVE_ID_ITEM_LEFT_TIMES_1 + 7)->defaultValue, Variant(1));
    // A number without an entry in the slot table gives null, so callers have to test the pointer
    // before they read defaultValue.
    EXPECT_EQ(GAMESaveSlot::find(2), nullptr);
}

TEST_F(SaveStoreTest, WrittenValuesReadBackAsTextAcrossRestarts) {
    EXPECT_TRUE(save().setSaveValue(SAVE_ID_GOLDS, 250, true));
    EXPECT_TRUE(save().setSaveValue(SAVE_ID_MUSIC_ON, false, true));
    EXPECT_TRUE(save().setSaveValue(static_cast<GAME_SAVE_ID>(SAVE_ID_LEVEL_STARS_1 + 4), 3, false));
    // Dropping the store means the reads below come from the database and not from anything the
    // first instance held.
    GAMESaveManage::deleteInstance();

    auto& s = save();
    EXPECT_EQ(s.getSaveValue(SAVE_ID_GOLDS, 0, true), Variant("250"));
    // The default passed is true, so a stored false cannot be mistaken for the fallback. The value
    // returns as the word "false", and asBool() has to read that word rather than treat non-empty
    // text as true.
    EXPECT_EQ(s.getSaveValue(SAVE_ID_MUSIC_ON, true, true), Variant("false"));
    EXPECT_FALSE(s.getSaveValue(SAVE_ID_MUSIC_ON, true, true).asBool());
    EXPECT_EQ(s.getSaveValue(static_cast<GAME_SAVE_ID>(SAVE_ID_LEVEL_STARS_1 + 4), 0, false).asInt(), 3);
}

TEST_F(SaveStoreTest, RewritingASlotLeavesOneValueAndItsDigest) {
    save().setSaveValue(SAVE_ID_GOLDS, 10, true);
    save().setSaveValue(SAVE_ID_GOLDS, 20, true);
    const std::string key = save().getKey(SAVE_ID_GOLDS);
    // One verified slot takes two rows, the value and its digest under the key plus "_verify". Two
    // writes still leave 2 rows, because the second replaces the first pair.
    EXPECT_EQ(rowCount(save().storePath()), 2);
    auto raw = outside();
    EXPECT_EQ(raw.get(key), "20");
    // The digest must belong to the new text. One left over from "10" would make the slot read as
    // its default from then on.
    EXPECT_EQ(raw.get(key + "_verify"), GAMESaveManage::getSHA1Code(key + "20"));
}

TEST_F(SaveStoreTest, EditedVerifiedSlotReadsItsDefaultWhileUnverifiedOnesReadBack) {
    save().setSaveValue(SAVE_ID_GOLDS, 250, true);
    save().setSaveValue(SAVE_ID_LEVEL_SCORES_1, 1200, false);
    {
        // The block closes the outside connection before the store reads. The store stays open
        // throughout, so these edits show only if it goes back to the database for each value.
        auto raw = outside();
        raw.set(save().getKey(SAVE_ID_GOLDS), "999999");
        raw.set(save().getKey(SAVE_ID_LEVEL_SCORES_1), "5000");
        raw.set(save().getKey(SAVE_ID_GEMS), "500");  // a value without any digest
    }
    // The row holds "999999" beside the digest made for "250", so the check fails and the caller's
    // 0 is returned. The gems row has no digest at all and falls back to 100 in the same way.
    EXPECT_EQ(save().getSaveValue(SAVE_ID_GOLDS, 0, true).asInt(), 0);
    EXPECT_EQ(save().inspect(SAVE_ID_GOLDS, true).state, GAMESaveManage::SlotState::Mismatch);
    EXPECT_EQ(save().getSaveValue(SAVE_ID_GEMS, 100, true).asInt(), 100);
    EXPECT_EQ(save().getSaveValue(SAVE_ID_LEVEL_SCORES_1, 0, false).asInt(), 5000);
    EXPECT_EQ(save().inspect(SAVE_ID_LEVEL_SCORES_1, false).state, GAMESaveManage::SlotState::Unverified);
    // Nothing is repaired on read; the owner's next write puts both right.
    EXPECT_EQ(outside().get(save().getKey(SAVE_ID_GOLDS)), "999999");
    save().setSaveValue(SAVE_ID_GOLDS, 7, true);
    EXPECT_EQ(save().getSaveValue(SAVE_ID_GOLDS, 0, true).asInt(), 7);
}

TEST_F(SaveStoreTest, DigestIsOverKeyAndTextFedTwiceBetweenSaltAndConstant) {
    // Pinned: changing the configured words or the scheme makes every stored slot unreadable.
    EXPECT_EQ(GAMESaveManage::getSHA1Code("bw.golds250"), "61a04562328efd2c44698fc8eb58db3049f5c0a8");
    EXPECT_EQ(GAMESaveManage::getSHA1Code(""), "2275c362b5485e331c69bbafc82183d786f783ea");

    const std::string key = save().getKey(SAVE_ID_GOLDS), text = "250", message = key + text;
    // Recomputes the digest from its pieces in feeding order: constantA, saltB, the message twice,
    // constantA again. The two pinned hashes above catch a changed word, while this line catches a
    // changed order.
    const auto a = SaveDigestConfig::constantA, b = SaveDigestConfig::saltB;
    EXPECT_EQ(GAMESaveManage::getSHA1Code(message), sha1Hex({a, b, message, message, a}));

    const std::string wrongDigests[] = {
        GAMESaveManage::getSHA1Code(text),               // over the text alone
        sha1Hex({a, b, message, a}),                     // message fed once
        GAMESaveManage::getSHA1Code(key + ":" + text),   // with a separator
        GAMESaveManage::getSHA1Code(text + key),         // the other order
        sha1Hex({message}),                              // no constant or salt
        "",
    };
    auto raw = outside();
    // Text and digest are written together, so each round differs only in the digest. The fallback
    // is 0 and the text is "250", so reading 0 means the digest was refused.
    for (const auto& digest : wrongDigests) {
        raw.setMany({{key, text}, {key + "_verify", digest}});
        EXPECT_EQ(save().getSaveValue(SAVE_ID_GOLDS, 0, true).asInt(), 0) << digest;
    }
    std::string upper = GAMESaveManage::getSHA1Code(message);
    // The cast to unsigned char is needed because toupper() is undefined for negative values. The
    // digest contains letters, so the upper-case form really differs and must be refused.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    raw.set(key + "_verify", upper);
    EXPECT_EQ(save().getSaveValue(SAVE_ID_GOLDS, 0, true).asInt(), 0);
    // The same row with the right digest reads 250, which shows that the refusals above came from
    // the digest and not from the row or the connection.
    raw.set(key + "_verify", GAMESaveManage::getSHA1Code(message));
    EXPECT_EQ(save().getSaveValue(SAVE_ID_GOLDS, 0, true).asInt(), 250);
}

TEST_F(SaveStoreTest, SlotsTheKeyTableCannotNameReadDefaultsAndWriteNothing) {
    useKeyFile(kPlistHead + "<array><string>gems</string><string>golds</string><string>third</string></array></plist>");
    auto& s = save();
    bw::Log::setLevel(bw::LogLevel::Off);
    // The key file has three entries, so just slots 0 to 2 have keys. The list takes slots beyond
    // the table and one below zero, and neither a read nor a write may index outside it.
    for (int slot : {int(SAVE_ID_UNLOCKED_LEVELS), int(SAVE_ID_RATE_POPUP_TIME), 204, 100000, -1}) {
        auto id = static_cast<GAME_SAVE_ID>(slot);
        EXPECT_EQ(s.getKey(id), "") << slot;
        EXPECT_FALSE(s.setSaveValue(id, 5, true)) << slot;
        EXPECT_FALSE(s.setSaveValue(id, 5, false)) << slot;
        EXPECT_EQ(s.getSaveValue(id, 42, true), Variant(42)) << slot;
    }
    bw::Log::setLevel(bw::LogLevel::Info);
    // 0 and not -1: the store did create its table, and none of the refused writes left a value or
    // a digest behind.
    EXPECT_EQ(rowCount(s.storePath()), 0);
    // Slots without a key do not disable the rest: golds is named by the short table and still
    // stores and verifies.
    EXPECT_TRUE(s.setSaveValue(SAVE_ID_GOLDS, 5, true));
    EXPECT_EQ(s.getSaveValue(SAVE_ID_GOLDS, 0, true).asInt(), 5);
}

TEST_F(SaveStoreTest, MissingKeyFileLeavesEverySlotAtItsDefault) {
    // With no key file the table is empty, and the store still opens: writes are refused and reads
    // give the caller's default.
    m_files.setSearchPaths({m_dir.file("nothing-here")});
    EXPECT_EQ(save().keyCount(), 0u);
    EXPECT_FALSE(save().setSaveValue(SAVE_ID_GEMS, 5, true));
    EXPECT_EQ(save().getSaveValue(SAVE_ID_GEMS, 100, true).asInt(), 100);
}

TEST_F(SaveStoreTest, ListsAndMapsAreNotStored) {
    // Slots hold plain text only. The refusal has to come before either row is written, or a
    // digest could be left without its value.
    EXPECT_FALSE(save().setSaveValue(SAVE_ID_GOLDS, bw::VariantList{1, 2}, true));
    EXPECT_FALSE(save().setSaveValue(SAVE_ID_GOLDS, bw::VariantMap{{"a", 1}}, true));
    EXPECT_EQ(rowCount(save().storePath()), 0);
}

TEST(GAMESaveManageKeyTable, UnusableEntriesLeaveTheirSlotUnnamed) {
    struct Case {
        std::string body;
        std::vector<std::string> keys;
    };
    // An entry's position is its slot number, so a bad entry becomes an empty key instead of being
    // dropped; otherwise "d" in the second case would move from slot 3 to slot 1. Of two equal
    // keys the first wins, as two slots must not share a row. "gold_verify" is refused because
    // gold keeps its digest there. A root that is no array, or a document that does not parse,
    // gives no keys.
    const Case cases[] = {
        {"<array><string>a</string><string>b</string></array>", {"a", "b"}},
        {"<array><string>a</string><integer>3</integer><string></string><string>d</string></array>", {"a", "", "", "d"}},
        {"<array><string>a</string><string>b</string><string>a</string></array>", {"a", "b", ""}},
        {"<array><string>gold_verify</string><string>gold</string></array>", {"", "gold"}},
        {"<array><array><string>a</string></array></array>", {""}},
        {"<dict><key>a</key><string>b</string></dict>", {}},
        {"<string>a</string>", {}},
        {"<array><string>a</string>", {}},
    };
    bw::Log::setLevel(bw::LogLevel::Off);
    for (const auto& c : cases) EXPECT_EQ(GAMESaveManage::parseKeyTable(kPlistHead + c.body + "</plist>"), c.keys) << c.body;
    EXPECT_TRUE(GAMESaveManage::parseKeyTable("").empty());
    bw::Log::setLevel(bw::LogLevel::Info);
}

// A game killed at random while saving: every verified slot holds its old or its new value, with a
// digest that matches, and nothing acknowledged is lost.
TEST_F(SaveStoreTest, VerifiedSlotsSurviveAGameKilledWhileSaving) {
    // Value n is written to slots[n % count], so a number tells its slot: with five slots, 7
    // belongs to slots[2]. The checks below rely on this to work out what each slot must hold.
    const GAME_SAVE_ID slots[] = {SAVE_ID_GEMS, SAVE_ID_GOLDS, SAVE_ID_UNLOCKED_LEVELS, SAVE_ID_TURRET_UNLOCK,
                                  SAVE_ID_HELP_FINISHED};
    // Signed and as wide as the counters, so that acked - count + 1 can go below zero in the first
    // rounds without wrapping.
    const long long count = std::size(slots);
    // Shared with the writer: the last value it saw committed, and whether it has committed one yet.
    struct Shared {
        std::atomic<long long> acknowledged{0};
        std::atomic<bool> writing{false};
    };
    // Shared anonymous memory stays common to both processes after fork(), while ordinary
    // variables are copied and the child's progress would never reach the parent.
    void* mapping = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    auto* shared = new (mapping) Shared;
    auto* acknowledged = &shared->acknowledged;

    const char* fixedSeed = std::getenv("BULWARK_TEST_SEED");
    const unsigned seed = fixedSeed ? static_cast<unsigned>(std::strtoul(fixedSeed, nullptr, 10)) : std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (BULWARK_TEST_SEED repeats it)");
    std::mt19937 random(seed);
    std::map<int, long long> expected;  // slot -> value it must hold; absent = never written
    long long next = 1;
    for (int round = 0; round < 220; ++round) {
        // SQLite does not allow an open connection to be carried over a fork, so the parent must
        // hold none at this point.
        GAMESaveManage::deleteInstance();  // the child opens its own connection
        // Set before the fork so the child cannot be overwritten. If it dies before its first
        // commit, acked is next - 1 and the bookkeeping loop below adds nothing.
        acknowledged->store(next - 1);
        shared->writing = false;
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            bw::Log::setLevel(bw::LogLevel::Off);
            auto& s = *GAMESaveManage::createInstance();
            for (long long n = next;; ++n) {
                // The child leaves this loop only by the kill or by _exit(), which skips the test
                // framework's and the parent's clean-up code in the copied process.
                if (!s.setSaveValue(slots[n % count], static_cast<int>(n), true)) ::_exit(3);
                // Stored only after setSaveValue() has returned. A kill between the commit and
                // this line leaves value n on disk with n - 1 acknowledged, which is the case
                // inFlight covers.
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
        // Waiting guarantees that the writer is gone before its database is opened here, and the
        // status tells a kill from an exit with code 3 after a failed write.
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;

        const long long acked = acknowledged->load();
        // Only the last count values can still be in place. With next 1 and acked 12 this records
        // 8 to 12, one per slot. Starting no lower than next keeps out numbers of earlier rounds,
        // which may never have been written.
        for (long long n = std::max(next, acked - count + 1); n <= acked; ++n) expected[slots[n % count]] = n;
        const GAME_SAVE_ID inFlight = slots[(acked + 1) % count];
        for (GAME_SAVE_ID slot : slots) {
            auto report = save().inspect(slot, true);
            const auto want = expected.find(slot);
            // A slot never acknowledged may be empty. If it holds something, it falls through and
            // has to be the verified value that was in flight.
            if (want == expected.end()) {
                if (report.state == GAMESaveManage::SlotState::Empty) continue;
            }
            ASSERT_EQ(report.state, GAMESaveManage::SlotState::Verified) << "round " << round << " slot " << slot;
            const long long now = bw::leadingInt(report.text);
            const bool old = want != expected.end() && now == want->second;
            const bool fresh = slot == inFlight && now == acked + 1;
            ASSERT_TRUE(old || fresh) << "round " << round << " slot " << slot << " holds " << now
                                      << ", last acknowledged " << acked;
            // An unacknowledged value that did land is what later rounds must find, so it becomes
            // the expected one.
            if (fresh) expected[slot] = now;
        }
        // Skips acked + 1, which may or may not have landed, so that no number is used twice:
        // after acked 12 the next round starts at 14.
        next = acked + 2;
    }
    // A round without any write moves next by 1, a round with one write by 2. One write in each
    // round ends at 441, just over the limit of 440.
    EXPECT_GT(next, 2 * 220) << "the writer barely wrote; the test proved little";
    ::munmap(mapping, sizeof(Shared));
}

// Random damage to the store's pages: whatever the game reads from a verified slot afterwards is
// either the value written or its default with the slot named in the log, never another value.
TEST_F(SaveStoreTest, GarbledPagesLeaveEveryVerifiedSlotCorrectOrReported) {
    std::map<GAME_SAVE_ID, std::string> written;
    int n = 0;
    for (const auto& slot : GAMESaveSlot::usedSlots()) {
        // The numbers differ from slot to slot (1000, 1037, 1074 and so on), so a value that turns
        // up in the wrong slot is noticed.
        const Variant v = slot.kind == GAMESaveSlot::Kind::Boolean ? Variant(n % 2 == 0) : Variant(1000 + n * 37);
        ASSERT_TRUE(save().setSaveValue(slot.id, v, slot.verify));
        written[slot.id] = v.asString();
        ++n;
    }
    const std::string path = save().storePath();
    // Closes the database before it is copied, so the copy is complete and nothing changes it
    // while it is read.
    GAMESaveManage::deleteInstance();
    const std::string pristine = ScratchDir::read(path);
    ASSERT_GE(pristine.size(), 2u * 4096);

    const char* fixedSeed = std::getenv("BULWARK_TEST_SEED");
    const unsigned seed = fixedSeed ? static_cast<unsigned>(std::strtoul(fixedSeed, nullptr, 10)) : std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (BULWARK_TEST_SEED repeats it)");
    std::mt19937 random(seed);
    int damaged = 0, wrongSlotsCaught = 0;
    for (int round = 0; round < 150; ++round) {
        std::error_code ignored;
        // Clears the whole folder, so no side file or set-aside copy from the last round can
        // affect this one or be counted again.
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.file("saves")))
            std::filesystem::remove(entry.path(), ignored);
        std::string bytes = pristine;
        // A few bursts of garbage anywhere past the file header, sometimes a single flipped byte.
        const int bursts = 1 + static_cast<int>(random() % 3);
        for (int b = 0; b < bursts; ++b) {
            // SQLite's file header is the first 100 bytes, so at runs from 100 to the last byte.
            // The inner loop cuts off a burst that would run past the end.
            const size_t at = 100 + random() % (bytes.size() - 100);
            const size_t length = random() % 2 ? 1 : 1 + random() % 64;
            for (size_t i = at; i < std::min(bytes.size(), at + length); ++i) bytes[i] = static_cast<char>(random());
        }
        std::ofstream(path, std::ios::binary) << bytes;

        std::vector<std::string> log;
        // Installed before save() opens the store, because opening may already report damage. It
        // captures log by reference and has to be removed before the round ends.
        bw::Log::setSink([&](bw::LogLevel, const std::string& line) { log.push_back(line); });
        auto& s = save();
        auto reported = [&](const GAMESaveSlot& slot) {
            // The space after the name keeps a slot from being taken as reported when only a slot
            // whose longer name begins the same way was.
            for (const auto& l : log)
                if (l.find("slot " + slot.name + " ") != std::string::npos) return true;
            return false;
        };
        bool anyWrong = false;
        for (const auto& slot : GAMESaveSlot::usedSlots()) {
            // Without a digest a changed value cannot be told from a real one, so nothing is
            // promised for these slots.
            if (!slot.verify) continue;
            // The word "default" equals none of the numbers or booleans written above, so a
            // fallback is always told apart from a stored value.
            const Variant read = s.getSaveValue(slot.id, Variant("default"), true);
            if (read.asString() == written[slot.id]) continue;
            anyWrong = true;
            EXPECT_EQ(read.asString(), "default") << "round " << round << ": " << slot.name << " reads another value";
            EXPECT_TRUE(reported(slot)) << "round " << round << ": " << slot.name << " lost without a word";
        }
        bw::Log::setSink(nullptr);
        if (::testing::Test::HasFailure())
            for (const auto& l : log) std::fprintf(stderr, "round %d log: %s\n", round, l.c_str());
        // A round can add to both counters, or to neither when the garbage hit unused bytes or
        // happened to equal what was there.
        damaged += std::filesystem::exists(path + ".corrupt-1");
        wrongSlotsCaught += anyWrong;
        GAMESaveManage::deleteInstance();
    }
    // The garbage has to have hit something for the rounds to prove anything.
    EXPECT_GT(damaged + wrongSlotsCaught, 20);
}
