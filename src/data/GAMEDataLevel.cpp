/*
 * Turns a level's JSON text into parameters and enemy paths, answers path queries as map nodes,
 * and keeps one battle snapshot both in memory and on disk. Choosing a level zeroes the
 * parameters, then the text passes through applyLevelDocument to readLevelDocument, which fills a
 * separate value that is copied into the members. The path queries share usablePath, so a refused
 * entry answers like an index out of range. The snapshot calls share m_levelData, its flag and
 * m_writer; the direct save and the removal cancel waiting background writes before they touch the
 * file.
 */
#include "data/GAMEDataLevel.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "data/GAMEBattleSnapshot.h"
#include "data/GAMEDataFile.h"
#include "data/GAMEDataItem.h"
#include "data/GAMEDataLimits.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataTurret.h"
#include "data/GAMEJsonReader.h"
#include "data/GAMESaveManage.h"
#include "map/NodeMap.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Plist.h"

namespace {

// Indexed by level index, so the order matters. The extensions vary, which is why the names are
// listed and not built from the number. An entry short would leave a null pointer for
// getLevelMapName to turn into a string.
const char* const kLevelPictures[GAMEDataLevel::kLevelCount] = {
    "maps/map_level1.jpg",  "maps/map_level2.jpg",  "maps/map_level3.jpg",  "maps/map_level4.jpg",
    "maps/map_level5.jpg",  "maps/map_level6.jpg",  "maps/map_level7.jpg",  "maps/map_level8.png",
    "maps/map_level9.jpg",  "maps/map_level10.jpg", "maps/map_level11.jpg", "maps/map_level12.jpg",
    "maps/map_level13.png", "maps/map_level14.png", "maps/map_level15.png", "maps/map_level16.png",
    "maps/map_level17.png", "maps/map_level18.png",
};

const char* const kLeaderboards[GAMEDataLevel::kLevelCount] = {
    "bulwark.level01", "bulwark.level02", "bulwark.level03", "bulwark.level04", "bulwark.level05",
    "bulwark.level06", "bulwark.level07", "bulwark.level08", "bulwark.level09", "bulwark.level10",
    "bulwark.level11", "bulwark.level12", "bulwark.level13", "bulwark.level14", "bulwark.level15",
    "bulwark.level16", "bulwark.level17", "bulwark.level18",
};

// The cast turns a negative index into a huge number, so one comparison checks both ends: 0 to 17
// pass, -1 and 18 fail.
bool isLevelIndex(int level) { return static_cast<unsigned>(level) < static_cast<unsigned>(GAMEDataLevel::kLevelCount); }

// An optional integer member: its value when present and an integer; fallback (with a log line
// when present but of another kind) otherwise.
// A value outside lo to hi counts as absent too: the battle adds to these and loops over rounds.
int optionalInt(const rapidjson::Value& root, const char* key, int fallback, bool* present = nullptr, int lo = 0,
                int hi = GAMEDataLimits::kMaxCounter) {
    // Cleared first, so every early return below reports the key as absent.
    if (present) *present = false;
    const rapidjson::Value* v = GAMEJsonReader::findMember(root, key);
    if (!v) return fallback;
    if (!v->IsInt()) {
        BW_LOG_WARN("level file: \"%s\" is not an integer; ignored", key);
        return fallback;
    }
    // An out-of-range number is dropped, not clamped: a "startgold" of -5 gives the fallback, and
    // so does one above kMaxCounter.
    if (v->GetInt() < lo || v->GetInt() > hi) {
        BW_LOG_WARN("level file: \"%s\" is %d, not %d to %d; ignored", key, v->GetInt(), lo, hi);
        return fallback;
    }
    if (present) *present = true;
    return v->GetInt();
}

} // namespace

GAMEDataLevel::GAMEDataLevel() {
    int unlocked = GAMESaveManage::getInstance()->getSaveValue(SAVE_ID_UNLOCKED_LEVELS, 1, true).asInt();
    // Keep the count a level range can use, whatever the slot holds.
    m_unlockedLevels = std::clamp(unlocked, 1, kLevelCount);
    readSnapshotFile();
}

// Indices start at 0 and folders at 1: index 0 gives "level/level1/level1.json".
std::string GAMEDataLevel::levelFileName(int level) {
    char name[64];
    std::snprintf(name, sizeof name, "level/level%d/level%d.json", level + 1, level + 1);
    return name;
}

// The reset must come before the load, because applyLevelDocument takes the current members as
// defaults; without it a key absent from the new file would keep the previous level's value. The
// difficulty is left as chosen.
void GAMEDataLevel::setCurrLevel(int level) {
    if (!isLevelIndex(level)) return;
    m_mode = -1;
    m_currLevel = level;
    m_startGold = m_escape = m_needKill = m_timeSeconds = m_round = 0;
    m_escapeLeft = 0;
    // The data manager creates the turret and item data after the level data, so either pointer
    // may still be null.
    if (GAMEDataManager::_dataTurret) GAMEDataManager::_dataTurret->setCurrLevelSoldTurretNum(0);
    if (GAMEDataManager::_dataItem) GAMEDataManager::_dataItem->setCurrLevelUseItemTimes(0);
    // The result is not needed here: after a failure the level stays chosen, with no paths and
    // with whatever parameters could be read.
    applyLevelDocument(GAMEDataFile::readText(levelFileName(level)));
}

GAMEDataLevel::LevelDocument GAMEDataLevel::readLevelDocument(std::string_view json) {
    return readLevelDocument(json, LevelDocument{});
}

// The parameter d carries the defaults in and the result out. Only the last step sets ok, so each
// early return hands back a document marked unusable, while parameters read before a "path" error
// stay in it.
GAMEDataLevel::LevelDocument GAMEDataLevel::readLevelDocument(std::string_view json, LevelDocument d) {
    d.ok = false;
    d.paths.clear();
    d.hasEscape = false;
    rapidjson::Document doc;
    if (!GAMEJsonReader::parse(json, doc, "_rootInfo GetParseError %d\n")) return d;
    if (!doc.IsObject()) {
        BW_LOG_ERROR("level file: the root is not an object; the level has no paths");
        return d;
    }
    // Mode takes the whole int range, since -1 is already its reset value.
    d.mode = optionalInt(doc, "mode", d.mode, nullptr, INT_MIN, INT_MAX);
    d.startGold = optionalInt(doc, "startgold", d.startGold);
    // hasEscape separates a file that says 0 from one without a valid "escape"; applyLevelDocument
    // needs the difference.
    d.escape = optionalInt(doc, "escape", d.escape, &d.hasEscape);
    d.needKill = optionalInt(doc, "needKill", d.needKill);
    d.timeSeconds = optionalInt(doc, "timeSeconds", d.timeSeconds, nullptr, 0, GAMEDataLimits::kMaxSeconds);
    d.round = optionalInt(doc, "round", d.round, nullptr, 0, GAMEDataLimits::kMaxRounds);

    const rapidjson::Value* pathValue = GAMEJsonReader::findMember(doc, "path");
    if (!pathValue || !pathValue->IsArray()) {
        BW_LOG_ERROR("level file: \"path\" is missing or not an array; the level has no paths");
        return d;
    }
    const rapidjson::Value& paths = *pathValue;
    // Checked before the resize, so an oversized list costs no memory. 64 paths pass; 65 refuse
    // the whole list, since cutting it would leave round files naming paths that are gone.
    if (paths.Size() > static_cast<rapidjson::SizeType>(GAMEDataLimits::kMaxPaths)) {
        BW_LOG_ERROR("level file: %u paths, more than the %d a level may have; the level has no paths", paths.Size(),
                     GAMEDataLimits::kMaxPaths);
        return d;
    }
    d.paths.resize(paths.Size());
    for (rapidjson::SizeType i = 0; i < paths.Size(); ++i) {
        // A broken entry keeps its index (round files name paths by index) but answers nothing.
        LevelPath& p = d.paths[i];
        GAMEJsonReader in(paths[i]);
        p.src = {in.getInt("srcx"), in.getInt("srcy"), in.getInt("srcz")};
        p.des = {in.getInt("desx"), in.getInt("desy"), in.getInt("desz")};
        if (in.isObject()) {
            const rapidjson::Value* flight = GAMEJsonReader::findMember(paths[i], "isFlightPath");
            // Only a JSON true makes a flight path; a missing key, 1 or "true" gives a ground path
            // without a log line.
            p.isFlight = flight && flight->IsTrue();
            if (const rapidjson::Value* middle = GAMEJsonReader::findMember(paths[i], "middlepoint")) {
                if (!middle->IsArray()) {
                    in.fail("middlepoint", "not an array");
                } else if (middle->Size() > static_cast<rapidjson::SizeType>(GAMEDataLimits::kMaxCheckPoints) - 2) {
                    in.fail("middlepoint", "more checkpoints than a path may have");
                } else {
                    for (const auto& m : middle->GetArray()) {
                        GAMEJsonReader point(m);
                        Cell c{point.getInt("x"), point.getInt("y"), point.getInt("z")};
                        if (!point.ok()) {
                            // One bad checkpoint refuses the whole path, because skipping it would
                            // change the route. The break leaves only the checkpoint loop; the
                            // next path is still read.
                            in.fail("middlepoint", point.failure().c_str());
                            break;
                        }
                        p.middle.push_back(c);
                    }
                }
            }
        }
        p.usable = in.ok();
        if (!p.usable) {
            BW_LOG_ERROR("level file: path %u refused: %s", i, in.failure().c_str());
            // Checkpoints before the bad one were already stored. src and des are not cleared, so
            // readers must ask usable first.
            p.middle.clear();
        }
    }
    // Refused entries or an empty array do not make the document unusable.
    d.ok = true;
    return d;
}

// Parameters are copied even when the result is false: a text that does not parse returns the
// defaults unchanged, while one with a bad "path" still delivers its numbers.
bool GAMEDataLevel::applyLevelDocument(std::string_view json) {
    // Whatever happens below, the paths of the previous level must not answer for this one.
    m_paths.clear();
    m_pathCount = 0;
    LevelDocument defaults;
    defaults.mode = m_mode;
    defaults.startGold = m_startGold;
    defaults.escape = m_escape;
    defaults.needKill = m_needKill;
    defaults.timeSeconds = m_timeSeconds;
    defaults.round = m_round;
    LevelDocument d = readLevelDocument(json, defaults);
    m_mode = d.mode;
    m_startGold = d.startGold;
    m_escape = d.escape;
    // The remaining escapes restart only when the file gives a valid "escape"; otherwise the
    // current count stands.
    if (d.hasEscape) m_escapeLeft = m_escape;
    m_needKill = d.needKill;
    m_timeSeconds = d.timeSeconds;
    m_round = d.round;
    if (!d.ok) return false;
    m_paths = std::move(d.paths);
    // Counts refused entries too: three entries with one refused give 3, so an index below this
    // count can still answer null.
    m_pathCount = static_cast<int>(m_paths.size());
    return true;
}

// Opens one more level without looking at which one was won, so the caller must decide when a win
// counts. At 18 nothing changes and nothing is saved.
void GAMEDataLevel::levelUnlock() {
    if (m_unlockedLevels >= kLevelCount) return;
    ++m_unlockedLevels;
    GAMESaveManage::getInstance()->setSaveValue(SAVE_ID_UNLOCKED_LEVELS, m_unlockedLevels, true);
}

// The pointer leads into m_paths and is good only until the next applyLevelDocument. A negative
// index converted to unsigned becomes huge and fails the range check.
const GAMEDataLevel::LevelPath* GAMEDataLevel::usablePath(unsigned i) const {
    if (i >= m_paths.size() || !m_paths[i].usable) return nullptr;
    return &m_paths[i];
}

pathNode* GAMEDataLevel::getSrcNode(unsigned i) const {
    const LevelPath* p = usablePath(i);
    NodeMap* map = NodeMap::sharedMap();
    return p && map ? map->getNode(p->src.x, p->src.y, p->src.z) : nullptr;
}

pathNode* GAMEDataLevel::getDesNode(unsigned i) const {
    const LevelPath* p = usablePath(i);
    NodeMap* map = NodeMap::sharedMap();
    return p && map ? map->getNode(p->des.x, p->des.y, p->des.z) : nullptr;
}

bool GAMEDataLevel::isFlightPath(unsigned i) const {
    const LevelPath* p = usablePath(i);
    return p && p->isFlight;
}

// An unusable path gives an empty list, but a missing map gives a full-length list of nulls, so
// callers must check the elements as well. Two middle points give four entries.
std::vector<pathNode*> GAMEDataLevel::getPathCheckPointList(unsigned i) const {
    std::vector<pathNode*> list;
    const LevelPath* p = usablePath(i);
    if (!p) return list;
    NodeMap* map = NodeMap::sharedMap();
    auto node = [map](const Cell& c) { return map ? map->getNode(c.x, c.y, c.z) : nullptr; };
    list.reserve(p->middle.size() + 2);
    list.push_back(node(p->src));
    for (const Cell& c : p->middle) list.push_back(node(c));
    list.push_back(node(p->des));
    return list;
}

// An index out of range falls back to the first level's picture, while getLevelLeaderboardId
// answers an empty string.
std::string GAMEDataLevel::getLevelMapName(int level) {
    return kLevelPictures[isLevelIndex(level) ? level : 0];
}

std::string GAMEDataLevel::getLevelLeaderboardId(int level) {
    return isLevelIndex(level) ? kLeaderboards[level] : "";
}

// For example "a,,b," gives "a", "" and "b", a lone "," gives one empty piece, and an empty string
// gives none.
std::vector<std::string> GAMEDataLevel::parseStringToStringVector(const std::string& s) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t comma; (comma = s.find(',', start)) != std::string::npos; start = comma + 1) {
        pieces.push_back(s.substr(start, comma - start));
    }
    if (start < s.size()) pieces.push_back(s.substr(start));
    return pieces;
}

std::vector<float> GAMEDataLevel::parseStringToFloatVector(const std::string& s) {
    std::vector<float> values;
    for (const std::string& piece : parseStringToStringVector(s)) {
        // Text that does not start with a number reads as 0, so values stay aligned with their
        // pieces: "1.5,x,2" gives 1.5, 0 and 2. A number such as 1e40 becomes infinity.
        double d = std::strtod(piece.c_str(), nullptr);
        // Narrow the way IEEE rounding would, without an out-of-range conversion.
        if (d > FLT_MAX) values.push_back(std::numeric_limits<float>::infinity());
        else if (d < -FLT_MAX) values.push_back(-std::numeric_limits<float>::infinity());
        else values.push_back(static_cast<float>(d));
    }
    return values;
}

void GAMEDataLevel::readSnapshotFile() {
    bw::Files& files = bw::Files::current();
    const std::string path = files.writablePath(kSnapshotFile);
    if (path.empty()) return;
    // Runs before the existence check, because a first save cut short leaves a temporary file and
    // no snapshot.
    removeStaleTemporaries(path);
    if (!files.exists(path)) return;
    auto value = bw::Plist::readFile(files, path);
    // This reason stands when the check below stops before fromMap, which receives the string to
    // explain its own refusal.
    std::string why = "not a property list holding a dictionary";
    // fromMap serves only as a test here; the raw map is what is kept for getLevelData.
    if (value && value->type() == bw::Variant::Type::Map && GAMEBattleSnapshot::fromMap(value->asMap(), &why)) {
        m_levelData = value->asMap();
        m_hasLevelDataFile = true;
        return;
    }
    // Offering to continue a battle that cannot be rebuilt would start it from nothing; the file
    // is kept beside the save for whoever looks into it, and no longer offered.
    const std::string aside = path + kBrokenSuffix;
    std::error_code error;
    // Replaces an earlier file of that name, so only the latest broken snapshot is kept. If the
    // move fails, the file stays and is tried again at the next start.
    std::filesystem::rename(path, aside, error);
    if (error) {
        BW_LOG_ERROR("%s is not a readable battle snapshot (%s); no battle to continue (cannot move it aside: %s)",
                     kSnapshotFile, why.c_str(), error.message().c_str());
        return;
    }
    BW_LOG_ERROR("%s is not a readable battle snapshot (%s); no battle to continue, kept as %s%s", kSnapshotFile,
                 why.c_str(), kSnapshotFile, kBrokenSuffix);
}

void GAMEDataLevel::removeStaleTemporaries(const std::string& snapshotPath) {
    // A game killed while writing leaves its temporary file beside the snapshot; nothing else
    // writes there, so at start-up every such file is left over.
    const std::filesystem::path target(snapshotPath);
    // For "saveData.plist" this is ".saveData.plist.tmp-"; it has to match the names the snapshot
    // writing gives its temporary files, or they would pile up.
    const std::string prefix = "." + target.filename().string() + ".tmp-";
    std::error_code error;
    // Matches are collected first and removed after the loop, since deleting entries during a
    // directory walk may disturb it.
    std::vector<std::filesystem::path> stale;
    for (std::filesystem::directory_iterator it(target.parent_path(), error), end; !error && it != end; it.increment(error))
        if (it->path().filename().string().rfind(prefix, 0) == 0) stale.push_back(it->path());
    for (const auto& p : stale) std::filesystem::remove(p, error);
    if (!stale.empty()) BW_LOG_INFO("removed %zu unfinished snapshot writes", stale.size());
}

bool GAMEDataLevel::saveCurrLevelDataToFile(const bw::VariantMap& snapshot) {
    // Memory and flag are set before the write, so the battle can still be continued in this run
    // if the disk fails.
    m_hasLevelDataFile = true;
    m_levelData = snapshot;
    m_writer.cancel();  // an older snapshot still waiting must not land after this one
    if (!bw::Plist::writeFile(bw::Files::current(), kSnapshotFile, bw::Variant(snapshot))) {
        BW_LOG_ERROR("could not write %s; the battle can be continued only until the game ends", kSnapshotFile);
        return false;
    }
    return true;
}

void GAMEDataLevel::saveCurrLevelDataInBackground(const bw::VariantMap& snapshot) {
    m_hasLevelDataFile = true;
    m_levelData = snapshot;
    // The path is resolved before the writer gets it, so a missing writable folder is logged at
    // once. A later write failure shows in finishSnapshotWrites.
    const std::string path = bw::Files::current().writablePath(kSnapshotFile);
    if (path.empty()) {
        BW_LOG_ERROR("could not write %s; the battle can be continued only until the game ends", kSnapshotFile);
        return;
    }
    m_writer.write(path, snapshot);
}

bool GAMEDataLevel::removeLevelDataFile() {
    m_writer.cancel();  // a write in hand would bring the file back after the removal
    bw::Files& files = bw::Files::current();
    if (!files.remove(kSnapshotFile)) {
        // A file that was never written (a failed save) is as gone as a deleted one.
        const std::string path = files.writablePath(kSnapshotFile);
        std::error_code error;
        // The order matters: exists fills error, which is read after it. If the file is still
        // there or its state is unknown, the flag stays set.
        if (path.empty() || std::filesystem::exists(path, error) || error) return false;
    }
    // Only the flag is cleared; m_levelData keeps the old map, so ask hasLevelDataFile before
    // using getLevelData.
    m_hasLevelDataFile = false;
    return true;
}
