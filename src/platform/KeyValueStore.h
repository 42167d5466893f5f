// KeyValueStore: a persistent map of text keys to text values in one SQLite file. A write is in the
// file's journal (WAL, synchronous NORMAL) before it returns, so a killed process never loses it;
// the syncs that make it survive a power cut happen on a background thread (checkpoints).
// A write that another program's lock holds up is kept in memory, read back, and retried in the
// background, so the caller never waits on the lock. Only a file SQLite calls damaged is moved
// aside ("<file>.corrupt-N"), after every row that still reads is carried into the new store; a
// file that merely cannot be opened or written is never replaced: the store plays on read-only or
// in memory. Depends on SQLite. Knows nothing of digests or slots (see GAMESaveManage).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace bw {

class KeyValueStore {
public:
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // Given every row still readable from a damaged store (a key may appear more than once), the
    // pairs to carry into its replacement. Without one, each readable key keeps its last value.
    using Salvage = std::function<Pairs(const Pairs& readable)>;

    enum class Access {
        Writable,    // the file is read and written
        ReadOnly,    // the file is read; writes stay in memory for this run
        MemoryOnly,  // the file cannot be read; values live in memory for this run
    };
    struct Options {
        Salvage salvage;
        // For tools that look: open read-only, create nothing, move nothing aside, start no thread.
        bool inspectOnly = false;
        // False for a store that is thrown away with its folder (the simulator's scratch): no
        // write waits for the disk. A killed process still leaves it whole; a power cut may not.
        bool durable = true;
    };

    // The file's format mark (SQLite's application_id and user_version). A file with no mark or an
    // older one is ours and is marked when opened for writing; one marked by another program or
    // by a newer format is never written: the store reads it if it can, else plays in memory.
    static constexpr int32_t kApplicationId = 0x4257524B;  // "BWRK"
    static constexpr int32_t kFormatVersion = 1;

    explicit KeyValueStore(std::string path);
    KeyValueStore(std::string path, Options options);
    // Drains writes still held back (waiting on a lock for a few seconds at most), then closes.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // True when values come from the file (Writable or ReadOnly).
    bool isOpen() const { return m_access != Access::MemoryOnly; }
    Access access() const { return m_access; }
    // What went wrong at open or since ("" when nothing did): a damaged file, one that cannot be
    // opened or written, a full disk.
    const std::string& problem() const { return m_problem; }
    const std::string& path() const { return m_path; }

    std::string get(const std::string& key, const std::string& fallback = {});
    bool has(const std::string& key);
    // Each returns true once the change is in the file's journal. False (with a log line) when it
    // is not: the value is then kept in memory, read back by get, and retried in the background.
    bool set(const std::string& key, const std::string& value);
    // All pairs in one transaction: after a crash either every pair is stored or none is.
    bool setMany(const Pairs& pairs);
    bool remove(const std::string& key);

    // Writes held back and not yet in the file.
    size_t pendingCount() const;
    // Waits up to timeoutMs for the held-back writes to reach the file; true when none are left.
    bool flush(int timeoutMs);

private:
    enum class Lookup { Found, Missing, Failed };
    enum class OpenResult { Open, Damaged, Failed, NotOurs };
    using Batch = std::map<std::string, std::optional<std::string>>;  // nullopt: remove the key

    void open();
    OpenResult openOnce(int flags, const std::string& name);
    bool openReadOnly();
    void close();
    Pairs readableRows();
    void replaceDamaged(const std::string& why);
    void moveAside();
    bool prepareAll();
    Lookup lookup(const std::string& key, std::string* value);
    bool writeBatch(const Batch& batch);
    int commit(sqlite3* db, const Batch& batch, std::string* why = nullptr);
    bool change(const Batch& batch);
    void holdBack(const Batch& batch);
    void startWorker();
    void stopWorker();
    void workerLoop();
    int exec(sqlite3* db, const char* sql);  // the SQLite result code
    std::string describe(sqlite3* db, int rc) const;

    std::string m_path;
    Options m_options;
    Access m_access = Access::MemoryOnly;
    std::string m_problem;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_get = nullptr;

    // Writes commit one at a time, from the caller's thread or the worker, never both at once.
    std::mutex m_writeMutex;
    mutable std::mutex m_heldMutex;  // guards everything below
    Batch m_held;                    // written by the caller, not yet in the file
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_checkpointDue = false;
    bool m_lockReported = false;
    std::thread m_worker;
};

} // namespace bw
