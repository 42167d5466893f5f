// GAMESaveManage: the save store. Maps a numbered slot to the key named at that position of
// "xml/save.xml", keeps slot values as text in the platform's KeyValueStore, and for verified slots
// keeps a SHA-1 digest beside each value so an edited value reads back as the caller's default.
// Finds save.xml and the writable folder through bw::Files::current(). Caches no values.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/GAME_SAVE_ID.h"
#include "platform/Variant.h"

#include "platform/KeyValueStore.h"

class GAMESaveManage {
public:
    static constexpr const char* kKeyFile = "xml/save.xml";
    static constexpr const char* kStoreFile = "save.sqlite";

    // inspectOnly (for tools that look): the store is opened read-only and never repaired.
    static GAMESaveManage* createInstance(bool inspectOnly = false);
    // Stores made after this wait for the disk (the default) or not (a scratch folder that is
    // thrown away: the simulator's).
    static void setDurable(bool durable);
    static GAMESaveManage* getInstance();  // creates the store on first use
    static void deleteInstance();

    // The key of slot id; empty for a slot the key table cannot name.
    std::string getKey(GAME_SAVE_ID id) const;
    // Stores value's text (with its digest when verify) in one transaction; false when nothing
    // was stored (an unnamed slot, a list or map value, a store that cannot be written).
    bool setSaveValue(GAME_SAVE_ID id, const bw::Variant& value, bool verify);
    // The stored text as a string Variant, or a copy of fallback when it is empty, unnamed, or
    // (with verify) its digest is missing or does not match.
    bw::Variant getSaveValue(GAME_SAVE_ID id, const bw::Variant& fallback, bool verify);
    // 40 lowercase hex digits: SHA-1 over constant A, salt B, message, message, constant A.
    static std::string getSHA1Code(const std::string& message);

    // What a slot holds, for tools: the stored text and how it checks out.
    enum class SlotState { Empty, Unverified, Verified, Mismatch };
    struct SlotReport {
        std::string text;
        SlotState state = SlotState::Empty;
    };
    SlotReport inspect(GAME_SAVE_ID id, bool verify);
    static const char* stateName(SlotState state);

    // Writes between begin and the matching commit are held back and stored in one transaction by
    // the outermost commit, so values that change together (a price and the goods) survive a crash
    // together or not at all. Reads in between see the held values. Use GAMESaveTransaction.
    void beginTransaction();
    bool commitTransaction();  // false when the held writes could not be stored
    bool inTransaction() const { return m_transactionDepth > 0; }

    size_t keyCount() const { return m_keys.size(); }
    std::string storePath() const;
    // Whether the values come from the store file and can be saved to it, and what went wrong if not.
    bool storeReadable() const;
    bool storeWritable() const;
    std::string storeProblem() const;
    // Waits up to timeoutMs for writes held back by another program's lock; true when all are saved.
    bool flush(int timeoutMs);

    // The key table of a save.xml text: a property list whose root is an array of strings. An entry
    // that is not a non-empty string, repeats an earlier key, or would collide with another key's
    // digest key stays empty, so its slot is unnamed. Anything unreadable gives no keys.
    static std::vector<std::string> parseKeyTable(std::string_view bytes);

private:
    explicit GAMESaveManage(bool inspectOnly);
    // What a damaged store still holds that is worth carrying over: every verified slot whose value
    // and digest still match, the best surviving value of each unverified one; logs what is lost.
    bw::KeyValueStore::Pairs salvage(const bw::KeyValueStore::Pairs& rows) const;
    // Logs each verified slot that no longer matches its digest: it reads as its default.
    void reportMismatches();
    ~GAMESaveManage();
    GAMESaveManage(const GAMESaveManage&) = delete;
    GAMESaveManage& operator=(const GAMESaveManage&) = delete;

    static GAMESaveManage* _GAMESaveManageInstance;
    static bool s_durable;

    // The stored text of a key, held writes of an open transaction first.
    std::string read(const std::string& key);
    bool write(std::vector<std::pair<std::string, std::string>> pairs);

    std::vector<std::string> m_keys;
    std::unique_ptr<bw::KeyValueStore> m_store;
    int m_transactionDepth = 0;
    std::map<std::string, std::string> m_held;
};
