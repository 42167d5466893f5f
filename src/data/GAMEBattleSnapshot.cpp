/*
 * Converts battle snapshots and round infos to and from keyed maps. Reading goes in two stages: a
 * Reader first checks the top-level values and lists, and one problem there refuses the whole map;
 * then each turret, enemy or item gets a Reader of its own, so a bad entry is dropped alone.
 * Writing uses the same key names, and positions and nodes travel as text through the
 * pointText/parsePoint and cellText/parseCell pairs. A key renamed on one side must be renamed on
 * the other, or saved files stop loading.
 */
#include "data/GAMEBattleSnapshot.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "data/GAMEDataLevel.h"
#include "data/GAMEDataLimits.h"
#include "map/MapTextParser.h"
#include "platform/Log.h"

namespace {

using bw::Variant;
using bw::VariantList;
using bw::VariantMap;
using Type = Variant::Type;
using Limits = GAMEDataLimits;

// Depths on the battle map stay well below this (the top layer's band ends near 250).
constexpr int kMaxZorder = 1000;

// Reads the keys of one map, remembering the first key that is missing or of the wrong kind.
class Reader {
public:
    explicit Reader(const VariantMap& map) : m_map(map) {}

    // The 0 returned on failure is only a filler, indistinguishable from a stored 0, so a caller
    // has to test ok() before using what it read.
    int integer(const char* key) {
        const Variant* v = find(key);
        if (!v) return 0;
        if (v->type() != Type::Integer) return fail(key, "is not an integer"), 0;
        return v->asInt();
    }
    // Written as a real; an integer reads as well (a hand-edited file). Never NaN or infinite.
    float number(const char* key) {
        const Variant* v = find(key);
        if (!v) return 0;
        if (v->type() != Type::Float && v->type() != Type::Double && v->type() != Type::Integer)
            return fail(key, "is not a number"), 0;
        // Checked as a double before narrowing: a value up to 1e30 still fits a float, so the cast
        // cannot turn a finite number into infinity.
        const double d = v->asDouble();
        if (!std::isfinite(d) || std::fabs(d) > 1e30) return fail(key, "is not a finite number"), 0;
        return static_cast<float>(d);
    }
    std::string text(const char* key) {
        const Variant* v = find(key);
        if (!v) return {};
        if (v->type() != Type::String) return fail(key, "is not a string"), std::string();
        return v->asString();
    }
    // Null only after a failure, so once ok() holds, the lists read so far can be dereferenced.
    const VariantList* list(const char* key) {
        const Variant* v = find(key);
        if (!v) return nullptr;
        if (v->type() != Type::List) return fail(key, "is not a list"), nullptr;
        return &v->asList();
    }
    bw::Vec2 point(const char* key) {
        bw::Vec2 p;
        const std::string t = text(key);
        // Skipped when text() has already failed, since the empty string it gave back says nothing
        // about the point. On a failed parse p keeps its default.
        if (ok() && !GAMEBattleSnapshot::parsePoint(t, p)) fail(key, "is not a point {x,y}");
        return p;
    }
    GAMEBattleSnapshot::Cell cell(const char* key) {
        GAMEBattleSnapshot::Cell c;
        const std::string t = text(key);
        if (ok() && !GAMEBattleSnapshot::parseCell(t, c)) fail(key, "is not a node {x,y,z}");
        return c;
    }
    // Lets a caller probe for an optional key first; reading an absent key directly would mark the
    // whole map as failed.
    bool has(const char* key) const { return m_map.count(key) != 0; }
    // An integer the game could have written: within lo to hi, or the map is refused.
    int integer(const char* key, int lo, int hi) {
        const int v = integer(key);
        // The bounds are inclusive and a value outside them is still returned, with the failure
        // recorded. A turretZorder of 1200, for example, is reported as "turretZorder" is 1200,
        // not 0 to 1000. The ok() test keeps the filler 0 of a failed read from being judged
        // against the range.
        if (ok() && (v < lo || v > hi))
            fail(key, ("is " + std::to_string(v) + ", not " + std::to_string(lo) + " to " + std::to_string(hi)).c_str());
        return v;
    }
    // A number within lo to hi.
    float number(const char* key, float lo, float hi) {
        const float v = number(key);
        // Negating the whole range test, instead of asking for v < lo or v > hi, makes a NaN fail
        // as well.
        if (ok() && !(v >= lo && v <= hi)) {
            char what[96];
            std::snprintf(what, sizeof what, "is %g, not %g to %g", v, lo, hi);
            fail(key, what);
        }
        return v;
    }
    // A check of a value's range, reported like a key of the wrong kind.
    void require(bool condition, const char* key, const char* what) {
        if (!condition) fail(key, what);
    }
    bool ok() const { return m_problem.empty(); }
    const std::string& problem() const { return m_problem; }

private:
    const Variant* find(const char* key) {
        // After the first failure each further lookup gives null and each read its filler. A
        // reading function can therefore run straight through its keys and leave a single ok()
        // test to the end.
        if (!ok()) return nullptr;
        auto it = m_map.find(key);
        if (it == m_map.end()) {
            fail(key, "is missing");
            return nullptr;
        }
        return &it->second;
    }
    void fail(const char* key, const char* what) {
        // Only the first problem is kept. Later ones may merely follow from it, such as a range
        // check on a filler value.
        if (ok()) m_problem = std::string("\"") + key + "\" " + what;
    }

    // A reference, not a copy: the map must outlive the Reader.
    const VariantMap& m_map;
    std::string m_problem;
};

// Ids of a list of integers; other elements are left out with a log line.
std::vector<int> idList(const VariantList& list, const char* key) {
    // The order and repeated ids are kept. The result may be shorter than the list, so a position
    // in it need not match the position in the file.
    std::vector<int> ids;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].type() == Type::Integer) ids.push_back(list[i].asInt());
        else BW_LOG_WARN("battle snapshot: %s element %zu is not an id; skipped", key, i);
    }
    return ids;
}

// Entries of a list of maps, each read by `one`; entries it refuses are left out with a log line.
template <class T, class F>
std::vector<T> entries(const VariantList& list, const char* key, F one) {
    std::vector<T> out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].type() != Type::Map) {
            BW_LOG_WARN("battle snapshot: %s entry %zu is not a dictionary; skipped", key, i);
            continue;
        }
        // A fresh Reader for each entry keeps one entry's failure from spoiling the next: of three
        // entries with a bad second one, the first and third are kept, in that order.
        Reader r(list[i].asMap());
        T value = one(r);
        // Tested only after `one` has returned, because the value it builds may hold fillers. The
        // logged index is the entry's place in the file, not in the result.
        if (!r.ok()) {
            BW_LOG_WARN("battle snapshot: %s entry %zu skipped: %s", key, i, r.problem().c_str());
            continue;
        }
        out.push_back(std::move(value));
    }
    return out;
}

GAMEBattleSnapshot::Turret readTurret(Reader& r) {
    GAMEBattleSnapshot::Turret t;
    t.id = r.integer("turretID");
    t.level = r.integer("turretLevel");
    t.pos = r.point("turretPos");
    t.zorder = r.integer("turretZorder", 0, kMaxZorder);
    // This check fails too when the level was missing and read as 0, but the message stays "is
    // missing", as the first problem wins.
    r.require(t.level >= 1 && t.level <= 3, "turretLevel", "is not 1 to 3");
    return t;
}

GAMEBattleSnapshot::Item readItem(Reader& r) {
    GAMEBattleSnapshot::Item it;
    it.id = r.integer("itemID");
    it.pos = r.point("itemPos");
    it.zorder = r.integer("itemZorder", 0, kMaxZorder);
    return it;
}

GAMEBattleSnapshot::Enemy readEnemy(Reader& r) {
    GAMEBattleSnapshot::Enemy e;
    e.id = r.integer("enemyID");
    // A missing or mistyped list gives null and has already failed the Reader, so the loop is
    // skipped and the enemy is refused in entries().
    if (const VariantList* list = r.list("checkPointList")) {
        for (const Variant& v : *list) {
            GAMEBattleSnapshot::Cell c;
            if (v.type() != Type::String || !GAMEBattleSnapshot::parseCell(v.asString(), c)) {
                // One bad node refuses the whole enemy; dropping just that node would silently
                // change its route. The checks after the loop cannot replace this message.
                r.require(false, "checkPointList", "holds something that is not a node {x,y,z}");
                break;
            }
            e.checkPoints.push_back(c);
        }
        r.require(e.checkPoints.size() <= static_cast<size_t>(Limits::kMaxCheckPoints), "checkPointList",
                  "holds more checkpoints than a level may have");
        r.require(!e.checkPoints.empty(), "checkPointList", "is empty");
    }
    e.oriHealth = r.integer("enemyOriHealth", 1, Limits::kMaxSpawnHealth);
    e.currHealth = r.integer("enemyCurrHealth");
    // The upper bound is the largest base speed times the largest speed coefficient, so a speed
    // above the plain base limit can still be read.
    e.oriSpeed = r.number("enemyOriSpeed", 0, Limits::kMaxEnemySpeed * Limits::kMaxSpeedXishu);
    // Optional: without the key the enemy takes its original speed. When present, the value must
    // be a finite number but has no range of its own.
    e.currSpeed = r.has("enemyCurrSpeed") ? r.number("enemyCurrSpeed") : e.oriSpeed;
    // Random bursts raise the coefficient with the battle's length, past what round files may say.
    e.healthXishu = r.number("enemyHealthXishu", 0, static_cast<float>(Limits::kMaxSpawnHealth));
    e.speedXishu = r.number("enemySpeedXishu", 0, Limits::kMaxSpeedXishu);
    e.pos = r.point("enemyPos");
    e.currNode = r.cell("enemyCurrNode");
    // A dead enemy is never saved; health out of range would pay out or refuse its value.
    r.require(e.oriHealth >= 1, "enemyOriHealth", "is below 1");
    // Relies on oriHealth being read first. With a full health of 200, both 0 and 201 are refused.
    r.require(e.currHealth >= 1 && e.currHealth <= e.oriHealth, "enemyCurrHealth", "is not 1 to the full health");
    // The ranges given to number() include their lower end, so a 0 gets past them; this check and
    // the two after it demand a value above 0.
    r.require(e.oriSpeed > 0, "enemyOriSpeed", "is not positive");
    r.require(e.healthXishu > 0, "enemyHealthXishu", "is not positive");
    r.require(e.speedXishu > 0, "enemySpeedXishu", "is not positive");
    return e;
}

// Maps are filled key by key: gcc 12 warns falsely on long initialiser lists of Variant.
VariantList turretList(const std::vector<GAMEBattleSnapshot::Turret>& turrets) {
    // Shared by toMap() and roundInfoToMap(), so both files hold turrets in the one form that
    // readTurret() reads back.
    VariantList list;
    for (const auto& t : turrets) {
        VariantMap m;
        m["turretID"] = t.id;
        m["turretLevel"] = t.level;
        m["turretPos"] = GAMEBattleSnapshot::pointText(t.pos);
        m["turretZorder"] = t.zorder;
        list.emplace_back(std::move(m));
    }
    return list;
}

// The counterpart of readItem(), likewise used for both snapshots and round infos.
VariantList itemList(const std::vector<GAMEBattleSnapshot::Item>& items) {
    VariantList list;
    for (const auto& it : items) {
        VariantMap m;
        m["itemID"] = it.id;
        m["itemPos"] = GAMEBattleSnapshot::pointText(it.pos);
        m["itemZorder"] = it.zorder;
        list.emplace_back(std::move(m));
    }
    return list;
}

VariantList intList(const std::vector<int>& ids) {
    // Sized up front and then filled by index, so the ids keep their order and an empty vector
    // gives an empty list, which the reader accepts where a missing key would be refused.
    VariantList list(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) list[i] = ids[i];
    return list;
}

} // namespace

std::string GAMEBattleSnapshot::pointText(bw::Vec2 p) {
    char s[96];
    // %f writes six decimals, so (12.5, 3) becomes {12.500000,3.000000} and finer fractions are
    // lost on a round trip.
    std::snprintf(s, sizeof s, "{%f,%f}", p.x, p.y);
    return s;
}

std::string GAMEBattleSnapshot::cellText(Cell c) {
    char s[48];
    // Three ints of at most 11 characters each, with braces, commas and the terminator, come to
    // 38, so the buffer is large enough for all values.
    std::snprintf(s, sizeof s, "{%d,%d,%d}", c.x, c.y, c.z);
    return s;
}

bool GAMEBattleSnapshot::parsePoint(const std::string& text, bw::Vec2& out) {
    bool ok = false;
    const bw::Vec2 p = MapTextParser::pointFromString(text, &ok);
    // `out` is written only on success, so a caller's default survives a bad text.
    if (!ok || !std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    out = p;
    return true;
}

bool GAMEBattleSnapshot::parseCell(const std::string& text, Cell& out) {
    bool ok = false;
    const bw::Vec3 v = MapTextParser::vec3FromString(text, &ok);
    if (!ok) return false;
    // Whole numbers a map could have; the node map itself says whether the node is there.
    for (float f : {v.x, v.y, v.z})
        if (!std::isfinite(f) || f != std::trunc(f) || std::fabs(f) > 1e6f) return false;
    out = {static_cast<int>(v.x), static_cast<int>(v.y), static_cast<int>(v.z)};
    return true;
}

// Writes every key that fromMap() demands, empty lists included, because a missing list would
// refuse the whole snapshot on reading.
VariantMap GAMEBattleSnapshot::toMap() const {
    VariantMap m;
    m["level"] = level;
    m["difficulty"] = difficulty;
    m["round"] = round;
    m["roundDeltaTime"] = roundDeltaTime;
    m["roundLeftEnemy"] = roundLeftEnemy;
    m["deltaTime"] = deltaTime;
    m["battleGoldNum"] = battleGold;
    m["haveKilledNum"] = killed;
    m["leftTimeSeconds"] = timeLeft;
    m["leftCanEscapeNum"] = escapeLeft;
    m["scoresNum"] = scores;
    // Left out when there is no value, which lets fromMap() tell "no charge" from a charge of 0.
    if (superCharge) m["superChargeValue"] = *superCharge;
    m["soldTurretNum"] = soldTurretNum;
    m["useItemTimes"] = useItemTimes;
    m["roundCallNum"] = roundCalls;
    m["roundCallGold"] = callGold;
    m["turretArrays"] = turretList(turrets);
    m["selectTurretIDs"] = intList(selectTurretIDs);
    VariantList enemyList;
    for (const Enemy& e : enemies) {
        VariantList checkPoints;
        for (const Cell& c : e.checkPoints) checkPoints.emplace_back(cellText(c));
        VariantMap one;
        one["enemyID"] = e.id;
        one["checkPointList"] = std::move(checkPoints);
        one["enemyOriHealth"] = e.oriHealth;
        one["enemyCurrHealth"] = e.currHealth;
        one["enemyOriSpeed"] = e.oriSpeed;
        one["enemyCurrSpeed"] = e.currSpeed;
        one["enemyHealthXishu"] = e.healthXishu;
        one["enemySpeedXishu"] = e.speedXishu;
        one["enemyPos"] = pointText(e.pos);
        one["enemyCurrNode"] = cellText(e.currNode);
        enemyList.emplace_back(std::move(one));
    }
    m["enemyArrays"] = std::move(enemyList);
    m["itemArrays"] = itemList(items);
    m["selectIDs"] = intList(selectIDs);
    return m;
}

// Runs in two stages: the counters and the five lists are checked first and can refuse the map,
// then the entries are converted and can only be dropped one by one. An entry dropped in the
// second stage does not touch `why`.
std::optional<GAMEBattleSnapshot> GAMEBattleSnapshot::fromMap(const VariantMap& map, std::string* why) {
    GAMEBattleSnapshot s;
    Reader r(map);
    s.level = r.integer("level");
    s.difficulty = r.integer("difficulty");
    // Every counter within what a battle can reach: the battle adds to them and prints them.
    constexpr int kCounter = Limits::kMaxCounter;
    constexpr float kSeconds = static_cast<float>(Limits::kMaxSeconds);
    // -1 is allowed because it is the value a snapshot starts with before a round is set.
    s.round = r.integer("round", -1, Limits::kMaxRounds);
    // A round clock below 0 only holds the next spawn back.
    s.roundDeltaTime = r.number("roundDeltaTime", -kSeconds, kSeconds);
    s.roundLeftEnemy = r.integer("roundLeftEnemy", 0, Limits::kMaxSpawnsPerRound);
    s.deltaTime = r.number("deltaTime", 0, kSeconds);
    s.battleGold = r.integer("battleGoldNum", 0, kCounter);
    s.killed = r.integer("haveKilledNum", 0, kCounter);
    s.timeLeft = r.integer("leftTimeSeconds", 0, Limits::kMaxSeconds);
    s.escapeLeft = r.integer("leftCanEscapeNum", 0, kCounter);
    s.scores = r.integer("scoresNum", 0, kCounter);
    if (r.has("superChargeValue")) s.superCharge = r.integer("superChargeValue", 0, kCounter);
    s.soldTurretNum = r.integer("soldTurretNum", 0, kCounter);
    s.useItemTimes = r.integer("useItemTimes", 0, kCounter);
    if (r.has("roundCallNum")) s.roundCalls = r.integer("roundCallNum", 0, kCounter);
    if (r.has("roundCallGold")) s.callGold = r.integer("roundCallGold", 0, kCounter);
    const VariantList* turrets = r.list("turretArrays");
    const VariantList* selectTurrets = r.list("selectTurretIDs");
    const VariantList* enemies = r.list("enemyArrays");
    const VariantList* items = r.list("itemArrays");
    const VariantList* selectItems = r.list("selectIDs");
    r.require(s.level >= 0 && s.level < GAMEDataLevel::kLevelCount, "level", "is not a level of the game");
    r.require(s.difficulty >= 0 && s.difficulty <= 2, "difficulty", "is not 0 to 2");
    // More than any battle holds: rebuilding it would stall the game, so the file is refused whole.
    auto capped = [&](const VariantList* list, const char* key, int cap) {
        // A null list is passed over, as the Reader already holds its failure. The size is tested
        // before entries() or idList() does work on the list.
        if (list && list->size() > static_cast<size_t>(cap))
            r.require(false, key, ("holds more than " + std::to_string(cap) + " entries").c_str());
    };
    capped(turrets, "turretArrays", Limits::kMaxSnapshotTurrets);
    capped(selectTurrets, "selectTurretIDs", Limits::kMaxSnapshotIds);
    capped(enemies, "enemyArrays", Limits::kMaxSnapshotEnemies);
    capped(items, "itemArrays", Limits::kMaxSnapshotItems);
    capped(selectItems, "selectIDs", Limits::kMaxSnapshotIds);
    // The gate between the stages: past it all five list pointers are known to be non-null, which
    // the dereferences below depend on.
    if (!r.ok()) {
        BW_LOG_ERROR("battle snapshot refused: %s", r.problem().c_str());
        if (why) *why = r.problem();
        return std::nullopt;
    }
    s.turrets = entries<Turret>(*turrets, "turretArrays", readTurret);
    s.selectTurretIDs = idList(*selectTurrets, "selectTurretIDs");
    s.enemies = entries<Enemy>(*enemies, "enemyArrays", readEnemy);
    s.items = entries<Item>(*items, "itemArrays", readItem);
    s.selectIDs = idList(*selectItems, "selectIDs");
    return s;
}

// Uses the snapshot's key names and list forms for the values the two share, but holds no enemies,
// round clock or selected ids.
VariantMap GAMEBattleSnapshot::roundInfoToMap(const RoundInfo& info) {
    VariantMap m;
    m["battleGoldNum"] = info.battleGold;
    m["leftCanEscapeNum"] = info.escapeLeft;
    m["scoresNum"] = info.scores;
    m["roundCallNum"] = info.roundCalls;
    m["roundCallGold"] = info.callGold;
    if (info.superCharge) m["superChargeValue"] = *info.superCharge;
    m["turretArrays"] = turretList(info.turrets);
    m["itemArrays"] = itemList(info.items);
    return m;
}

// Follows the same two stages as fromMap(): a bad counter or a missing list refuses the round
// info, a bad turret or item is only left out. The call counters and the super charge are optional
// and keep their defaults when absent.
std::optional<GAMEBattleSnapshot::RoundInfo> GAMEBattleSnapshot::roundInfoFromMap(const VariantMap& map) {
    RoundInfo info;
    Reader r(map);
    info.battleGold = r.integer("battleGoldNum", 0, Limits::kMaxCounter);
    info.escapeLeft = r.integer("leftCanEscapeNum", 0, Limits::kMaxCounter);
    info.scores = r.integer("scoresNum", 0, Limits::kMaxCounter);
    if (r.has("roundCallNum")) info.roundCalls = r.integer("roundCallNum", 0, Limits::kMaxCounter);
    if (r.has("roundCallGold")) info.callGold = r.integer("roundCallGold", 0, Limits::kMaxCounter);
    if (r.has("superChargeValue")) info.superCharge = r.integer("superChargeValue", 0, Limits::kMaxCounter);
    const VariantList* turrets = r.list("turretArrays");
    const VariantList* items = r.list("itemArrays");
    // Has to come before the lists are dereferenced below, since a failed read leaves them null.
    if (!r.ok()) {
        BW_LOG_ERROR("round info refused: %s", r.problem().c_str());
        return std::nullopt;
    }
    info.turrets = entries<Turret>(*turrets, "turretArrays", readTurret);
    info.items = entries<Item>(*items, "itemArrays", readItem);
    return info;
}
