// KeyValueStore: a persistent map of text keys to text values in one SQLite file (WAL journal,
// synchronous FULL, every write committed before it returns). A database that cannot be read is
// moved aside as "<file>.corrupt-N" and a fresh one started. Depends on SQLite. Knows nothing of
// digests or slots (see GAMESaveManage); not for per-frame writes (a commit costs an fsync).
#pragma once

#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace bw {

class KeyValueStore {
public:
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    explicit KeyValueStore(std::string path);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // False only when not even a fresh database could be made; every call then falls back.
    bool isOpen() const { return m_db != nullptr; }
    const std::string& path() const { return m_path; }

    std::string get(const std::string& key, const std::string& fallback = {});
    bool has(const std::string& key);
    // Each returns once the change is committed; false (with a log line) when it is not.
    bool set(const std::string& key, const std::string& value);
    // All pairs in one transaction: after a crash either every pair is stored or none is.
    bool setMany(const Pairs& pairs);
    bool remove(const std::string& key);

private:
    enum class Lookup { Found, Missing, Failed };
    enum class OpenResult { Open, Damaged, Failed };

    bool open();
    OpenResult openOnce();
    void close();
    void moveAside();
    bool prepareAll();
    Lookup lookup(const std::string& key, std::string* value);
    bool writePairs(const Pairs& pairs, bool mayRetry);
    bool removeOnce(const std::string& key);
    int exec(const char* sql);  // the SQLite result code
    // After a failed call: a database found corrupt is moved aside and restarted.
    bool recoverIfCorrupt(int rc);

    std::string m_path;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_get = nullptr;
    sqlite3_stmt* m_put = nullptr;
    sqlite3_stmt* m_del = nullptr;
};

} // namespace bw
