/*
 * Brings enemies into the battle and decides when the next round begins. In modes 0 and 3 a round
 * file becomes the list m_enemyConfigs, which normalModeUpdate empties as m_roundTime passes each
 * entry's time; once that list and the world's enemies are both gone, update moves to the next
 * round. Modes 1 and 2 read no file and spawn random bursts whose health grows with kills or with
 * time. Both ways end in spawnEnemy, which places the enemy in the world. A player may also call
 * the next round early, for gold that depends on how long the wait would have been.
 */
#include "battle/world/GAMERoundManage.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <optional>

#include "app/GAMEUtility.h"
#include "battle/units/GAMEEnemy.h"
#include "battle/world/GAMEMap.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEDataEnemy.h"
#include "data/GAMEEnemyAttr.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataLimits.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEJsonReader.h"
#include "map/pathNode.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Stage.h"

namespace {

// The result is used unchecked throughout, so a level must be loaded before the round manager is
// updated or asked anything.
GAMEDataLevel* level() { return GAMEDataManager::_dataLevel; }

// Burst sizes and toughness divisors by difficulty (Casual, Tough, Heroic; the last for others).
int limitTimeDivisor(int difficulty) { return difficulty == 0 ? 45 : difficulty == 1 ? 22 : 15; }
// The largest number of enemies in one burst, not a fixed size: the count is drawn from 0 up to
// this.
int unLimitTimeBurst(int difficulty) { return difficulty == 0 ? 6 : difficulty == 1 ? 7 : 8; }
// A smaller divisor toughens enemies sooner: at 60 seconds the health multiplier is 60 / 20 + 1 =
// 4 on Casual and 60 / 15 + 1 = 5 on Heroic.
float unLimitTimeDivisor(int difficulty) { return difficulty == 0 ? 20.0f : difficulty == 1 ? 18.0f : 15.0f; }

// One random burst happens on a frame with a chance of dt in one second.
bool burstThisFrame(float dt) {
    // A dt of 0.25 gives n = 4 and so one chance in four. A tick longer than half a second gives n
    // = 1, which needs no draw.
    const int n = dt > 0 ? static_cast<int>(1.0f / dt) : 0;
    if (n <= 1) return true;
    return GAMEUtility::RandomInt(1, n) == 1;
}

// Nodes are matched by coordinates, not by address, and a null matches nothing.
bool sameCell(const pathNode* a, const pathNode* b) { return a && b && a->x == b->x && a->y == b->y && a->z == b->z; }

// Steps along the grid's axes, without diagonals and without regard to the layer; 0 when either
// node is null.
int cellsBetween(const pathNode* a, const pathNode* b) { return a && b ? std::abs(a->x - b->x) + std::abs(a->y - b->y) : 0; }

// Seconds an enemy still needs to reach the wall along its route, at its unslowed speed.
float walkSecondsLeft(const GAMEEnemy& e) {
    // The floor of 1 keeps a zero or tiny speed from making the division below blow up.
    const float speed = e.m_originalSpeed > 1.0f ? e.m_originalSpeed : 1.0f;
    int cells = -1;
    for (size_t i = 0; i < e.m_path.size(); ++i) {
        if (!sameCell(e.m_path[i], e.m_currNode)) continue;
        // The cells still ahead are those after the current one: at index 3 of a 10-cell route, 10
        // - 1 - 3 = 6.
        cells = static_cast<int>(e.m_path.size() - 1 - i);
        break;
    }
    if (cells < 0) cells = cellsBetween(e.m_currNode, e.m_desNode);  // its route is still to be searched
    return static_cast<float>(cells) * GAMEEnemy::kTileSize / speed;
}

// Seconds a new enemy of kind `id` needs for a path of `cells` cells.
float walkSecondsOfPath(int id, int cells, float speedXishu) {
    const GAMEEnemyAttr* attr = GAMEDataManager::_dataEnemy ? GAMEDataManager::_dataEnemy->getEnemyAttr(id) : nullptr;
    if (!attr) return 0;
    // The same floor as in walkSecondsLeft, applied after the coefficient, since that product is
    // the speed the enemy will walk at.
    const float speed = attr->speed * speedXishu > 1.0f ? attr->speed * speedXishu : 1.0f;
    return static_cast<float>(cells) * GAMEEnemy::kTileSize / speed;
}

// Catalogue health times a coefficient, held within what a battle can take: bursts grow without
// bound with a long battle, and a product past int would turn negative.
int spawnHealth(int health, float xishu) {
    const float h = static_cast<float>(health) * xishu;  // in float, as the battle always counted it
    // Written as a negated test so that a NaN also ends up as 1; no enemy is created with health
    // below that.
    if (!(h >= 1)) return 1;
    // The limit is tested while the value is still a float, because converting a float outside
    // int's range is undefined.
    return h >= static_cast<float>(GAMEDataLimits::kMaxSpawnHealth) ? GAMEDataLimits::kMaxSpawnHealth
                                                                     : static_cast<int>(h);
}

} // namespace

bw::Rc<GAMERoundManage> GAMERoundManage::createRoundManage() {
    auto m = bw::makeRc<GAMERoundManage>();
    m->initRoundManage();
    return m;
}

// Level and round count from 0 here but from 1 in the name: level 0, round 4, difficulty 1 gives
// "level/level1/level1_round5_Tough.json". Any other difficulty gives an empty string, which
// readEnemyConfig takes as an error.
std::string GAMERoundManage::roundFileName(int levelIndex, int round, int difficulty) {
    static const char* const kNames[] = {"Casual", "Tough", "Heroic"};
    if (difficulty < 0 || difficulty > 2) return {};
    char name[96];
    std::snprintf(name, sizeof name, "level/level%d/level%d_round%d_%s.json", levelIndex + 1, levelIndex + 1, round + 1,
                  kNames[difficulty]);
    return name;
}

// Refuses the whole text only when it is not an array or is too long; a bad element is logged and
// skipped, and the rest still count. `out` is left alone unless the status is Ok, and Ok may come
// with an empty `out` if every element was skipped.
GAMERoundManage::RoundFileStatus GAMERoundManage::parseRoundText(std::string_view text,
                                                                std::vector<bw::Rc<EnemyConfig>>& out) {
    rapidjson::Document doc;
    if (!GAMEJsonReader::parse(text, doc, "round file GetParseError %d\n") || !doc.IsArray()) return RoundFileStatus::ParseError;
    if (doc.Empty()) return RoundFileStatus::Empty;
    // A round this large would stall the battle that plays it; no designer's round comes near.
    if (doc.Size() > static_cast<rapidjson::SizeType>(GAMEDataLimits::kMaxSpawnsPerRound)) {
        BW_LOG_ERROR("round file refused: %u spawns, more than the %d a round may have", doc.Size(),
                     GAMEDataLimits::kMaxSpawnsPerRound);
        return RoundFileStatus::ParseError;
    }
    out.clear();
    for (rapidjson::SizeType i = 0; i < doc.Size(); ++i) {
        GAMEJsonReader r(doc[i]);
        if (!r.isObject()) {
            BW_LOG_WARN("round file element %u is not an object; skipped", i);
            continue;
        }
        // The reader collects a failure across these calls, so the fields are read first and
        // judged afterwards. Each range test runs only while r is still ok, which keeps the first
        // failure as the one logged. The tests are negated so that a NaN would fail them too.
        const int id = r.getInt("id");
        const float health = r.getFloat("health");
        const float speed = r.getFloat("speed");
        const float time = r.getFloat("time");
        const int path = r.getInt("path");
        if (r.ok() && !(health > 0 && health <= GAMEDataLimits::kMaxHealthXishu))
            r.fail("health", "is not above 0 and at most the largest coefficient");
        if (r.ok() && !(speed > 0 && speed <= GAMEDataLimits::kMaxSpeedXishu))
            r.fail("speed", "is not above 0 and at most the largest coefficient");
        if (r.ok() && !(time >= 0 && time <= GAMEDataLimits::kMaxSpawnTime))
            r.fail("time", "is not 0 to the longest round");
        if (!r.ok()) {
            BW_LOG_WARN("round file element %u skipped: %s", i, r.failure().c_str());
            continue;
        }
        out.push_back(EnemyConfig::create(id, health, speed, time, path));
    }
    return RoundFileStatus::Ok;
}

void GAMERoundManage::update(float dt) {
    GAMEWorld* world = GAMEWorld::existingGameWorld();
    if (!world) return;
    // This looks at the list itself, so an enemy out of play still holds the round back until it
    // has been taken off. The round turns before the mode's own step, so entries timed at 0 spawn
    // in the same tick.
    if (m_enemyConfigs.empty() && world->m_enemies.empty()) nextRound();
    switch (level()->getMode()) {
    case 1: limitTimeModeUpdate(dt); break;
    case 2: unLimitTimeModeUpdate(dt); break;
    case 0:
    case 3: normalModeUpdate(dt); break;
    default: break;
    }
}

void GAMERoundManage::nextRound() {
    // The counter can end at getRound(), one past the last round's index, and then stays there.
    if (m_currRound >= level()->getRound()) return;
    m_currRound += 1;
    m_roundTime = 0;
    GAMEWorld* world = GAMEWorld::existingGameWorld();
    if (world) world->saveRoundInfo();
    readEnemyConfig();
    // The round index counts from 0, so this saves on entering indexes 4, 9, 14: the fifth, tenth
    // and fifteenth rounds.
    if (world && (m_currRound + 1) % 5 == 0) world->gameSave();
    bw::Stage::instance().eventDispatcher().dispatchCustomEvent("nextRound");
}

void GAMERoundManage::readEnemyConfig() {
    const int mode = level()->getMode();
    if (mode == 1 || mode == 2) return;
    const int difficulty = level()->getDifficulty();
    const std::string file = roundFileName(level()->getCurrLevel(), m_currRound, difficulty);
    if (file.empty()) {
        BW_LOG_ERROR("game difficulty mode error!");
        return;
    }
    std::optional<std::string> text = bw::Files::current().readText(file);
    // Parsing goes into a local list, so a file that is absent, broken or empty leaves
    // m_enemyConfigs as it was.
    std::vector<bw::Rc<EnemyConfig>> configs;
    RoundFileStatus status = text ? parseRoundText(*text, configs) : RoundFileStatus::ParseError;
    if (status == RoundFileStatus::ParseError) {
        BW_LOG_ERROR("parse level%d_round%d.json file failed!", level()->getCurrLevel() + 1, m_currRound + 1);
        return;
    }
    if (status == RoundFileStatus::Empty) {
        BW_LOG_ERROR("m_enemyNumInOneRound can not be zero!");
        return;
    }
    m_enemyConfigs = std::move(configs);
    BW_LOG_DEBUG("m_currRound = %d, enemyNum = %d, difficulty = %d", m_currRound, static_cast<int>(m_enemyConfigs.size()),
                 difficulty);
}

// Jumps straight to a round and restarts its clock, without the saves or the event of nextRound. A
// round out of range changes nothing.
void GAMERoundManage::setCurrRound(int round) {
    if (round < 0 || round >= level()->getRound()) return;
    m_currRound = round;
    m_roundTime = 0;
    readEnemyConfig();
}

// Keeps the last n entries: with 12 loaded and n = 5, the first 7 go. The round's list must be
// loaded first, since an n larger than the list is ignored. The kept entries are those still to
// spawn if times rise through the file.
void GAMERoundManage::setRoundEnemyLeft(int n) {
    if (n < 0 || static_cast<size_t>(n) > m_enemyConfigs.size()) return;
    m_enemyConfigs.erase(m_enemyConfigs.begin(), m_enemyConfigs.end() - n);
}

// Takes health and speed with the coefficients already multiplied in; the coefficients themselves
// are only handed on to the enemy. True once the enemy is in the world.
bool GAMERoundManage::spawnEnemy(GAMEEnemy* e, int pathIndex, int fullHealth, float speed, float healthXishu,
                                 float speedXishu) {
    GAMEWorld* world = GAMEWorld::existingGameWorld();
    if (!world || !world->m_map || !e) return false;
    // Both ends of the path are looked up before anything is changed, so a refused enemy leaves
    // the map and the enemy list untouched. A negative index is stopped before the cast, which
    // would turn it into a huge unsigned one.
    pathNode* src = pathIndex >= 0 ? level()->getSrcNode(static_cast<unsigned>(pathIndex)) : nullptr;
    pathNode* des = pathIndex >= 0 ? level()->getDesNode(static_cast<unsigned>(pathIndex)) : nullptr;
    if (!src || !des) {
        BW_LOG_WARN("enemy %d not spawned: the level has no usable path %d", e->m_id, pathIndex);
        return false;
    }
    e->m_currNode = src;
    e->m_desNode = des;
    e->m_checkPointList = level()->getPathCheckPointList(static_cast<unsigned>(pathIndex));
    // The map's children and the world's enemy list both get the enemy, so it has to leave both
    // when it is removed.
    bw::Rc<GAMEEnemy> keep(e);
    world->m_map->addChild(keep, e->localZOrder());
    world->m_enemies.push_back(keep);
    e->setPosition(world->getMapPositionByTileCoordinate(bw::Vec2(static_cast<float>(src->x), static_cast<float>(src->y))));
    e->setOriginalHealth(fullHealth);
    e->setOriginalSpeed(speed);
    e->setHealthXishu(healthXishu);
    e->setSpeedXishu(speedXishu);
    // The enemy enters with its route not yet searched; until it has one, walkSecondsLeft falls
    // back on the distance between its node and its destination.
    e->setState(GAMEEnemy::kStatePathPending, true);
    return true;
}

void GAMERoundManage::normalModeUpdate(float dt) {
    m_roundTime += dt;
    // The whole list is walked each tick, so entries need not be in time order, and several may
    // spawn in one tick.
    for (size_t i = 0; i < m_enemyConfigs.size();) {
        bw::Rc<EnemyConfig> c = m_enemyConfigs[i];
        if (m_roundTime < c->m_time) {
            ++i;
            continue;
        }
        // The entry goes before the spawn is tried, so one with an unknown enemy or path is
        // dropped, not retried on every tick. `c` keeps it alive past the erase, and `i` stays put
        // because the next entry moves into its place.
        m_enemyConfigs.erase(m_enemyConfigs.begin() + static_cast<long>(i));
        if (bw::Rc<GAMEEnemy> e = GAMEEnemy::create(c->m_enemyId)) {
            const int health = spawnHealth(e->m_originalHealth, c->m_healthXishu);
            spawnEnemy(e.get(), c->m_pathIndex, health, c->m_speedXishu * e->m_originalSpeed, c->m_healthXishu,
                       c->m_speedXishu);
        }
    }
}

void GAMERoundManage::limitTimeModeUpdate(float dt) {
    if (!burstThisFrame(dt)) return;
    GAMEWorld* world = GAMEWorld::existingGameWorld();
    const int count = GAMEUtility::RandomInt(0, 4);
    for (int i = 0; i < count; ++i) {
        const int path = GAMEUtility::RandomInt(0, level()->getPathCount() - 1);
        // Nine draws in ten give kind 14, the tenth kind 15.
        const int id = GAMEUtility::RandomInt(1, 10) <= 9 ? 14 : 15;
        bw::Rc<GAMEEnemy> e = GAMEEnemy::create(id);
        if (!e) continue;
        // Whole-number division makes health rise in steps: on Tough, 50 kills give 50 / 22 + 1 =
        // 3 times the catalogue health, and the step to 4 comes at 66. nextToughening repeats this
        // sum, so the two must change together.
        const int m = world->m_killedNum / limitTimeDivisor(level()->getDifficulty()) + 1;
        spawnEnemy(e.get(), path, spawnHealth(e->m_originalHealth, static_cast<float>(m)), e->m_originalSpeed,
                   static_cast<float>(m), 1.0f);
    }
}

void GAMERoundManage::unLimitTimeModeUpdate(float dt) {
    // Time is added before the draw, so it also counts on ticks without a burst.
    m_roundTime += dt;
    if (!burstThisFrame(dt)) return;
    GAMEWorld* world = GAMEWorld::existingGameWorld();
    const int difficulty = level()->getDifficulty();
    const int count = GAMEUtility::RandomInt(0, unLimitTimeBurst(difficulty));
    for (int i = 0; i < count; ++i) {
        const int path = GAMEUtility::RandomInt(0, level()->getPathCount() - 1);
        const int id = GAMEUtility::RandomInt(1, 10) <= 9 ? 14 : 15;
        bw::Rc<GAMEEnemy> e = GAMEEnemy::create(id);
        if (!e) continue;
        // On Casual at 50 seconds q is 50 / 20 = 2.5, which gives a multiplier of 3; past the kill
        // target q becomes 50 and the multiplier 51. nextToughening works from the same formula.
        float q = m_roundTime / unLimitTimeDivisor(difficulty);
        if (world->m_killedNum > level()->getNeedKill()) q *= 20;
        const int m = static_cast<int>(q + 1.0f);
        spawnEnemy(e.get(), path, spawnHealth(e->m_originalHealth, static_cast<float>(m)), e->m_originalSpeed,
                   static_cast<float>(m), 1.0f);
    }
}

bool GAMERoundManage::canCallNextRound() const {
    GAMEWorld* world = GAMEWorld::existingGameWorld();
    const int mode = level()->getMode();
    if (!world || world->m_isWin || world->m_isOver || (mode != 0 && mode != 3)) return false;
    // Refused before the first round, in the last one, and while any entry of this round has yet
    // to spawn.
    if (m_currRound < 0 || m_currRound + 1 >= level()->getRound() || !m_enemyConfigs.empty()) return false;
    // At least one enemy must still be in play; otherwise there is no wait left to cut short.
    for (const auto& e : world->m_enemies)
        if (!e->isOutOfPlay()) return true;
    return false;
}

float GAMERoundManage::secondsUntilNextRound() const {
    GAMEWorld* world = GAMEWorld::existingGameWorld();
    float latest = 0;
    // Filled on first need and then reused. The inner loop starts at the second point, so a path
    // with no checkpoints or just one counts 0 cells.
    if (!m_enemyConfigs.empty() && m_pathCells.empty()) {
        // Along each path's checkpoints: a lower bound of its route, the same for the whole battle.
        for (int p = 0; p < level()->getPathCount(); ++p) {
            const std::vector<pathNode*> points = level()->getPathCheckPointList(static_cast<unsigned>(p));
            int cells = 0;
            for (size_t i = 1; i < points.size(); ++i) cells += cellsBetween(points[i - 1], points[i]);
            m_pathCells.push_back(cells);
        }
    }
    // Each pending entry costs its remaining wait plus its walk: due at 12 with the clock at 4,
    // that is 8 seconds and the walk. An unknown path adds no cells, leaving the wait alone. The
    // largest value wins, because the round lasts until its last enemy is gone.
    for (const auto& c : m_enemyConfigs) {
        const float wait = c->m_time > m_roundTime ? c->m_time - m_roundTime : 0.0f;
        const bool known = c->m_pathIndex >= 0 && static_cast<size_t>(c->m_pathIndex) < m_pathCells.size();
        const int cells = known ? m_pathCells[static_cast<size_t>(c->m_pathIndex)] : 0;
        latest = std::max(latest, wait + walkSecondsOfPath(c->m_enemyId, cells, c->m_speedXishu));
    }
    if (world)
        for (const auto& e : world->m_enemies)
            if (!e->isOutOfPlay()) latest = std::max(latest, walkSecondsLeft(*e));
    return latest;
}

int GAMERoundManage::callGold() const {
    if (!canCallNextRound()) return 0;
    // Part seconds are dropped before the cap and the rate apply, so 7.9 seconds pay as 7 and less
    // than one second pays nothing.
    const int seconds = static_cast<int>(secondsUntilNextRound());
    return (seconds < kMaxPaidCallSeconds ? seconds : kMaxPaidCallSeconds) * kCallGoldPerSecond;
}

int GAMERoundManage::callNextRound() {
    GAMEWorld* world = GAMEWorld::existingGameWorld();
    if (!world || !canCallNextRound()) return -1;
    // The gold has to be worked out before nextRound, which moves the round on and loads new
    // entries; after that callGold would answer for another state, usually 0.
    int gold = callGold();
    world->addBattleGoldNum(gold);
    world->m_roundCalls += 1;
    world->m_callGold += gold;
    nextRound();
    // Listeners get the address of a local variable, so they must copy the amount and not keep the
    // pointer.
    bw::Stage::instance().eventDispatcher().dispatchCustomEvent("roundCalled", &gold);
    return gold;
}

// The meaning of the result depends on the mode: in mode 1 the kill total at which health next
// rises, in mode 2 the seconds left until it does, and -1 where enemies do not toughen this way or
// there is no world.
float GAMERoundManage::nextToughening() const {
    GAMEWorld* world = GAMEWorld::existingGameWorld();
    if (!world) return -1;
    const int difficulty = level()->getDifficulty();
    switch (level()->getMode()) {
    case 1: {
        const int d = limitTimeDivisor(difficulty);
        // With 50 kills on Tough this is (50 / 22 + 1) * 22 = 66.
        return static_cast<float>((world->m_killedNum / d + 1) * d);
    }
    case 2: {
        // The multiplier is truncate(q + 1) with q = time / D (times 20 past the kill target).
        const float d = unLimitTimeDivisor(difficulty);
        const float factor = world->m_killedNum > level()->getNeedKill() ? 20.0f : 1.0f;
        // On Casual at 50 seconds the next step is at (2 + 1) * 20 = 60, so 10 seconds are left;
        // past the kill target it is at (50 + 1) * 20 / 20 = 51, so 1 second is.
        const float next = (std::floor(m_roundTime / d * factor) + 1.0f) * d / factor;
        return next > m_roundTime ? next - m_roundTime : 0.0f;
    }
    default: return -1;
    }
}
