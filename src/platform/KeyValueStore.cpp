#include "platform/KeyValueStore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Log.h"

namespace bw {
namespace {

constexpr int kBusyTimeoutMs = 5000;

bool pathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool isCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

} // namespace

KeyValueStore::KeyValueStore(std::string path) : m_path(std::move(path)) { open(); }

KeyValueStore::~KeyValueStore() { close(); }

bool KeyValueStore::open() {
    const OpenResult first = openOnce();
    if (first == OpenResult::Open) return true;
    // Only a damaged file is moved aside: one that is merely locked or on a full disk is kept.
    if (first != OpenResult::Damaged || !pathExists(m_path)) {
        BW_LOG_ERROR("KeyValueStore: cannot use %s; nothing will be saved", m_path.c_str());
        return false;
    }
    moveAside();
    if (openOnce() == OpenResult::Open) return true;
    BW_LOG_ERROR("KeyValueStore: cannot start a new store at %s; nothing will be saved", m_path.c_str());
    return false;
}

KeyValueStore::OpenResult KeyValueStore::openOnce() {
    close();
    auto fail = [this](int rc) {
        close();
        const bool unreadable = (rc & 0xff) == SQLITE_CANTOPEN && pathExists(m_path);
        return isCorruption(rc) || unreadable ? OpenResult::Damaged : OpenResult::Failed;
    };
    int rc = sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        BW_LOG_WARN("KeyValueStore: cannot open %s: %s", m_path.c_str(), m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc));
        return fail(rc);
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
                            "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"}) {
        if ((rc = exec(sql)) != SQLITE_OK) return fail(rc);
    }
    // A damaged page elsewhere in the file would only show up on some later read.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(m_db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    bool healthy = false;
    if (rc == SQLITE_ROW) {
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        healthy = verdict && std::strcmp(verdict, "ok") == 0;
        if (!healthy) rc = SQLITE_CORRUPT;
    }
    sqlite3_finalize(check);
    if (!healthy) {
        BW_LOG_WARN("KeyValueStore: integrity check of %s failed: %s", m_path.c_str(), sqlite3_errstr(rc));
        return fail(rc);
    }
    if (!prepareAll()) return fail(sqlite3_errcode(m_db));
    return OpenResult::Open;
}

bool KeyValueStore::prepareAll() {
    const char* getSql = "SELECT value FROM kv WHERE key = ?1";
    const char* putSql = "INSERT INTO kv (key, value) VALUES (?1, ?2) "
                         "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
    const char* delSql = "DELETE FROM kv WHERE key = ?1";
    if (sqlite3_prepare_v2(m_db, getSql, -1, &m_get, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(m_db, putSql, -1, &m_put, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(m_db, delSql, -1, &m_del, nullptr) != SQLITE_OK) {
        BW_LOG_WARN("KeyValueStore: cannot prepare statements on %s: %s", m_path.c_str(), sqlite3_errmsg(m_db));
        return false;
    }
    return true;
}

void KeyValueStore::close() {
    for (sqlite3_stmt** stmt : {&m_get, &m_put, &m_del}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void KeyValueStore::moveAside() {
    close();
    std::string aside;
    for (int n = 1;; ++n) {
        aside = m_path + ".corrupt-" + std::to_string(n);
        if (!pathExists(aside) && !pathExists(aside + "-wal")) break;
    }
    if (::rename(m_path.c_str(), aside.c_str()) != 0) {
        BW_LOG_ERROR("KeyValueStore: %s is unreadable and cannot be moved aside: %s", m_path.c_str(),
                     std::strerror(errno));
        return;
    }
    // The journal belongs to the old file: keep it beside it so it is never replayed into the new one.
    if (pathExists(m_path + "-wal")) ::rename((m_path + "-wal").c_str(), (aside + "-wal").c_str());
    ::unlink((m_path + "-shm").c_str());
    BW_LOG_ERROR("KeyValueStore: %s was unreadable; moved it to %s and started a new store", m_path.c_str(),
                 aside.c_str());
}

int KeyValueStore::exec(const char* sql) {
    char* error = nullptr;
    int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        BW_LOG_WARN("KeyValueStore: \"%s\" failed on %s: %s", sql, m_path.c_str(), error ? error : sqlite3_errstr(rc));
    }
    sqlite3_free(error);
    return rc;
}

bool KeyValueStore::recoverIfCorrupt(int rc) {
    if (!isCorruption(rc)) return false;
    moveAside();
    return openOnce() == OpenResult::Open;
}

KeyValueStore::Lookup KeyValueStore::lookup(const std::string& key, std::string* value) {
    if (!m_db) return Lookup::Failed;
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
        BW_LOG_WARN("KeyValueStore: cannot read a value from %s: %s", m_path.c_str(), sqlite3_errmsg(m_db));
        result = Lookup::Failed;
    }
    sqlite3_reset(m_get);
    sqlite3_clear_bindings(m_get);
    if (result == Lookup::Failed) recoverIfCorrupt(rc);
    return result;
}

std::string KeyValueStore::get(const std::string& key, const std::string& fallback) {
    std::string value;
    return lookup(key, &value) == Lookup::Found ? value : fallback;
}

bool KeyValueStore::has(const std::string& key) { return lookup(key, nullptr) == Lookup::Found; }

bool KeyValueStore::writePairs(const Pairs& pairs, bool mayRetry) {
    int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (size_t i = 0; rc == SQLITE_OK && i < pairs.size(); ++i) {
        const auto& [key, value] = pairs[i];
        sqlite3_bind_text(m_put, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(m_put, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(m_put);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(m_put);
        sqlite3_clear_bindings(m_put);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        BW_LOG_WARN("KeyValueStore: cannot save %zu value(s) to %s: %s", pairs.size(), m_path.c_str(),
                    sqlite3_errmsg(m_db));
        if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        if (mayRetry && recoverIfCorrupt(rc)) return writePairs(pairs, false);
        return false;
    }
    return true;
}

bool KeyValueStore::set(const std::string& key, const std::string& value) { return setMany({{key, value}}); }

bool KeyValueStore::setMany(const Pairs& pairs) {
    if (!m_db) {
        BW_LOG_WARN("KeyValueStore: %s is not open; %zu value(s) not saved", m_path.c_str(), pairs.size());
        return false;
    }
    return pairs.empty() || writePairs(pairs, true);
}

bool KeyValueStore::removeOnce(const std::string& key) {
    sqlite3_bind_text(m_del, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(m_del);
    sqlite3_reset(m_del);
    sqlite3_clear_bindings(m_del);
    if (rc != SQLITE_DONE) {
        BW_LOG_WARN("KeyValueStore: cannot remove a value from %s: %s", m_path.c_str(), sqlite3_errmsg(m_db));
        if (recoverIfCorrupt(rc)) return true;  // the fresh store holds nothing under any key
        return false;
    }
    return true;
}

bool KeyValueStore::remove(const std::string& key) {
    if (!m_db) return false;
    return removeOnce(key);
}

} // namespace bw
