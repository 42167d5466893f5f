#include "BattleBot.h"

#include <algorithm>
#include <cmath>

#include "battle/turrets/GAMETurret.h"
#include "battle/units/GAMEEnemy.h"
#include "battle/units/GAMESuperTurret.h"
#include "battle/world/GAMEBattlePlan.h"
#include "battle/world/GAMERoundManage.h"
#include "battle/world/GAMEWaveControlHud.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEDataItem.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "map/Astar.h"
#include "map/BuildingInfoMap.h"

namespace {

constexpr float kTile = 50;
// Enough turrets that the road is held before the bot starts upgrading in place of building.
constexpr int kBuildFirst = 3;
// A call is worth it from this much gold, and safe with at most this many enemies left.
constexpr int kMinCallGold = 5;
constexpr int kMaxStragglers = 1;
// Items: the full-screen clear and the slowing device, used once the escapes left fall to these
// shares of the allowed with at least kItemCrowd enemies in play.
constexpr int kClearItem = 1, kSlowItem = 2;
constexpr float kItemsBelowEscapesLeft = 0.5f, kClearBelowEscapesLeft = 0.35f;
constexpr int kItemCrowd = 8;

// Turrets that hit a crowd count as hitting about two enemies; slowing ones as the damage the
// others gain from it.
float weighKind(int id, float dps) {
    // A damage rate of 10 becomes 40 for kind 12 and 30 for kind 10. The flat 20 also keeps a
    // slowing kind that does no damage above zero, so learnKinds() does not drop it.
    switch (id) {
    case 9: case 11: case 13: case 15: return dps * 2.0f;
    case 12: return dps * 2.0f + 20.0f;
    case 10: return dps + 20.0f;
    case 14: return dps * 1.5f;
    default: return dps;
    }
}

// The attack type of the kinds some enemies ignore.
int attackTypeOf(int id) { return id == 9 ? 1 : id == 13 ? 2 : id == 18 ? 3 : -1; }

} // namespace

float BattleBot::worth(int id, float value) const {
    const int type = attackTypeOf(id);
    // The value stays whole for kinds without a listed attack type and before any enemy has been
    // seen, which also avoids dividing by zero.
    if (type < 0 || m_sightings <= 0) return value;
    const auto it = m_immuneSightings.find(type);
    // With 40 sightings, 10 of them immune to this type, the value is multiplied by 0.75.
    return it == m_immuneSightings.end() ? value : value * (1.0f - it->second / m_sightings);
}

BattleBot::BattleBot(std::vector<int> loadout, double lookInterval, bool callRounds)
    : m_loadout(std::move(loadout)), m_lookInterval(lookInterval), m_callRounds(callRounds) {}

// Runs from step() while m_kinds is empty, so a loadout with no usable kind is tried again at the
// next look.
void BattleBot::learnKinds() {
    // What the bar and a turret's card tell a player: price, reach and damage.
    for (int id : m_loadout) {
        // A turret is created just to read its figures and is not placed in the world.
        bw::Rc<GAMETurret> t = GAMETurret::create(id);
        // Scores divide by the cost, so a kind without a positive price must not get into m_kinds.
        if (!t || t->m_buildCost[0] <= 0) continue;
        Kind k;
        k.id = id;
        k.cost = t->m_buildCost[0];
        k.range = t->m_range;
        const float dps = t->m_attackIntervalTime > 0 ? t->m_damage / t->m_attackIntervalTime : 0;
        k.value = weighKind(id, dps);
        if (k.value > 0) m_kinds.push_back(k);
    }
}

void BattleBot::watchEnemies(GAMEWorld& world) {
    for (auto& e : world.m_enemies) {
        if (!e || e->isOutOfPlay()) continue;
        const bw::Vec2 t = world.getTileCoordinateByPosition(e->position());
        // An enemy counts once per look, so a tile where enemies are slow or held up gathers more
        // heat than one they rush through.
        m_heat[{static_cast<int>(t.x), static_cast<int>(t.y)}] += 1;
        m_sightings += 1;
        if (e->m_immuneType >= 0) m_immuneSightings[e->m_immuneType] += 1;
    }
}

BattleBot::Road BattleBot::roadWeights(GAMEWorld& world) const {
    // The road as the map shows it (each path's route through the built grid), weighted up
    // where enemies have been seen the most.
    std::map<Tile, float> road;
    if (GAMEDataLevel* level = GAMEDataManager::_dataLevel) {
        for (int i = 0; i < level->getPathCount(); ++i) {
            const unsigned p = static_cast<unsigned>(i);
            std::vector<pathNode*> points = level->getPathCheckPointList(p);
            if (points.size() < 2) continue;
            Astar search;
            const bool found = level->isFlightPath(p) ? search.findPathFlyingMode(points.front(), points.back()) : search.findPath(points);
            if (!found) continue;
            for (pathNode* n : search.getPath()) road[{n->x, n->y}] = 1;
        }
    }
    float most = 0;
    for (const auto& [tile, seen] : m_heat) most = std::max(most, seen);
    if (most > 0)
        for (const auto& [tile, seen] : m_heat) road[tile] += 4.0f * seen / most;
    (void)world;
    Road tiles;
    tiles.reserve(road.size());
    for (const auto& [tile, weight] : road) tiles.push_back({tile, weight});
    return tiles;
}

float BattleBot::coverage(const Road& road, Tile at, float range) const {
    if (road.empty()) return 0;
    // Only the columns within reach are looked at: a column whose distance alone is out of reach
    // cannot come within it with a row added. The rest is summed in the road's order, as a
    // walk of the whole road would, so the sum is the same to the last bit.
    const float reach = range * range;
    auto columnInReach = [&](int x) {
        const float dx = static_cast<float>(x - at.first) * kTile;
        return dx * dx <= reach;
    };
    if (!columnInReach(at.first)) return 0;  // a range that reaches nothing
    int first = at.first, last = at.first;
    while (first > road.front().tile.first && columnInReach(first - 1)) --first;
    while (last < road.back().tile.first && columnInReach(last + 1)) ++last;
    auto begin = std::lower_bound(road.begin(), road.end(), first, [](const RoadTile& r, int x) { return r.tile.first < x; });
    float sum = 0;
    for (auto it = begin; it != road.end() && it->tile.first <= last; ++it) {
        const float dx = static_cast<float>(it->tile.first - at.first) * kTile;
        const float dy = static_cast<float>(it->tile.second - at.second) * kTile;
        if (dx * dx + dy * dy <= range * range) sum += it->weight;
    }
    return sum;
}

bool BattleBot::tryAction(GAMEWorld& world, const std::string& verb, const std::vector<std::string>& args,
                          std::vector<std::string>& refusals) {
    GAMEBattlePlanAction action;
    action.time = world.battleSeconds();
    action.verb = verb;
    action.args = args;
    action.text = verb;
    for (const std::string& a : args) action.text += " " + a;
    // Noted before the outcome is known, so lastAttempts() holds refused actions as well.
    m_attempts.push_back(action.text);
    GAMEBattlePlanRunner::Handler handler = GAMEBattlePlanRunner::handler(verb);
    // A handler answers with an empty text on success and a reason otherwise; a verb without a
    // handler is treated as one more refusal.
    const std::string reason = handler ? handler(world, action) : std::string("the game has no such operation");
    if (reason.empty()) return true;
    m_stats.refused += 1;
    refusals.push_back(action.text + ": " + reason);
    return false;
}

bool BattleBot::buildOrUpgrade(GAMEWorld& world, const Road& road, std::vector<std::string>& refusals) {
    BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
    if (!grid) return false;
    const int gold = world.m_battleGold;

    // The best new turret, by road covered per gold.
    float bestBuild = 0;
    const Kind* buildKind = nullptr;
    Tile buildTile{-1, -1};
    for (int y = 0; y < grid->getRows(); ++y)
        for (int x = 0; x < grid->getColumns(); ++x) {
            const Tile tile{x, y};
            if (!world.isFreeTile(x, y) || m_refusedNow.count(tile) || m_wouldBlock.count(tile)) continue;
            for (const Kind& k : m_kinds) {
                const float score = worth(k.id, k.value) * coverage(road, tile, k.range) / static_cast<float>(k.cost);
                if (score > bestBuild) bestBuild = score, buildKind = &k, buildTile = tile;
            }
        }

    // The best upgrade: the next level adds about three quarters of the first level's damage.
    float bestUpgrade = 0;
    GAMETurret* upgradeTurret = nullptr;
    for (auto& t : world.m_turrets) {
        if (t->m_level >= GAMETurret::kMaxLevel) continue;
        const int price = t->getLevelUpMoney();
        if (price <= 0) continue;
        const bw::Vec2 at = world.getTileCoordinateByPosition(t->position());
        const float dps = t->m_attackIntervalTime > 0 ? t->m_damage / t->m_attackIntervalTime : 0;
        const float value = worth(t->m_id, 0.75f * weighKind(t->m_id, dps) / static_cast<float>(t->m_level));
        const float score = value * coverage(road, {static_cast<int>(at.x), static_cast<int>(at.y)}, t->m_range) / static_cast<float>(price);
        if (score > bestUpgrade) bestUpgrade = score, upgradeTurret = t.get();
    }

    const bool preferBuild = buildKind && (static_cast<int>(world.m_turrets.size()) < kBuildFirst || bestBuild >= bestUpgrade);
    if (preferBuild) {
        if (gold < buildKind->cost) return false;  // saves up for it
        const int before = world.m_battleGold;
        if (tryAction(world, "build", {std::to_string(buildKind->id), std::to_string(buildTile.first), std::to_string(buildTile.second)},
                      refusals)) {
            m_stats.built += 1;
            m_stats.spent += before - world.m_battleGold;
            return true;
        }
        m_refusedNow.insert(buildTile);
        if (!world.isFreeTile(buildTile.first, buildTile.second)) return true;  // taken meanwhile: look again
        m_wouldBlock.insert(buildTile);
        return true;  // another tile may do
    }
    if (upgradeTurret && gold >= upgradeTurret->getLevelUpMoney()) {
        const bw::Vec2 at = world.getTileCoordinateByPosition(upgradeTurret->position());
        const int before = world.m_battleGold;
        if (tryAction(world, "upgrade", {std::to_string(static_cast<int>(at.x)), std::to_string(static_cast<int>(at.y))}, refusals)) {
            m_stats.upgraded += 1;
            m_stats.spent += before - world.m_battleGold;
            return true;
        }
    }
    return false;
}

void BattleBot::sellIdle(GAMEWorld& world, const Road& road, std::vector<std::string>& refusals) {
    // A turret the road has moved away from earns nothing; its gold does better elsewhere.
    for (auto& t : world.m_turrets) {
        const bw::Vec2 at = world.getTileCoordinateByPosition(t->position());
        const Tile tile{static_cast<int>(at.x), static_cast<int>(at.y)};
        if (coverage(road, tile, t->m_range) > 0) continue;
        if (tryAction(world, "sell", {std::to_string(tile.first), std::to_string(tile.second)}, refusals)) {
            m_stats.sold += 1;
            m_wouldBlock.clear();  // the grid loosened
            m_refusedNow.insert(tile);
        }
        return;  // one a look: the list has changed
    }
}

void BattleBot::fireSuper(GAMEWorld& world, std::vector<std::string>& refusals) {
    if (!world.m_superTurret || !world.m_superTurret->m_isReadyMode) return;
    // The densest crowd within a tile and a half of one enemy; a lone enemy only after a while.
    int bestCount = 0;
    bw::Vec2 bestPoint;
    for (auto& e : world.m_enemies) {
        if (!e || e->isOutOfPlay()) continue;
        int count = 0;
        for (auto& o : world.m_enemies) {
            if (!o || o->isOutOfPlay()) continue;
            const bw::Vec2 d = o->position() - e->position();
            // The radius is 75 pixels. The enemy counts itself, so one in play gives at least 1.
            if (d.x * d.x + d.y * d.y <= 75.0f * 75.0f) ++count;
        }
        if (count > bestCount) bestCount = count, bestPoint = e->position();
    }
    // m_lastSuper starts at 0, so the first shot at a small group also waits until 20 seconds into
    // the battle.
    const bool longWait = world.battleSeconds() - m_lastSuper > 20;
    // Three or more are fired on at once, one or two only after the wait, and an empty field
    // never.
    if (bestCount < 3 && !(bestCount > 0 && longWait)) return;
    char x[32], y[32];
    std::snprintf(x, sizeof x, "%.1f", bestPoint.x);
    std::snprintf(y, sizeof y, "%.1f", bestPoint.y);
    if (tryAction(world, "super", {x, y}, refusals)) {
        m_stats.supers += 1;
        // Set only on success, so a refused shot can be tried again at the next look.
        m_lastSuper = world.battleSeconds();
    }
}

void BattleBot::buildThenStart(GAMEWorld& world, std::vector<std::string>& refusals) {
    // The whole start gold goes into turrets on the road as the map shows it, then the first round.
    if (m_kinds.empty()) learnKinds();
    m_attempts.clear();
    m_refusedNow.clear();
    const Road road = roadWeights(world);
    for (int tries = 0; tries < 12; ++tries)
        if (!buildOrUpgrade(world, road, refusals)) break;
    if (tryAction(world, "start", {}, refusals)) m_stats.started = true;
}

void BattleBot::callWhenSafe(GAMEWorld& world, std::vector<std::string>& refusals) {
    GAMERoundManage* rounds = world.roundManage();
    if (!rounds) return;
    if (m_escapesAtStart < 0) m_escapesAtStart = world.m_escapeLeft;
    if (!rounds->canCallNextRound() || rounds->callGold() < kMinCallGold) return;
    // Only a battle plainly held: nothing has slipped through yet, and a straggler at most left.
    if (world.m_escapeLeft < m_escapesAtStart) return;
    // The stragglers must be under fire: each in reach of a turret.
    int left = 0;
    for (auto& e : world.m_enemies) {
        if (!e || e->isOutOfPlay()) continue;
        ++left;
        bool covered = false;
        for (auto& t : world.m_turrets) {
            const bw::Vec2 d = t->position() - e->position();
            covered = covered || d.x * d.x + d.y * d.y <= t->m_range * t->m_range;
        }
        if (!covered) return;
    }
    if (left > kMaxStragglers) return;
    // On Heroic the margins are thin: no risk is worth a little gold there.
    if (GAMEDataLevel* level = GAMEDataManager::_dataLevel; !level || level->getDifficulty() >= 2) return;
    // What the next-round strip shows: a round no bigger than the one just held.
    auto size = [](int round) {
        int n = 0;
        for (const auto& e : GAMEWaveControlHud::roundEntries(round)) n += e.count;
        return n;
    };
    if (size(rounds->m_currRound + 1) > size(rounds->m_currRound)) return;
    if (tryAction(world, "call", {}, refusals)) m_stats.calls += 1;
}

void BattleBot::useItems(GAMEWorld& world, std::vector<std::string>& refusals) {
    GAMEDataLevel* level = GAMEDataManager::_dataLevel;
    GAMEDataItem* items = GAMEDataManager::_dataItem;
    if (!level || !items || level->getEscape() <= 0) return;
    auto carried = [items](int id) {
        const std::vector<int>& bar = items->getSelectItems();
        return std::find(bar.begin(), bar.end(), id) != bar.end() && items->getItemLeftUseTimes(id) > 0;
    };
    const float leftShare = static_cast<float>(level->getEscapeLeft()) / static_cast<float>(level->getEscape());
    if (leftShare > kItemsBelowEscapesLeft) return;
    std::vector<bw::Vec2> crowd;
    for (auto& e : world.m_enemies)
        if (e && !e->isOutOfPlay()) crowd.push_back(e->position());
    if (static_cast<int>(crowd.size()) < kItemCrowd) return;

    if (leftShare <= kClearBelowEscapesLeft && carried(kClearItem)) {
        if (tryAction(world, "item", {std::to_string(kClearItem)}, refusals)) m_stats.items += 1;
        return;
    }
    if (!carried(kSlowItem)) return;
    // The walkable tile with the most enemies within a tile and a half, weighed by the turrets
    // that reach it: slowing them there buys the most shots.
    BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
    if (!grid) return;
    float best = 0;
    Tile at{-1, -1};
    for (const bw::Vec2& p : crowd) {
        const bw::Vec2 t = world.getTileCoordinateByPosition(p);
        const Tile tile{static_cast<int>(t.x), static_cast<int>(t.y)};
        if (tile.first < 0 || tile.second < 0 || tile.first >= grid->getColumns() || tile.second >= grid->getRows()) continue;
        const bw::Vec2 centre = p;
        int near = 0;
        for (const bw::Vec2& o : crowd) {
            const bw::Vec2 d = o - centre;
            if (d.x * d.x + d.y * d.y <= 75.0f * 75.0f) ++near;
        }
        int reach = 0;
        for (auto& turret : world.m_turrets) {
            const bw::Vec2 d = turret->position() - centre;
            if (d.x * d.x + d.y * d.y <= turret->m_range * turret->m_range) ++reach;
        }
        const float score = static_cast<float>(near) * static_cast<float>(reach);
        if (near >= kItemCrowd / 2 && score > best) best = score, at = tile;
    }
    if (at.first < 0) return;
    if (tryAction(world, "item", {std::to_string(kSlowItem), std::to_string(at.first), std::to_string(at.second)}, refusals))
        m_stats.items += 1;
}

void BattleBot::step(GAMEWorld& world, std::vector<std::string>& refusals) {
    if (world.m_isWin || world.m_isOver) return;
    if (world.isBuildPhase()) {
        buildThenStart(world, refusals);
        return;
    }
    if (world.m_isPaused) return;
    if (world.battleSeconds() < m_nextLook) return;
    m_nextLook = world.battleSeconds() + m_lookInterval;
    if (m_kinds.empty()) learnKinds();
    m_attempts.clear();
    m_refusedNow.clear();
    watchEnemies(world);
    const Road road = roadWeights(world);
    sellIdle(world, road, refusals);
    for (int tries = 0; tries < 6; ++tries)
        if (!buildOrUpgrade(world, road, refusals)) break;
    fireSuper(world, refusals);
    if (m_callRounds) callWhenSafe(world, refusals);
    useItems(world, refusals);
}
