// The world's turret operations: what a player's touch on the map ends in (and what the
// simulator's plan calls): building on a tile under the price, free-tile and blocking rules,
// levelling up, selling and firing the super turret. The rules live here once.
#include <cstdlib>
#include <string>

#include "app/GAMEUtility.h"
#include "battle/turrets/GAMETurret.h"
#include "battle/units/GAMEEnemy.h"
#include "battle/units/GAMESuperTurret.h"
#include "battle/world/GAMEBattlePlan.h"
#include "battle/world/GAMEMap.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMESoundManage.h"
#include "map/Astar.h"
#include "map/BuildingInfoMap.h"
#include "map/pathNode.h"
#include "platform/Stage.h"

// The bounds test comes before the tile queries, so isCanBuild and isHasBuilt are asked only about
// coordinates inside the grid: with 10 columns, x = 9 is the last one accepted. Without a grid no
// tile counts as free. Placed items are checked separately, because an item that doesn't block
// paths is not marked as built.
bool GAMEWorld::isFreeTile(int x, int y) const {
    BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
    if (!grid || x < 0 || y < 0 || x >= grid->getColumns() || y >= grid->getRows()) return false;
    return grid->isCanBuild(x, y) && !grid->isHasBuilt(x, y) && !isHaveItemPutted(x, y);
}

// Searches each ground path on the grid as it stands. No candidate tile is passed in, so a caller
// testing a building must have marked its tile first. The first path without a route ends the loop
// with true; with no level loaded the answer is false.
bool GAMEWorld::checkPathBlocked() {
    GAMEDataLevel* level = GAMEDataManager::_dataLevel;
    if (!level) return false;
    for (int i = 0; i < level->getPathCount(); ++i) {
        const unsigned path = static_cast<unsigned>(i);
        if (level->isFlightPath(path)) continue;
        Astar search;
        if (!search.findPath(level->getPathCheckPointList(path))) return true;
    }
    return false;
}

bool GAMEWorld::checkEnemyBlocked() {
    for (auto& e : m_enemies) {
        if (e->isFlying() || e->isOutOfPlay() || !e->m_currNode || !e->m_desNode) continue;
        // The search the enemy itself will run when it re-plans: from where it stands through the
        // checkpoints it has still to pass, so a building that lets this check pass never leaves
        // the enemy without a route.
        std::vector<pathNode*> route = e->m_checkPointList;
        // Nodes are compared by x, y and z rather than by pointer, so another node object at the
        // same coordinates still counts as listed and the start is not put in twice.
        bool listed = false;
        for (pathNode* n : route) listed = listed || (n->x == e->m_currNode->x && n->y == e->m_currNode->y && n->z == e->m_currNode->z);
        if (!listed) route.insert(route.begin(), e->m_currNode);
        // A search needs a start and an end. With no checkpoints left the route is just the
        // current node here, and the destination is added to make two.
        if (route.size() < 2) route.push_back(e->m_desNode);
        Astar search;
        if (!search.findPath(route)) return true;
    }
    return false;
}

namespace {

// The enemy's own route still leads from where it stands to its one remaining end without
// touching the tile or anything built since: the one-leg search it would run finds a route then.
bool keepsOwnWay(const GAMEEnemy& e, const std::vector<pathNode*>& route, int col, int row) {
    // A false answer only means that the shortcut doesn't apply, and wouldCutRoute then makes the
    // full check. That is why routes with further checkpoints, or a stored path ending at another
    // node, can simply be turned away here.
    if (route.size() != 2 || e.m_path.empty() || e.m_path.back() != route.back()) return false;
    const BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
    size_t from = 0;
    while (from < e.m_path.size() && e.m_path[from] != route.front()) ++from;
    if (from == e.m_path.size()) return false;
    // Nodes before the starting index are behind the enemy and no longer matter. The scan begins
    // one past it, so the tile the enemy stands on is not tested.
    for (size_t i = from + 1; i < e.m_path.size(); ++i) {
        const pathNode* n = e.m_path[i];
        if ((n->x == col && n->y == row) || grid->isHasBuilt(n->x, n->y)) return false;
    }
    return true;
}

} // namespace

// Answers for a tile that is not yet marked as built, and leaves the grid as it was. Level paths
// are tested before enemies, so shutsInEnemy becomes true only when the level's ground paths all
// survive and a single enemy would be trapped. The pointer may be null. Callers must make sure the
// grid exists, since keepsOwnWay uses it without a test.
bool GAMEWorld::wouldCutRoute(int col, int row, bool* shutsInEnemy) {
    if (shutsInEnemy) *shutsInEnemy = false;
    GAMEDataLevel* level = GAMEDataManager::_dataLevel;
    if (!level) return false;
    for (int i = 0; i < level->getPathCount(); ++i) {
        const unsigned path = static_cast<unsigned>(i);
        if (!level->isFlightPath(path) && m_routeCuts.cuts(level->getPathCheckPointList(path), col, row)) return true;
    }
    std::vector<pathNode*> route;
    for (auto& e : m_enemies) {
        if (e->isFlying() || e->isOutOfPlay() || !e->m_currNode || !e->m_desNode) continue;
        // As in checkEnemyBlocked: from where it stands through the checkpoints still to pass.
        route = e->m_checkPointList;
        bool listed = false;
        for (pathNode* n : route) listed = listed || (n->x == e->m_currNode->x && n->y == e->m_currNode->y && n->z == e->m_currNode->z);
        if (!listed) route.insert(route.begin(), e->m_currNode);
        if (route.size() < 2) route.push_back(e->m_desNode);
        // Walking the stored path is cheaper than asking m_routeCuts, so enemies whose way plainly
        // stays open are passed over first.
        if (keepsOwnWay(*e, route, col, row)) continue;
        if (m_routeCuts.cuts(route, col, row)) {
            if (shutsInEnemy) *shutsInEnemy = true;  // every path of the level stays open
            return true;
        }
    }
    return false;
}

// All refusals come before the first change, so a refused turret leaves the grid, the gold and the
// lists untouched. On success the tile is marked, the turret joins the map and m_turrets, the
// price is taken and the enemies are told to plan again.
GAMEWorld::BuildRefusal GAMEWorld::placeTurret(const bw::Rc<GAMETurret>& turret, int col, int row) {
    BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
    if (!turret || !m_map || !grid) return BuildRefusal::UnknownKind;
    if (!isFreeTile(col, row)) return BuildRefusal::TileTaken;
    // Holding exactly the price is enough: 100 gold buys a turret costing 100 and leaves 0.
    if (m_battleGold < turret->m_buildCost[0]) return BuildRefusal::NotEnoughGold;
    bool shutsInEnemy = false;
    if (wouldCutRoute(col, row, &shutsInEnemy)) {
        // Only refusals over a cut route send this event; the earlier ones are reported through
        // the return value alone.
        bw::Stage::instance().eventDispatcher().dispatchCustomEvent("buildRefused");
        return shutsInEnemy ? BuildRefusal::ShutsInEnemy : BuildRefusal::WouldBlock;
    }
    grid->setHasBuilt(col, row, true);
    GAMESoundManage::getInstance()->playSound(SOUND_TURRET_PUT_DOWN);
    turret->setPosition(getMapPositionByTileCoordinate(bw::Vec2(static_cast<float>(col), static_cast<float>(row))));
    const int depth = getObjectZorderOnMap(grid->getZorder(col, row)) + 3;
    // A turret that already hangs on the map only needs its drawing order changed. One with a
    // different parent, or none, is detached and then added.
    if (turret->parent() == m_map) turret->setLocalZOrder(depth);
    else {
        turret->removeFromParent(false);
        m_map->addChild(turret, depth);
    }
    if (bw::Node* ring = turret->childByTag(GAMETurret::kRangeRingTag)) ring->removeFromParent(true);
    m_turrets.push_back(turret);
    const auto& record = turret->record();
    // The tile is written into the record before the record joins m_turretRecords, so the listed
    // entry already knows its place.
    record->col = col;
    record->row = row;
    m_turretRecords.push_back(record);
    bw::Stage::instance().eventDispatcher().dispatchCustomEvent("turretPlaced");
    // Placed while paused, a turret waits, translucent, for play; in the build phase it stands at once.
    if (m_isPaused && !m_isBuildPhase) turret->setReadyToBuildState(true);
    m_battleGold -= turret->m_buildCost[0];
    // Stored enemy paths may run across the new building. The tile is marked by now, so a search
    // started from this state takes the turret into account.
    for (auto& e : m_enemies) e->setState(GAMEEnemy::kStatePathPending, true);
    recordAction("build " + std::to_string(turret->m_id) + " " + std::to_string(col) + " " + std::to_string(row));
    return BuildRefusal::None;
}

// The returned pointer does not own the turret: m_turrets holds the reference that keeps it alive.
// On refusal the local reference is dropped on return and the caller gets null, with the cause in
// why if that was given.
GAMETurret* GAMEWorld::buildTurret(int id, int col, int row, BuildRefusal* why) {
    bw::Rc<GAMETurret> turret = GAMETurret::create(id);
    const BuildRefusal result = turret ? placeTurret(turret, col, row) : BuildRefusal::UnknownKind;
    if (why) *why = result;
    return result == BuildRefusal::None ? turret.get() : nullptr;
}

// Turrets are found by converting their map positions back to tiles, not through the grid, which
// knows only that something is built there. An empty tile gives null.
GAMETurret* GAMEWorld::turretAt(int col, int row) const {
    for (auto& t : m_turrets) {
        const bw::Vec2 tile = getTileCoordinateByPosition(t->position());
        if (static_cast<int>(tile.x) == col && static_cast<int>(tile.y) == row) return t.get();
    }
    return nullptr;
}

// Refuses a null turret, one at the top level, or a price above the gold in hand. The price is
// compared here but not subtracted in this function.
bool GAMEWorld::levelUpTurret(GAMETurret* turret) {
    if (!turret || turret->m_level >= GAMETurret::kMaxLevel || m_battleGold < turret->getLevelUpMoney()) return false;
    turret->levelUp(true);
    const bw::Vec2 tile = getTileCoordinateByPosition(turret->position());
    recordAction("upgrade " + std::to_string(static_cast<int>(tile.x)) + " " + std::to_string(static_cast<int>(tile.y)));
    bw::Stage::instance().eventDispatcher().dispatchCustomEvent("turretLevelUp");
    return true;
}

// The argument is only compared until a match in m_turrets is found, so a pointer to a turret no
// longer listed gives false without being dereferenced.
bool GAMEWorld::sellTurret(GAMETurret* turret) {
    if (!turret) return false;
    for (auto& t : m_turrets) {
        if (t.get() != turret) continue;
        // The tile is read and recorded before sold(), while the turret is still in place. The
        // function returns straight after the sale because sold() may change m_turrets, and the
        // loop could not go on over a changed vector.
        const bw::Vec2 tile = getTileCoordinateByPosition(turret->position());
        recordAction("sell " + std::to_string(static_cast<int>(tile.x)) + " " + std::to_string(static_cast<int>(tile.y)));
        turret->sold();
        bw::Stage::instance().eventDispatcher().dispatchCustomEvent("turretSold");
        return true;
    }
    return false;
}

bool GAMEWorld::fireSuperTurret(bw::Vec2 mapPoint) {
    if (!m_superTurret || !m_superTurret->m_isReadyMode || !m_map) return false;
    m_superTurret->shootAt(mapPoint);
    return true;
}

const char* GAMEWorld::describe(BuildRefusal why) {
    switch (why) {
    case BuildRefusal::None: return "built";
    case BuildRefusal::UnknownKind: return "no such turret";
    case BuildRefusal::NotEnoughGold: return "not enough gold";
    case BuildRefusal::TileTaken: return "the tile is not free";
    case BuildRefusal::WouldBlock: return "it would cut off an enemy route";
    case BuildRefusal::ShutsInEnemy: return "it would shut an enemy in";
    }
    // The switch has no default, which lets a compiler warn about an unhandled enumerator. This
    // line answers for a value outside the enumeration.
    return "refused";
}

void GAMEWorld::updateTurrets(float dt) {
    // By index, each held for its step: an attack may kill, release enemies or end in a sale.
    m_enemyScanTable.begin(m_enemies);
    // The size is read again on each pass, so the index stays within the vector even if a step
    // shortens it. The scan table is opened on m_enemies before the first turret and closed after
    // the last.
    for (size_t i = 0; i < m_turrets.size(); ++i) {
        bw::Rc<GAMETurret> t = m_turrets[i];
        t->update(dt);
    }
    m_enemyScanTable.end();
}

void GAMEWorld::releaseTurrets() {
    std::vector<bw::Rc<GAMETurret>> turrets;
    // The list is emptied before the cleanup calls, so anything they do to m_turrets cannot
    // disturb this loop. The local vector keeps each turret alive until its own cleanup has
    // finished.
    turrets.swap(m_turrets);
    for (auto& t : turrets) t->cleanup();
    turrets.clear();
    if (m_superTurret) m_superTurret->cleanup();
    m_superTurret = nullptr;
}

// The plan's turret verbs, through the operations above.
namespace {

// The action must hold at least i + 1 arguments. Text that doesn't start with a number becomes 0,
// as atoi defines.
int argInt(const GAMEBattlePlanAction& a, size_t i) { return std::atoi(a.args[i].c_str()); }

// The constant exists for its initialiser, which registers the handlers during static
// initialisation, before any plan can run. Each handler returns an empty string for success or the
// reason for refusal.
const bool kPlanVerbs = [] {
    using Action = GAMEBattlePlanAction;
    GAMEBattlePlanRunner::setHandler("build", [](GAMEWorld& w, const Action& a) -> std::string {
        GAMEWorld::BuildRefusal why = GAMEWorld::BuildRefusal::None;
        // The argument order matches what placeTurret records: "build 4 7 2" means id 4, column 7,
        // row 2.
        w.buildTurret(argInt(a, 0), argInt(a, 1), argInt(a, 2), &why);
        return why == GAMEWorld::BuildRefusal::None ? std::string() : GAMEWorld::describe(why);
    });
    GAMEBattlePlanRunner::setHandler("upgrade", [](GAMEWorld& w, const Action& a) -> std::string {
        GAMETurret* t = w.turretAt(argInt(a, 0), argInt(a, 1));
        if (!t) return "no turret on that tile";
        if (t->m_level >= GAMETurret::kMaxLevel) return "the turret is at its top level";
        // The null and top-level cases are answered above, so the price is the only ground
        // levelUpTurret has left for returning false.
        if (!w.levelUpTurret(t)) return "not enough gold";
        return {};
    });
    GAMEBattlePlanRunner::setHandler("sell", [](GAMEWorld& w, const Action& a) -> std::string {
        GAMETurret* t = w.turretAt(argInt(a, 0), argInt(a, 1));
        if (!t) return "no turret on that tile";
        w.sellTurret(t);
        return {};
    });
    GAMEBattlePlanRunner::setHandler("super", [](GAMEWorld& w, const Action& a) -> std::string {
        // These are map coordinates and may have fractions, unlike the whole tile numbers of the
        // other verbs.
        const bw::Vec2 at(static_cast<float>(std::atof(a.args[0].c_str())), static_cast<float>(std::atof(a.args[1].c_str())));
        if (!w.fireSuperTurret(at)) return "the super turret is not charged";
        return {};
    });
    return true;
}();

} // namespace
