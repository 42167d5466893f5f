// The battle kept and brought back: the snapshot written to the level data's file (when the
// player saves and leaves, and at the start of every fifth round), continuing a battle from it
// (the counters at once, the turrets, items and enemies on the next frame, then paused), and the
// round infos that turn a battle back to the start of an earlier round. A snapshot is outside
// input: every piece it names is checked against the catalogues, the map and the build rule,
// and a piece they refuse is skipped with a log line.
#include <cmath>
#include <cstdio>

#include "battle/turrets/GAMETurret.h"
#include "map/GAMEPathArrow.h"
#include "battle/turrets/GAMETurretRecord.h"
#include "battle/units/GAMEEnemy.h"
#include "battle/units/GAMEItem.h"
#include "battle/units/GAMESuperTurret.h"
#include "battle/world/GAMEMap.h"
#include "battle/world/GAMERoundManage.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEDataItem.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataTurret.h"
#include "host/GAMEAddition.h"
#include "map/Astar.h"
#include "map/BuildingInfoMap.h"
#include "map/NodeMap.h"
#include "map/pathNode.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"

namespace {

GAMEDataLevel* level() { return GAMEDataManager::_dataLevel; }

GAMEBattleSnapshot::Cell cellOf(const pathNode* n) { return {n->x, n->y, n->z}; }

pathNode* nodeOf(const GAMEBattleSnapshot::Cell& c) {
    NodeMap* nodes = NodeMap::sharedMap();
    return nodes ? nodes->getNode(c.x, c.y, c.z) : nullptr;
}

std::vector<GAMEBattleSnapshot::Turret> turretsOf(const std::vector<bw::Rc<GAMETurret>>& turrets) {
    std::vector<GAMEBattleSnapshot::Turret> out;
    for (const auto& t : turrets) out.push_back({t->m_id, t->m_level, t->position(), t->localZOrder()});
    return out;
}

} // namespace

// --- writing ---

GAMEBattleSnapshot GAMEWorld::captureSnapshot() const {
    GAMEBattleSnapshot s;
    s.level = level()->getCurrLevel();
    s.difficulty = level()->getDifficulty();
    if (m_roundManage) {
        s.round = m_roundManage->m_currRound;
        s.roundDeltaTime = m_roundManage->m_roundTime;
        s.roundLeftEnemy = static_cast<int>(m_roundManage->m_enemyConfigs.size());
    }
    s.deltaTime = m_timeAccum;
    s.battleGold = m_battleGold;
    s.killed = m_killedNum;
    s.timeLeft = m_timeLeft;
    s.escapeLeft = m_escapeLeft;
    s.scores = m_scores;
    if (m_superTurret) s.superCharge = m_superTurret->m_chargeValue;
    s.soldTurretNum = GAMEDataManager::_dataTurret->getCurrLevelSoldTurretNum();
    s.useItemTimes = GAMEDataManager::_dataItem->getCurrLevelUseItemTimes();
    s.roundCalls = m_roundCalls;
    s.callGold = m_callGold;
    s.turrets = turretsOf(m_turrets);
    s.selectTurretIDs = GAMEDataManager::_dataTurret->getSelectTurrets();
    for (const auto& e : m_enemies) {
        // An escaped enemy waits in the list for the next sweep; saving it would count its escape twice.
        if (e->isOutOfPlay() || !e->m_currNode || e->m_checkPointList.empty()) continue;
        GAMEBattleSnapshot::Enemy saved;
        saved.id = e->m_id;
        for (const pathNode* n : e->m_checkPointList) saved.checkPoints.push_back(cellOf(n));
        saved.oriHealth = e->m_originalHealth;
        saved.currHealth = e->m_health;
        saved.oriSpeed = e->m_originalSpeed;
        saved.currSpeed = e->m_speed;
        saved.healthXishu = e->m_healthXishu;
        saved.speedXishu = e->m_speedXishu;
        saved.pos = e->position();
        saved.currNode = cellOf(e->m_currNode);
        s.enemies.push_back(std::move(saved));
    }
    s.items = captureItems();
    s.selectIDs = GAMEDataManager::_dataItem->getSelectItems();
    return s;
}

GAMEBattleSnapshot::RoundInfo GAMEWorld::captureRoundInfo() const {
    GAMEBattleSnapshot::RoundInfo info;
    info.battleGold = m_battleGold;
    info.escapeLeft = m_escapeLeft;
    info.scores = m_scores;
    info.roundCalls = m_roundCalls;
    info.callGold = m_callGold;
    if (m_superTurret) info.superCharge = m_superTurret->m_chargeValue;
    info.turrets = turretsOf(m_turrets);
    info.items = captureItems();
    return info;
}

// Written on the snapshot writer's thread: the frame goes on while the file reaches the disk.
void GAMEWorld::gameSave() { level()->saveCurrLevelDataInBackground(captureSnapshot().toMap()); }

void GAMEWorld::saveRoundInfo() {
    if (!m_roundManage) return;
    m_roundInfos[m_roundManage->m_currRound] = bw::Variant(GAMEBattleSnapshot::roundInfoToMap(captureRoundInfo()));
}

// --- continuing ---

bool GAMEWorld::initWhenContinueGame() {
    std::optional<GAMEBattleSnapshot> snapshot = GAMEBattleSnapshot::fromMap(level()->getLevelData());
    if (!snapshot) {
        BW_LOG_ERROR("the saved battle cannot be continued; a new battle starts");
        level()->removeLevelDataFile();
        return false;
    }
    const GAMEBattleSnapshot& s = *snapshot;
    level()->setCurrLevel(s.level);
    level()->setDifficulty(s.difficulty);
    initMap();

    m_roundManage = GAMERoundManage::createRoundManage();
    m_roundManage->setCurrRound(s.round);
    // Rounds of waves only: with random bursts the count may stand one past the level's rounds.
    const bool waves = level()->getMode() == 0 || level()->getMode() == 3;
    if (waves && m_roundManage->m_currRound != s.round)
        BW_LOG_WARN("battle snapshot: round %d is not a round of level %d; its rounds start again", s.round + 1, s.level + 1);
    m_roundManage->m_roundTime = s.roundDeltaTime;
    const size_t pending = m_roundManage->m_enemyConfigs.size();
    m_roundManage->setRoundEnemyLeft(s.roundLeftEnemy);
    if (s.roundLeftEnemy < 0 || static_cast<size_t>(s.roundLeftEnemy) > pending)
        BW_LOG_WARN("battle snapshot: %d spawns left is more than the round has; the round plays whole", s.roundLeftEnemy);

    if (initRootNode(UI_PLAY_CSB, true, false, false) && m_rootNode) m_rootNode->setLocalZOrder(kHudDepth);
    initDataUI();

    m_timeAccum = s.deltaTime;
    m_battleGold = s.battleGold;
    m_killedNum = s.killed;
    m_timeLeft = s.timeLeft;
    m_escapeLeft = s.escapeLeft;
    m_scores = s.scores;
    m_roundCalls = s.roundCalls;
    m_callGold = s.callGold;
    GAMEDataManager::_dataTurret->setCurrLevelSoldTurretNum(s.soldTurretNum);
    GAMEDataManager::_dataItem->setCurrLevelUseItemTimes(s.useItemTimes);

    GAMEDataTurret* turrets = GAMEDataManager::_dataTurret;
    turrets->clearSelectTurrets();
    for (int id : s.selectTurretIDs) {
        if (turrets->getTurretAttr(id)) turrets->addSelectTurret(id);
        else BW_LOG_WARN("battle snapshot: turret %d is not a turret of the game; left out of the bar", id);
    }
    initTurretBar();
    placeMapView();
    GAMEDataItem* items = GAMEDataManager::_dataItem;
    items->clearSelectItems();
    for (int id : s.selectIDs) {
        if (items->getItemAttr(id)) items->addSelectItem(id);
        else BW_LOG_WARN("battle snapshot: item %d is not an item of the game; left out of the bar", id);
    }
    initItemBar();

    m_continued = std::move(snapshot);
    bw::Stage::instance().scheduler().schedule(this, kContinueRebuildKey, [this](float dt) { rebuildContinuedBattle(dt); }, 0, 0, 0);
    // Read once: a continued battle left without saving cannot be continued again.
    level()->removeLevelDataFile();
    GAMEAddition::getInstance()->levelStart();
    return true;
}

void GAMEWorld::rebuildContinuedBattle(float dt) {
    if (!m_continued) return;
    const GAMEBattleSnapshot s = std::move(*m_continued);
    m_continued.reset();
    for (const auto& t : s.turrets) restoreTurret(t);
    for (const auto& it : s.items) restoreItem(it);
    for (const auto& e : s.enemies) restoreEnemy(e);
    initTimers();
    initTouchEvent();
    // Charged only now: a full charge announces the ready super turret, and its lesson pauses the
    // stage, which would hold this rebuild back and leave an empty map under the lesson.
    if (m_superTurret && s.superCharge) m_superTurret->setChargeValue(*s.superCharge);
    // Saved in its build phase (no round yet, no enemy): it opens in the phase again.
    if (s.round < 0 && s.enemies.empty() && m_roundManage && m_roundManage->m_currRound < 0) {
        openBuildPhase();
        return;
    }
    update(dt);
    // A battle that ended in that step (nothing left to escape, say) shows its end, not the map.
    if (!m_isWin && !m_isOver) gamePause(true, true);
}

bool GAMEWorld::gridTileOf(bw::Vec2 p, int& col, int& row) const {
    BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
    if (!grid || !m_map) return false;
    const bw::Vec2 t = getTileCoordinateByPosition(p);
    // Compared as floats first: a point far off the map has no int tile.
    if (!(t.x >= 0 && t.y >= 0 && t.x < static_cast<float>(grid->getColumns()) && t.y < static_cast<float>(grid->getRows())))
        return false;
    col = static_cast<int>(t.x);
    row = static_cast<int>(t.y);
    return true;
}

bool GAMEWorld::restoreTurret(const GAMEBattleSnapshot::Turret& saved) {
    const std::string at = GAMEBattleSnapshot::pointText(saved.pos);
    int col = 0, row = 0;
    if (!gridTileOf(saved.pos, col, row) || !isFreeTile(col, row)) {
        BW_LOG_WARN("battle snapshot: turret %d at %s is not on a free building tile; skipped", saved.id, at.c_str());
        return false;
    }
    bw::Rc<GAMETurret> turret = GAMETurret::create(saved.id);
    if (!turret) {
        BW_LOG_WARN("battle snapshot: turret %d is not a turret of the game; skipped", saved.id);
        return false;
    }
    BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
    grid->setHasBuilt(col, row, true);
    // The building rule holds for a rebuilt battle too: no turret may cut a path off.
    if (checkPathBlocked()) {
        grid->setHasBuilt(col, row, false);
        BW_LOG_WARN("battle snapshot: turret %d at %s would cut off an enemy route; skipped", saved.id, at.c_str());
        return false;
    }
    turret->setPosition(saved.pos);
    m_turrets.push_back(turret);
    m_map->addChild(turret, saved.zorder);
    for (int l = 1; l < saved.level; ++l) turret->levelUp(false);  // no gold is taken
    const auto& record = turret->record();
    record->col = col;
    record->row = row;
    m_turretRecords.push_back(record);
    return true;
}

bool GAMEWorld::restoreItem(const GAMEBattleSnapshot::Item& saved) {
    int col = 0, row = 0;
    if (!m_map || !gridTileOf(saved.pos, col, row)) {
        BW_LOG_WARN("battle snapshot: item %d stands outside the map; skipped", saved.id);
        return false;
    }
    bw::Rc<GAMEItem> item = GAMEItem::create(saved.id);
    if (!item || item->m_isWholeBattle) {
        BW_LOG_WARN("battle snapshot: item %d is not an item placed on the map; skipped", saved.id);
        return false;
    }
    if (!item->checkCanPut(col, row)) {
        BW_LOG_WARN("battle snapshot: item %d cannot go on tile (%d, %d); skipped", saved.id, col, row);
        return false;
    }
    BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
    if (isHaveItemPutted(col, row) || (item->m_isBlockPath && grid->isHasBuilt(col, row))) {
        BW_LOG_WARN("battle snapshot: item %d stands on a taken tile (%d, %d); skipped", saved.id, col, row);
        return false;
    }
    // Back as it was put down, untriggered; no use is spent again.
    item->setPosition(saved.pos);
    m_map->addChild(item, saved.zorder);
    m_items.push_back(item);
    if (item->m_isBlockPath) grid->setHasBuilt(col, row, true);
    item->usedItem();
    return true;
}

std::vector<GAMEBattleSnapshot::Item> GAMEWorld::captureItems() const {
    std::vector<GAMEBattleSnapshot::Item> out;
    for (const auto& item : m_items) out.push_back({item->m_id, item->position(), item->localZOrder()});
    return out;
}

bool GAMEWorld::restoreEnemy(const GAMEBattleSnapshot::Enemy& saved) {
    if (!m_map || !NodeMap::sharedMap()) return false;
    std::vector<pathNode*> checkPoints;
    for (const auto& c : saved.checkPoints) {
        pathNode* n = nodeOf(c);
        if (!n) {
            BW_LOG_WARN("battle snapshot: enemy %d has checkpoint %s outside the map; skipped", saved.id,
                        GAMEBattleSnapshot::cellText(c).c_str());
            return false;
        }
        checkPoints.push_back(n);
    }
    pathNode* current = nodeOf(saved.currNode);
    const bw::Size size = m_map->contentSize();
    const bool onMap = saved.pos.x >= -size.width && saved.pos.x <= 2 * size.width && saved.pos.y >= -size.height &&
                       saved.pos.y <= 2 * size.height;
    if (!current || !onMap) {
        BW_LOG_WARN("battle snapshot: enemy %d stands outside the map; skipped", saved.id);
        return false;
    }
    bw::Rc<GAMEEnemy> e = GAMEEnemy::create(saved.id);
    if (!e) {
        BW_LOG_WARN("battle snapshot: enemy %d is not an enemy of the game; skipped", saved.id);
        return false;
    }
    // Without a route the enemy's own search would kill it and pay its gold: leave it out instead.
    Astar probe;
    bool routed = false;
    if (e->isFlying()) {
        routed = probe.findPathFlyingMode(current, checkPoints.back());
    } else {
        std::vector<pathNode*> route = checkPoints;
        bool listed = false;
        for (pathNode* n : route) listed = listed || n == current;
        if (!listed) route.insert(route.begin(), current);
        if (route.size() < 2) route.push_back(checkPoints.back());
        routed = probe.findPath(route);
    }
    if (!routed) {
        BW_LOG_WARN("battle snapshot: enemy %d has no route from %s; skipped", saved.id,
                    GAMEBattleSnapshot::cellText(saved.currNode).c_str());
        return false;
    }
    e->setPosition(saved.pos);
    e->m_currNode = current;
    e->m_desNode = checkPoints.back();
    e->m_checkPointList = checkPoints;
    e->findPath();
    m_enemies.push_back(e);
    m_map->addChild(e, e->localZOrder());
    e->setOriginalHealth(saved.oriHealth);
    e->setHealth(saved.currHealth);
    // Status effects are not kept: the enemy walks at its own speed again.
    e->setOriginalSpeed(saved.oriSpeed);
    e->setHealthXishu(saved.healthXishu);
    e->setSpeedXishu(saved.speedXishu);
    e->updateZorder();
    e->setState(GAMEEnemy::kStatePathPending, true);
    return true;
}

// --- turning back ---

bool GAMEWorld::hasRoundInfo(unsigned roundsBack) const {
    if (!m_roundManage) return false;
    const int current = m_roundManage->m_currRound;
    if (current < 0 || roundsBack > static_cast<unsigned>(current)) return false;
    return m_roundInfos.count(current - static_cast<int>(roundsBack)) != 0;
}

bool GAMEWorld::readRoundInfo(unsigned roundsBack) {
    if (!hasRoundInfo(roundsBack)) return false;
    const int round = m_roundManage->m_currRound - static_cast<int>(roundsBack);
    auto found = m_roundInfos.find(round);
    std::optional<GAMEBattleSnapshot::RoundInfo> info = GAMEBattleSnapshot::roundInfoFromMap(found->second.asMap());
    if (!info) return false;

    // Tear down: the map takes its enemies, turrets, items, hint tiles and super turret with it.
    m_placingItem = nullptr;
    m_items.clear();
    releaseTurrets();
    for (auto& e : m_enemies) e->cleanup();
    m_enemies.clear();
    m_colorTiles.clear();
    for (auto& a : m_pendingArrows) a->cleanup();
    m_pendingArrows.clear();
    m_shownArrows.clear();
    m_buildingTurret = nullptr;
    m_isDragging = false;
    if (m_map) m_map->removeFromParent(true);
    m_map = nullptr;
    if (m_ownsGrids) {
        NodeMap::deleteMap();
        BuildingInfoMap::deleteBuildingInfoMap();
        m_ownsGrids = false;
    }
    initMap();

    m_roundManage->m_enemyConfigs.clear();
    m_roundManage->setCurrRound(round);
    m_battleGold = info->battleGold;
    m_escapeLeft = info->escapeLeft;
    m_scores = info->scores;
    // The gold of calls made since that round's start is gone with the rest of its gold.
    m_roundCalls = info->roundCalls;
    m_callGold = info->callGold;
    if (m_superTurret && info->superCharge) m_superTurret->setChargeValue(*info->superCharge);
    for (const auto& t : info->turrets) restoreTurret(t);
    for (const auto& it : info->items) restoreItem(it);
    return true;
}
