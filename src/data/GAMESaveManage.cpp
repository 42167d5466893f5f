/*
 * Keeps the player's saved values in a key-value store, one text per slot, with a digest beside
 * those saved as verified. A slot id becomes a store key by its position in the key table. Saves
 * go through write, which stores them at once or holds them while a transaction is open, and read
 * looks at the held values first. A load passes through inspect, which recomputes the digest, and
 * a value that fails is replaced by the caller's fallback. For a damaged store, salvage picks the
 * pairs worth keeping, using the same digests for verified slots.
 */
#include "data/GAMESaveManage.h"

#include <algorithm>
#include <cstdio>
#include <openssl/evp.h>
#include <unordered_map>
#include <unordered_set>

#include "data/GAMESaveSlot.h"

#include "data/SaveDigestConfig.h"
#include "platform/Files.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Plist.h"

namespace {

constexpr std::string_view kDigestSuffix = "_verify";

} // namespace

GAMESaveManage* GAMESaveManage::_GAMESaveManageInstance = nullptr;
// Read when the instance is built, so setDurable has to be called before the first createInstance
// or getInstance.
bool GAMESaveManage::s_durable = true;

void GAMESaveManage::setDurable(bool durable) { s_durable = durable; }

GAMESaveManage* GAMESaveManage::createInstance(bool inspectOnly) {
    if (!_GAMESaveManageInstance) _GAMESaveManageInstance = new GAMESaveManage(inspectOnly);
    return _GAMESaveManageInstance;
}

GAMESaveManage* GAMESaveManage::getInstance() { return createInstance(); }

// Values held by an open transaction live in the object alone and go with it, so commit first.
void GAMESaveManage::deleteInstance() {
    delete _GAMESaveManageInstance;
    _GAMESaveManageInstance = nullptr;
}

GAMESaveManage::GAMESaveManage(bool inspectOnly) {
    bw::Files& files = bw::Files::current();
    if (auto text = files.readText(kKeyFile)) {
        m_keys = parseKeyTable(*text);
    } else {
        BW_LOG_ERROR("GAMESaveManage: %s not found; no slot can be read or written", kKeyFile);
    }
    if (!m_keys.empty() && m_keys.size() < SAVE_ID_MIN_KEY_COUNT) {
        BW_LOG_WARN("GAMESaveManage: %s names only %zu slots; slots from %zu on read their defaults", kKeyFile,
                    m_keys.size(), m_keys.size());
    }
    std::string path = files.writablePath(kStoreFile);
    if (path.empty()) {
        BW_LOG_ERROR("GAMESaveManage: no writable folder; progress is kept in memory only");
        path = ":memory:";
    }
    bw::KeyValueStore::Options options;
    options.inspectOnly = inspectOnly;
    options.durable = s_durable;
    // salvage turns slot ids into keys through m_keys, so the key table has to be read before the
    // store is opened.
    options.salvage = [this](const bw::KeyValueStore::Pairs& rows) { return salvage(rows); };
    m_store = std::make_unique<bw::KeyValueStore>(path, std::move(options));
    if (!inspectOnly) reportMismatches();
}

GAMESaveManage::~GAMESaveManage() = default;

std::string GAMESaveManage::storePath() const { return m_store->path(); }
bool GAMESaveManage::storeReadable() const { return m_store->isOpen(); }
bool GAMESaveManage::storeWritable() const { return m_store->access() == bw::KeyValueStore::Access::Writable; }
std::string GAMESaveManage::storeProblem() const { return m_store->problem(); }
// Values held by an open transaction are not in the store yet, so flush does not cover them.
bool GAMESaveManage::flush(int timeoutMs) { return m_store->flush(timeoutMs); }

// Chooses which rows of a damaged store to keep. Rows are grouped by key, as one key may turn up
// with several values; each used slot then gets at most one value, and a verified slot only one
// whose recomputed digest is among the surviving digests. If "5" and "7" survive with the digest
// of "7" alone, "7" is kept.
bw::KeyValueStore::Pairs GAMESaveManage::salvage(const bw::KeyValueStore::Pairs& rows) const {
    std::unordered_map<std::string, std::vector<std::string>> found;
    for (const auto& [key, value] : rows) found[key].push_back(value);
    bw::KeyValueStore::Pairs kept;
    std::unordered_set<std::string> slotKeys;
    size_t lost = 0;
    for (const GAMESaveSlot& slot : GAMESaveSlot::usedSlots()) {
        const std::string key = getKey(slot.id);
        if (key.empty()) continue;
        const std::string digestKey = key + std::string(kDigestSuffix);
        slotKeys.insert(key);
        slotKeys.insert(digestKey);
        const auto values = found.find(key);
        bool carried = false;
        if (values != found.end() && slot.verify) {
            // A torn index can leave a key twice; only a value with its own digest is the player's.
            const auto digests = found.find(digestKey);
            for (const std::string& v : values->second) {
                const std::string expected = getSHA1Code(key + v);
                if (digests == found.end() || v.empty() || expected.empty()) break;
                if (std::find(digests->second.begin(), digests->second.end(), expected) != digests->second.end()) {
                    kept.push_back({key, v});
                    kept.push_back({digestKey, expected});
                    carried = true;
                    break;
                }
            }
        } else if (values != found.end()) {
            // Scores and stars only ever grow: of several surviving texts the best is the latest.
            const std::string* best = &values->second.front();
            // Compared as numbers, since as text "95" would beat "120"; on a tie the earlier one
            // stays.
            for (const std::string& v : values->second)
                if (bw::leadingInt(v) > bw::leadingInt(*best)) best = &v;
            kept.push_back({key, *best});
            carried = true;
        }
        if (!carried && slot.verify) {
            ++lost;
            BW_LOG_ERROR("GAMESaveManage: slot %s (%s) could not be recovered from the damaged store; it reads as "
                         "its default",
                         slot.name.c_str(), key.c_str());
        }
    }
    // Keys of no used slot are carried over with their last value. slotKeys holds digest keys as
    // well, so the digest of a lost value is not brought back by this loop.
    for (const auto& [key, values] : found)
        if (!slotKeys.count(key)) kept.push_back({key, values.back()});
    BW_LOG_ERROR("GAMESaveManage: recovered %zu value(s) from the damaged store; %zu verified slot(s) lost",
                 kept.size(), lost);
    return kept;
}

// Only logs: the stored text and digest stay as they are, and getSaveValue answers the fallback at
// each read.
void GAMESaveManage::reportMismatches() {
    for (const GAMESaveSlot& slot : GAMESaveSlot::usedSlots()) {
        if (!slot.verify || inspect(slot.id, true).state != SlotState::Mismatch) continue;
        BW_LOG_ERROR("GAMESaveManage: slot %s (%s) does not match its digest (edited or damaged); it reads as its "
                     "default",
                     slot.name.c_str(), getKey(slot.id).c_str());
    }
}

// The position in the list is the slot id, so a bad entry is blanked and not removed: "a", "a",
// "b" becomes "a", "", "b", and slot 2 keeps its key.
std::vector<std::string> GAMESaveManage::parseKeyTable(std::string_view bytes) {
    std::vector<std::string> keys;
    auto root = bw::Plist::fromXml(bytes);
    if (!root || root->type() != bw::Variant::Type::List) {
        BW_LOG_ERROR("GAMESaveManage: the save key file is not a property list of strings");
        return keys;
    }
    std::unordered_set<std::string> seen;
    for (const auto& entry : root->asList()) {
        std::string key = entry.type() == bw::Variant::Type::String ? entry.asString() : std::string();
        if (key.empty()) {
            BW_LOG_ERROR("GAMESaveManage: save key %zu is not a non-empty string; that slot is unused", keys.size());
        } else if (!seen.insert(key).second) {
            BW_LOG_ERROR("GAMESaveManage: save key %zu repeats \"%s\"; that slot is unused", keys.size(), key.c_str());
            key.clear();
        }
        keys.push_back(std::move(key));
    }
    // A key equal to another key's digest key would overwrite that digest.
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string& key = keys[i];
        // With keys "x" and "x_verify" the second is blanked, since a verified save under "x"
        // writes its digest to that very name. The length test leaves out a key that is the bare
        // suffix.
        if (key.size() > kDigestSuffix.size() && key.ends_with(kDigestSuffix) &&
            seen.count(key.substr(0, key.size() - kDigestSuffix.size()))) {
            BW_LOG_ERROR("GAMESaveManage: save key %zu \"%s\" is another key's digest key; that slot is unused", i,
                         key.c_str());
            // key refers to this same string, so the log line has to come before the clearing.
            keys[i].clear();
        }
    }
    return keys;
}

std::string GAMESaveManage::getKey(GAME_SAVE_ID id) const {
    // A negative id becomes a huge index through the unsigned cast (-1 gives 4294967295), so one
    // comparison covers both ends.
    const auto index = static_cast<size_t>(static_cast<unsigned>(id));
    return index < m_keys.size() ? m_keys[index] : std::string();
}

std::string GAMESaveManage::getSHA1Code(const std::string& message) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha1(), nullptr) == 1;
    // The order and repetition of these parts fix the digest: changing them makes digests already
    // stored fail to match, and their slots then read as defaults.
    for (std::string_view part : {SaveDigestConfig::constantA, SaveDigestConfig::saltB, std::string_view(message),
                                  std::string_view(message), SaveDigestConfig::constantA}) {
        ok = ok && EVP_DigestUpdate(ctx, part.data(), part.size()) == 1;
    }
    ok = ok && EVP_DigestFinal_ex(ctx, digest, &length) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok || length != 20) {
        BW_LOG_ERROR("GAMESaveManage: SHA-1 is not available");
        return {};
    }
    std::string hex;
    hex.reserve(40);
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned>(digest[i]));
        hex += pair;
    }
    return hex;
}

// A slot needs the same verify on saving and loading: saving new text with verify false leaves the
// old digest in place, and a verified read then answers the fallback. Inside a transaction true
// means held, not stored.
bool GAMESaveManage::setSaveValue(GAME_SAVE_ID id, const bw::Variant& value, bool verify) {
    const std::string key = getKey(id);
    if (key.empty()) {
        BW_LOG_WARN("GAMESaveManage: slot %d has no key; nothing saved", static_cast<int>(id));
        return false;
    }
    if (value.type() == bw::Variant::Type::List || value.type() == bw::Variant::Type::Map) {
        BW_LOG_WARN("GAMESaveManage: slot %d takes a plain value, not a list or map; nothing saved",
                    static_cast<int>(id));
        return false;
    }
    const std::string text = value.asString();
    if (!verify) return write({{key, text}});
    // Value and digest commit together: a crash between two separate writes would leave a value
    // whose digest no longer matches, and the player's progress would read back as the default.
    return write({{key, text}, {key + std::string(kDigestSuffix), getSHA1Code(key + text)}});
}

bool GAMESaveManage::write(std::vector<std::pair<std::string, std::string>> pairs) {
    if (m_transactionDepth == 0) return pairs.size() == 1 ? m_store->set(pairs[0].first, pairs[0].second)
                                                          : m_store->setMany(pairs);
    // A later write to the same key replaces the held one, so only the last value of a transaction
    // reaches the store.
    for (auto& [key, text] : pairs) m_held[key] = std::move(text);
    return true;
}

// Looking at m_held first lets code inside a transaction read back what it has just saved.
std::string GAMESaveManage::read(const std::string& key) {
    if (auto held = m_held.find(key); held != m_held.end()) return held->second;
    return m_store->get(key, "");
}

void GAMESaveManage::beginTransaction() { ++m_transactionDepth; }

// Only the outermost commit writes: after two begins the first commit lowers the depth to 1 and
// returns true, and the second passes all held pairs to one setMany call. Its result is the one
// report of whether they were written, since m_held is emptied beforehand.
bool GAMESaveManage::commitTransaction() {
    if (m_transactionDepth == 0) return true;
    if (--m_transactionDepth > 0 || m_held.empty()) return true;
    bw::KeyValueStore::Pairs pairs(m_held.begin(), m_held.end());
    m_held.clear();
    return m_store->setMany(pairs);
}

GAMESaveManage::SlotReport GAMESaveManage::inspect(GAME_SAVE_ID id, bool verify) {
    SlotReport report;
    const std::string key = getKey(id);
    if (key.empty()) return report;
    report.text = read(key);
    if (report.text.empty()) return report;
    if (!verify) {
        report.state = SlotState::Unverified;
        return report;
    }
    const std::string expected = getSHA1Code(key + report.text);
    const std::string stored = read(key + std::string(kDigestSuffix));
    // If hashing fails expected is "", and a missing digest also reads as ""; the first test keeps
    // those two from counting as a match.
    report.state = !expected.empty() && stored == expected ? SlotState::Verified : SlotState::Mismatch;
    return report;
}

// A saved value comes back as text whatever its type was, so 5 returns as "5" and the caller
// converts it; the fallback is returned as given.
bw::Variant GAMESaveManage::getSaveValue(GAME_SAVE_ID id, const bw::Variant& fallback, bool verify) {
    SlotReport report = inspect(id, verify);
    if (report.state == SlotState::Empty || report.state == SlotState::Mismatch) return fallback;
    return bw::Variant(std::move(report.text));
}

const char* GAMESaveManage::stateName(SlotState state) {
    switch (state) {
    case SlotState::Empty: return "empty";
    case SlotState::Unverified: return "unverified";
    case SlotState::Verified: return "verified";
    case SlotState::Mismatch: return "mismatch";
    }
    return "?";
}
