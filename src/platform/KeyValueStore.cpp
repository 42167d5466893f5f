#include "platform/KeyValueStore.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/BrowserStorage.h"
#include "platform/Log.h"

namespace bw {
namespace {

// Opening happens once at start-up and may wait out a short lock; a write on the caller's
// (frame) thread must not, so it gives up almost at once and leaves the value to the worker.
constexpr int kOpenBusyTimeoutMs = 2000;
constexpr int kCallerBusyTimeoutMs = 2;
// The worker can afford a long wait: while it holds m_writeMutex, change gives up at once instead
// of queuing behind it.
constexpr int kWorkerBusyTimeoutMs = 1000;
// Bounds the last commit in the destructor and the flush that follows a replacement in change.
constexpr int kCloseBusyTimeoutMs = 3000;
constexpr auto kRetryPause = std::chrono::milliseconds(250);
constexpr auto kCheckpointPause = std::chrono::milliseconds(200);

// lstat does not follow links, so a dangling symbolic link still counts as something in the way.
bool pathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
// 0xff gives 11, SQLITE_CORRUPT.
bool isCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool isLocked(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Escapes what would end or alter the path part of a "file:" URI: "a?b" becomes "a%3Fb". The
// unsigned char keeps UTF-8 bytes from turning negative and passing the < 0x20 test.
std::string uriEscaped(const std::string& path) {
    std::string out;
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            char esc[4];
            std::snprintf(esc, sizeof esc, "%%%02X", c);
            out += esc;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// The one integer a pragma answers.
int pragmaInt(sqlite3* db, const char* sql, int32_t& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        out = static_cast<int32_t>(sqlite3_column_int(stmt, 0));
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

} // namespace

KeyValueStore::KeyValueStore(std::string path) : KeyValueStore(std::move(path), Options{}) {}

KeyValueStore::KeyValueStore(std::string path, Options options)
    : m_path(std::move(path)), m_options(std::move(options)) {
    open();
}

// Once the worker is joined no other thread of the store runs, so m_held and m_db are used here
// without locks.
KeyValueStore::~KeyValueStore() {
    stopWorker();
    if (m_access == Access::Writable && !m_held.empty()) {
        sqlite3_busy_timeout(m_db, kCloseBusyTimeoutMs);
        std::string why;
        if (commit(m_db, m_held, &why) == SQLITE_OK) {
            m_held.clear();
        } else {
            BW_LOG_ERROR("KeyValueStore: %zu value(s) could not be saved to %s before closing: %s", m_held.size(),
                         m_path.c_str(), why.c_str());
        }
    }
    close();
}

void KeyValueStore::open() {
    // A FIFO, socket or device where the store or its journal belongs would hold the game in
    // SQLite's first read for ever; it is no store of ours, and it is left as it is.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        struct stat special {};
        const std::string file = m_path + suffix;
        if (::stat(file.c_str(), &special) == 0 && !S_ISREG(special.st_mode) && !S_ISDIR(special.st_mode)) {
            m_access = Access::MemoryOnly;
            m_problem = "cannot open the file: " + file + " is not a regular file";
            BW_LOG_ERROR("KeyValueStore: %s is not a regular file; playing on without it, nothing will be saved "
                         "this run; it is left as it is",
                         file.c_str());
            return;
        }
    }
    struct stat st {};
    const bool existed = ::lstat(m_path.c_str(), &st) == 0;
    if (existed && S_ISREG(st.st_mode) && st.st_size == 0 && !pathExists(m_path + "-wal")) {
        m_problem = "the file was empty (0 bytes)";
        BW_LOG_ERROR("KeyValueStore: %s is empty (0 bytes): any progress it held is gone; starting from nothing",
                     m_path.c_str());
    }
    if (m_options.inspectOnly) {
        if (!existed) return;  // nothing saved yet: an empty store, not a problem
        if (openReadOnly()) m_access = Access::ReadOnly;
        return;
    }
    const OpenResult result = openOnce(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, m_path);
    if (result == OpenResult::Open) {
        m_access = Access::Writable;
        startWorker();
        return;
    }
    if (result == OpenResult::Damaged) {
        replaceDamaged(m_problem);
        return;
    }
    if (result == OpenResult::NotOurs) {
        // Writing our format into it would break it for the program that made it.
        const std::string why = m_problem;
        if (openReadOnly()) {
            m_access = Access::ReadOnly;
            m_problem = why;
            BW_LOG_ERROR("KeyValueStore: %s is left untouched: %s; playing on with what it holds, nothing will be "
                         "saved this run",
                         m_path.c_str(), why.c_str());
        } else {
            m_access = Access::MemoryOnly;
            m_problem = why;
            BW_LOG_ERROR("KeyValueStore: %s is left untouched: %s; playing on without it, nothing will be saved "
                         "this run",
                         m_path.c_str(), why.c_str());
        }
        return;
    }
    // Locked, unreadable, not ours, a folder in the way: the file may well hold the player's
    // progress, so it stays exactly as it is.
    const std::string why = m_problem;
    if (openReadOnly()) {
        m_access = Access::ReadOnly;
        m_problem = "cannot write the file: " + why;
        BW_LOG_ERROR("KeyValueStore: cannot write %s (%s); playing on with what it holds, nothing will be saved "
                     "this run",
                     m_path.c_str(), why.c_str());
    } else {
        m_access = Access::MemoryOnly;
        m_problem = "cannot open the file: " + why;
        BW_LOG_ERROR("KeyValueStore: cannot open %s (%s); playing on without it, nothing will be saved this run; "
                     "the file is left as it is",
                     m_path.c_str(), why.c_str());
    }
}

KeyValueStore::OpenResult KeyValueStore::openOnce(int flags, const std::string& name) {
    close();
    const bool writable = (flags & SQLITE_OPEN_READWRITE) != 0;
    auto fail = [&](int rc) {
        m_problem = describe(m_db, rc);
        close();
        return isCorruption(rc) ? OpenResult::Damaged : OpenResult::Failed;
    };
    int rc = sqlite3_open_v2(name.c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, kOpenBusyTimeoutMs);
    // SQLite quietly opens a file it may not write read-only; that is not a writable store.
    if (writable && sqlite3_db_readonly(m_db, "main") == 1) return fail(SQLITE_READONLY);
    if (writable) {
        // The mark is read before anything is written: even switching the journal mode writes
        // the file's header, and a file that is not ours must stay exactly as it is.
        int32_t applicationId = 0, version = 0;
        if ((rc = pragmaInt(m_db, "PRAGMA application_id", applicationId)) != SQLITE_OK ||
            (rc = pragmaInt(m_db, "PRAGMA user_version", version)) != SQLITE_OK)
            return fail(rc);
        if (applicationId != 0 && applicationId != kApplicationId) {
            char why[96];
            std::snprintf(why, sizeof why, "the file belongs to another program (application id 0x%08X)",
                          static_cast<unsigned>(applicationId));
            m_problem = why;
            close();
            return OpenResult::NotOurs;
        }
        if (version > kFormatVersion) {
            m_problem = "the file was written by a newer version of the game (format " + std::to_string(version) +
                        "; this one knows up to " + std::to_string(kFormatVersion) + ")";
            close();
            return OpenResult::NotOurs;
        }
        // NORMAL: a commit is in the journal before it returns (safe from a killed process); the
        // journal is synced by the checkpoints, which the worker runs.
        // The browser build has no worker and no shared memory for the journal's index: a rollback
        // journal synced in each commit, in memory, copied to the page's store after the commit.
        // A store that is not durable (a scratch folder) syncs nothing, from its creation on.
        if (!m_options.durable && (rc = exec(m_db, "PRAGMA synchronous=OFF")) != SQLITE_OK) return fail(rc);
        const char* journal = BrowserStorage::hasThreads ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE";
        const char* sync = !m_options.durable           ? "PRAGMA synchronous=OFF"
                           : BrowserStorage::hasThreads ? "PRAGMA synchronous=NORMAL"
                                                        : "PRAGMA synchronous=FULL";
        for (const char* sql : {journal, sync, "PRAGMA wal_autocheckpoint=0",
                                "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"}) {
            if ((rc = exec(m_db, sql)) != SQLITE_OK) return fail(rc);
        }
        // Unmarked (made before the mark existed, or new) or older: format 1 is the same table,
        // so marking it is the whole upgrade.
        if (applicationId != kApplicationId || version != kFormatVersion) {
            const std::string mark = "PRAGMA application_id=" + std::to_string(kApplicationId) +
                                     "; PRAGMA user_version=" + std::to_string(kFormatVersion);
            if ((rc = exec(m_db, mark.c_str())) != SQLITE_OK) return fail(rc);
        }
    }
    // The whole check, indexes included: a damaged key index passes the quick check and then
    // answers one key with another key's value. The store is small, so this costs little.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(m_db, "PRAGMA integrity_check(1)", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    std::string verdict;
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        verdict = text ? text : "?";
        rc = SQLITE_OK;
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_OK) return fail(rc);
    if (verdict != "ok") {
        close();
        m_problem = "the integrity check failed: " + verdict;
        return OpenResult::Damaged;
    }
    if (!prepareAll()) {
        const int code = sqlite3_extended_errcode(m_db);
        // A file opened only to read that has no table of ours yet simply holds nothing.
        if (!writable && code == SQLITE_ERROR) return OpenResult::Open;
        // The check passed, yet our own statements do not fit the table: its definition is
        // damaged (or the file is another program's). Either way it is not a usable store.
        if ((code & 0xff) == SQLITE_ERROR) {
            m_problem = std::string("the table does not fit: ") + sqlite3_errmsg(m_db);
            close();
            return OpenResult::Damaged;
        }
        return fail(code);
    }
    m_problem.clear();
    return OpenResult::Open;
}

// The second attempt sets immutable=1, which makes SQLite skip locking and the journal, so values
// that are only in the journal are not seen. A damaged file gets no second attempt.
bool KeyValueStore::openReadOnly() {
    const OpenResult plain = openOnce(SQLITE_OPEN_READONLY, m_path);
    if (plain == OpenResult::Open) return true;
    if (plain == OpenResult::Damaged) return false;
    // A journal that cannot be opened (a folder in its place, no right to make the shared-memory
    // file) still leaves the main file readable on its own.
    const std::string why = m_problem;
    if (openOnce(SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, "file:" + uriEscaped(m_path) + "?immutable=1") ==
        OpenResult::Open)
        return true;
    // Reports the first failure, which describes the file as it is normally opened.
    m_problem = why;
    return false;
}

// Only the read statement is kept for the life of the connection; commit prepares its own because
// it runs on either connection.
bool KeyValueStore::prepareAll() {
    if (sqlite3_prepare_v2(m_db, "SELECT value FROM kv WHERE key = ?1", -1, &m_get, nullptr) != SQLITE_OK) {
        m_get = nullptr;
        return false;
    }
    return true;
}

// Does nothing on a store that is already closed, as finalizing a null statement is allowed;
// openOnce and moveAside therefore call it without checking.
void KeyValueStore::close() {
    sqlite3_finalize(m_get);
    m_get = nullptr;
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

// Collects what can be read through a connection of its own, so it must run before moveAside. With
// nine rows and row 5 unreadable, the first scan gives 1 to 4 and the second 9 down to 6. Rows may
// repeat when both scans reach them.
KeyValueStore::Pairs KeyValueStore::readableRows() {
    Pairs rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return rows;
    }
    // The table itself, not the key index (which may be what is damaged); from both ends, so a
    // bad page in the middle costs only the rows on it.
    size_t forward = 0;
    for (const char* sql : {"SELECT key, value FROM kv NOT INDEXED ORDER BY rowid",
                            "SELECT key, value FROM kv NOT INDEXED ORDER BY rowid DESC"}) {
        sqlite3_stmt* scan = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &scan, nullptr) != SQLITE_OK) break;
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(scan)) == SQLITE_ROW) {
            const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(scan, 0));
            // The byte count keeps zero bytes inside a key. It is asked for after the text,
            // because fetching the text may convert the value.
            std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(scan, 0)));
            const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(scan, 1));
            std::string value(v ? v : "", static_cast<size_t>(sqlite3_column_bytes(scan, 1)));
            rows.emplace_back(std::move(key), std::move(value));
        }
        sqlite3_finalize(scan);
        if (forward == 0 && rc == SQLITE_DONE) break;  // read to the end: nothing more to find
        forward = rows.size();
    }
    sqlite3_close_v2(db);
    return rows;
}

// The order matters: the worker lets go of the file, the rows are read, the file is moved, and
// only then is a new one created under the same name. The worker itself must not call this, since
// it would be joining its own thread.
void KeyValueStore::replaceDamaged(const std::string& why) {
    stopWorker();
    close();
    const Pairs rows = readableRows();
    Pairs carried;
    if (m_options.salvage) {
        carried = m_options.salvage(rows);
    } else {
        // A map keeps the last value seen: rows (a,1), (b,2), (a,3) carry a=3 and b=2.
        std::map<std::string, std::string> last;
        for (const auto& [key, value] : rows) last[key] = value;
        carried.assign(last.begin(), last.end());
    }
    Batch batch;
    for (const auto& [key, value] : carried) batch[key] = value;
    moveAside();
    // A file still at m_path means the move failed. Opening it would put the damaged file back
    // into use, so it is ruled out first.
    if (pathExists(m_path) || openOnce(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, m_path) != OpenResult::Open) {
        close();
        m_access = Access::MemoryOnly;
        m_problem = "the file is damaged (" + why + ") and cannot be replaced";
        BW_LOG_ERROR("KeyValueStore: %s is damaged (%s) and cannot be replaced; playing on with the %zu value(s) "
                     "still readable, nothing will be saved this run",
                     m_path.c_str(), why.c_str(), batch.size());
        std::lock_guard held(m_heldMutex);
        for (auto& [key, value] : batch) m_held[key] = value;
        return;
    }
    m_access = Access::Writable;
    m_problem = "the file was damaged (" + why + ")";
    // No m_writeMutex is needed while the worker is stopped. The connection still has the long
    // timeout from openOnce, which startWorker lowers afterwards.
    const int rc = batch.empty() ? SQLITE_OK : commit(m_db, batch);
    // Rows that could not be committed go into m_held, where reads find them and the worker
    // retries them.
    if (rc != SQLITE_OK) {
        std::lock_guard held(m_heldMutex);
        for (auto& [key, value] : batch) m_held[key] = value;
    }
    BW_LOG_ERROR("KeyValueStore: carried %zu of the %zu row(s) still readable into the new store %s", batch.size(),
                 rows.size(), m_path.c_str());
    startWorker();
}

// Renames the file to the first free ".corrupt-N" and takes its journal along. The shared-memory
// file is only an index into that journal, so it is deleted.
void KeyValueStore::moveAside() {
    close();
    std::string aside;
    for (int n = 1;; ++n) {
        aside = m_path + ".corrupt-" + std::to_string(n);
        // rename silently replaces its target, so both names must be free: with ".corrupt-1" or
        // its journal present, N becomes 2.
        if (!pathExists(aside) && !pathExists(aside + "-wal")) break;
    }
    // On failure the file stays at m_path, which is how replaceDamaged notices.
    if (::rename(m_path.c_str(), aside.c_str()) != 0) {
        BW_LOG_ERROR("KeyValueStore: %s is damaged and cannot be moved aside: %s", m_path.c_str(),
                     std::strerror(errno));
        return;
    }
    // The journal belongs to the old file: keep it beside it so it is never replayed into the new one.
    if (pathExists(m_path + "-wal")) ::rename((m_path + "-wal").c_str(), (aside + "-wal").c_str());
    ::unlink((m_path + "-shm").c_str());
    BW_LOG_ERROR("KeyValueStore: %s was damaged; moved it to %s and started a new store", m_path.c_str(),
                 aside.c_str());
}

int KeyValueStore::exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // A lock is an ordinary, passing condition and is left to the caller without a log line.
    if (rc != SQLITE_OK && !isLocked(rc)) {
        BW_LOG_WARN("KeyValueStore: \"%s\" failed on %s: %s", sql, m_path.c_str(),
                    error ? error : describe(db, rc).c_str());
    }
    sqlite3_free(error);
    return rc;
}

// Call it right after the failure, before another call on db changes the system error. An I/O
// error with ENOSPC gives "the disk is full (disk I/O error)"; a null db leaves only the text for
// rc.
std::string KeyValueStore::describe(sqlite3* db, int rc) const {
    if ((rc & 0xff) == SQLITE_FULL) return "the disk is full";
    std::string text = sqlite3_errstr(rc);
    const int sys = db ? sqlite3_system_errno(db) : 0;
    if (sys == ENOSPC) return "the disk is full (" + text + ")";
    // "disk I/O error" alone tells the player nothing; say which step failed.
    switch (rc) {
    case SQLITE_IOERR_WRITE: text += ", writing failed: the disk may be full or failing"; break;
    case SQLITE_IOERR_FSYNC: text += ", syncing to the disk failed"; break;
    case SQLITE_IOERR_READ: text += ", reading failed"; break;
    case SQLITE_IOERR_TRUNCATE: text += ", resizing the file failed: the disk may be full"; break;
    default: break;
    }
    if (sys != 0) text += std::string(" (") + std::strerror(sys) + ")";
    return text;
}

// Looks in m_held first so the caller reads back its own unsaved changes. value may be null when
// only presence matters, and is written only when the result is Found.
KeyValueStore::Lookup KeyValueStore::lookup(const std::string& key, std::string* value) {
    {
        std::lock_guard held(m_heldMutex);
        if (auto it = m_held.find(key); it != m_held.end()) {
            // A held removal must hide the row that is still in the file.
            if (!it->second) return Lookup::Missing;
            if (value) *value = *it->second;
            return Lookup::Found;
        }
    }
    // A connection without m_get is a file opened for reading that has no kv table, so each key is
    // simply missing. No connection at all is a failure.
    if (!m_db || !m_get) return m_db ? Lookup::Missing : Lookup::Failed;
    sqlite3_bind_text(m_get, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(m_get);
    Lookup result = Lookup::Missing;
    if (rc == SQLITE_ROW) {
        if (value) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_get, 0));
            value->assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(m_get, 0)));
        }
        result = Lookup::Found;
    } else if (rc != SQLITE_DONE) {
        BW_LOG_WARN("KeyValueStore: cannot read a value from %s: %s", m_path.c_str(), describe(m_db, rc).c_str());
        result = Lookup::Failed;
    }
    // The reset ends the read transaction, which would otherwise pin an old snapshot and hold back
    // checkpoints. The column text dies with it, so it was copied above.
    sqlite3_reset(m_get);
    sqlite3_clear_bindings(m_get);
    // Damage can surface long after the check at open. The second lookup then reads the new store
    // or, if none could be made, the values carried in m_held.
    if (result == Lookup::Failed && isCorruption(rc) && m_access == Access::Writable) {
        replaceDamaged(describe(m_db, rc));
        return lookup(key, value);
    }
    return result;
}

// A failed read gives the fallback just as a missing key does.
std::string KeyValueStore::get(const std::string& key, const std::string& fallback) {
    std::string value;
    return lookup(key, &value) == Lookup::Found ? value : fallback;
}

bool KeyValueStore::has(const std::string& key) { return lookup(key, nullptr) == Lookup::Found; }

int KeyValueStore::commit(sqlite3* db, const Batch& batch, std::string* why) {
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db,
                                "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                                "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                                -1, &put, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "DELETE FROM kv WHERE key = ?1", -1, &del, nullptr);
    for (auto it = batch.begin(); rc == SQLITE_OK && it != batch.end(); ++it) {
        const auto& [key, value] = *it;
        sqlite3_stmt* stmt = value ? put : del;
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (value) sqlite3_bind_text(stmt, 2, value->data(), static_cast<int>(value->size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    sqlite3_finalize(put);
    sqlite3_finalize(del);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) BrowserStorage::changed();
    if (rc != SQLITE_OK && why) *why = describe(db, rc);  // before the rollback resets the reason
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

// A newer change replaces the held one for the same key. The caller must not hold m_heldMutex,
// which is not recursive.
void KeyValueStore::holdBack(const Batch& batch) {
    std::lock_guard held(m_heldMutex);
    for (const auto& [key, value] : batch) m_held[key] = value;
    m_wake.notify_all();
}

// Tries to commit on the caller's thread and falls back to m_held whenever it cannot, so no change
// is dropped on a failure.
bool KeyValueStore::change(const Batch& batch) {
    if (m_access != Access::Writable) {
        holdBack(batch);
        if (!m_lockReported) {
            m_lockReported = true;
            BW_LOG_WARN("KeyValueStore: %s is not writable (%s); changes are kept for this run only", m_path.c_str(),
                        m_problem.c_str());
        }
        return false;
    }
    std::unique_lock writing(m_writeMutex, std::try_to_lock);
    if (!writing.owns_lock()) {
        holdBack(batch);  // the worker is committing; it takes this along next
        return false;
    }
    // Older held values go along under the new ones. With a=1 held and a=2 committed alone, reads
    // would still find a=1 and the worker would later write it over a=2.
    Batch all;
    {
        std::lock_guard held(m_heldMutex);
        all = m_held;
    }
    for (const auto& [key, value] : batch) all[key] = value;
    std::string why;
    const int rc = commit(m_db, all, &why);
    if (rc == SQLITE_OK) {
        std::lock_guard held(m_heldMutex);
        for (const auto& [key, value] : all) {
            auto it = m_held.find(key);
            if (it != m_held.end() && it->second == value) m_held.erase(it);
        }
        m_checkpointDue = true;
        // Ends the quiet period, so the next failure is logged again.
        m_lockReported = false;
        m_wake.notify_all();
        return true;
    }
    if (isCorruption(rc)) {
        // Released first because replaceDamaged joins the worker, which may be waiting for this
        // very mutex.
        writing.unlock();
        BW_LOG_WARN("KeyValueStore: cannot save %zu value(s) to %s: %s", batch.size(), m_path.c_str(), why.c_str());
        holdBack(batch);
        replaceDamaged(why);
        // The batch now sits in m_held, so success means the new worker has drained it within the
        // timeout.
        return m_access == Access::Writable && flush(kCloseBusyTimeoutMs);
    }
    holdBack(batch);
    if (!m_lockReported) {
        m_lockReported = true;
        // A lock passes by itself, so it leaves m_problem alone; other failures are recorded
        // there.
        if (isLocked(rc)) {
            BW_LOG_WARN("KeyValueStore: another program holds %s locked; %zu value(s) kept in memory and saved as "
                        "soon as it lets go",
                        m_path.c_str(), batch.size());
        } else {
            m_problem = why;
            BW_LOG_ERROR("KeyValueStore: cannot save %zu value(s) to %s: %s; kept in memory and retried",
                         batch.size(), m_path.c_str(), m_problem.c_str());
        }
    }
    return false;
}

bool KeyValueStore::set(const std::string& key, const std::string& value) { return setMany({{key, value}}); }

// If a key appears twice, the later pair wins: {a,1}, {a,2} stores a=2. An empty list changes
// nothing and only reports whether the store is writable.
bool KeyValueStore::setMany(const Pairs& pairs) {
    if (pairs.empty()) return m_access == Access::Writable;
    Batch batch;
    for (const auto& [key, value] : pairs) batch[key] = value;
    return change(batch);
}

bool KeyValueStore::remove(const std::string& key) { return change({{key, std::nullopt}}); }

// Counts keys, removals included; two held writes to one key count once.
size_t KeyValueStore::pendingCount() const {
    std::lock_guard held(m_heldMutex);
    return m_held.size();
}

bool KeyValueStore::flush(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock held(m_heldMutex);
    // Without a running worker nothing would drain m_held, so waiting would be pointless.
    if (m_access != Access::Writable || !m_worker.joinable()) return m_held.empty();
    m_wake.notify_all();
    // Wake-ups also come from holdBack or for no reason, hence the loop; the fixed deadline keeps
    // them from stretching the wait.
    while (!m_held.empty()) {
        if (m_wake.wait_until(held, deadline) == std::cv_status::timeout) break;
    }
    return m_held.empty();
}

void KeyValueStore::startWorker() {
    if (!BrowserStorage::hasThreads || m_worker.joinable() || m_path == ":memory:" || m_options.inspectOnly) return;
    sqlite3_busy_timeout(m_db, kCallerBusyTimeoutMs);
    m_stop = false;
    m_worker = std::thread([this] { workerLoop(); });
}

void KeyValueStore::stopWorker() {
    if (!m_worker.joinable()) return;
    {
        // Set under the mutex so the worker cannot test the flag and then go to sleep past the
        // notification.
        std::lock_guard held(m_heldMutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_worker.join();
}

// The worker owns a second connection: it retries held-back writes, waiting on a lock as long as
// it must, and runs the checkpoints that sync the journal and fold it into the file.
void KeyValueStore::workerLoop() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        BW_LOG_WARN("KeyValueStore: no background connection to %s; held-back values are saved at exit",
                    m_path.c_str());
        sqlite3_close_v2(db);
        return;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kWorkerBusyTimeoutMs);
    exec(db, m_options.durable ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=OFF");
    exec(db, "PRAGMA wal_autocheckpoint=0");
    auto retryAt = std::chrono::steady_clock::now();
    std::unique_lock held(m_heldMutex);
    while (!m_stop) {
        const auto now = std::chrono::steady_clock::now();
        const bool retry = !m_held.empty() && now >= retryAt;
        if (!retry && !m_checkpointDue) {
            m_wake.wait_for(held, m_held.empty() ? std::chrono::milliseconds(1000) : kRetryPause);
            continue;
        }
        if (retry) {
            const Batch snapshot = m_held;
            held.unlock();
            int rc = SQLITE_OK;
            {
                std::lock_guard writing(m_writeMutex);
                rc = commit(db, snapshot);
            }
            held.lock();
            if (rc == SQLITE_OK) {
                for (const auto& [key, value] : snapshot) {
                    auto it = m_held.find(key);
                    if (it != m_held.end() && it->second == value) m_held.erase(it);
                }
                m_checkpointDue = true;
                m_wake.notify_all();
            } else {
                retryAt = std::chrono::steady_clock::now() + kRetryPause;
            }
            continue;
        }
        m_checkpointDue = false;
        held.unlock();
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        held.lock();
        m_wake.wait_for(held, kCheckpointPause, [this] { return m_stop; });
    }
    held.unlock();
    sqlite3_close_v2(db);
}

} // namespace bw
