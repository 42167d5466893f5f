/*
 * Runs one battle from loading the map to its end or restart. init seeds the random numbers, then
 * either continues a saved battle or builds the map, rounds, HUD and timers in that order. From
 * then on update drives the fight on the game clock, while the display timers run on the
 * platform's scheduler and go on during a pause. The flags for build phase, pause, win and loss
 * steer nearly everything: update stands still under the last three, and the phase counts as a
 * pause. The node map and build grid are shared between battles, so just one world at a time may
 * own them.
 */
#include "battle/world/GAMEWorld.h"
#include "battle/world/GAMEWorldPointer.h"
#include "battle/units/GAMEKillPopups.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/GAME.h"
#include "app/GAMESceneManager.h"
#include "app/GAMEUtility.h"
#include "battle/turrets/GAMETurret.h"
#include "battle/units/GAMEEnemy.h"
#include "battle/units/GAMEItem.h"
#include "battle/units/GAMESuperTurret.h"
#include "battle/world/GAMEBattlePlan.h"
#include "battle/world/GAMEBattlePlanRecorder.h"
#include "battle/world/GAMEMap.h"
#include "battle/world/GAMEMapView.h"
#include "battle/world/GAMERoundManage.h"
#include "battle/world/GAMEWaveControlHud.h"
#include "data/GAMEDataItem.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataTurret.h"
#include "data/GAMEResManage.h"
#include "data/GAMESoundManage.h"
#include "host/GAMEAddition.h"
#include "map/BuildingInfoMap.h"
#include "map/GAMEPathArrow.h"
#include "map/MapTextParser.h"
#include "map/NodeMap.h"
#include "platform/Actions.h"
#include "platform/Log.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/ui/UiText.h"

// The current world, not owned through this pointer: the destructor and gameRestart clear it, and
// the next getCurrGameWorld makes a new world.
GAMEWorld* GAMEWorld::_gameWorldInstance = nullptr;
// A value of 0 or more becomes the seed of the next world made; a negative one means the current
// time is used.
long GAMEWorld::s_nextSeed = -1;

namespace {

// The keys under which initTimers registers the display timers, by position, and by which the
// destructor removes them. A timer added there needs its key here too, or it would outlive the
// world it captures.
const char* const kPlatformTimers[] = {"updateDataUI", "updateBuildTurret", "updateUseItem", "updatePathArrow", "updatePointer"};
constexpr const char* kHintTileEven = "images/play_tiled_tip_1.png";
constexpr const char* kHintTileOdd = "images/play_tiled_tip_2.png";

GAMEDataLevel* level() { return GAMEDataManager::_dataLevel; }

} // namespace

// The instance is set before init runs, so code reached from init that asks for the current world
// gets this one instead of starting a second.
GAMEWorld* GAMEWorld::getCurrGameWorld() {
    if (!_gameWorldInstance) {
        auto* world = new GAMEWorld();
        _gameWorldInstance = world;
        world->init();
    }
    return _gameWorldInstance;
}

// With the game's own scheduler and action runner, this world's update and actions follow the game
// clock.
GAMEWorld::GAMEWorld() {
    GAME* game = GAME::getInstance();
    if (game->m_scheduler) setScheduler(game->m_scheduler);
    if (game->m_actionManager) setActionRunner(game->m_actionManager);
}

// Puts back the state it shares with the rest of the game: grids, sound, time scale, speed and
// pause. The grids go only while m_ownsGrids is set, and the current-world pointer is cleared only
// if it still names this world, because after a restart both belong to the next battle.
GAMEWorld::~GAMEWorld() {
    if (m_ownsGrids) {
        NodeMap::deleteMap();
        BuildingInfoMap::deleteBuildingInfoMap();
    }
    if (_gameWorldInstance == this) _gameWorldInstance = nullptr;
    m_roundManage.reset();
    if (auto* sound = GAMESoundManage::getInstance()) sound->stopAllSound();
    GAME* game = GAME::getInstance();
    if (game->m_scheduler) game->m_scheduler->setTimeScale(1.0f);
    game->setSpeed(1);
    game->resume();
    // These timers capture this world by plain pointer, so they must be gone before it is.
    bw::Scheduler& platform = bw::Stage::instance().scheduler();
    for (const char* key : kPlatformTimers) platform.unschedule(this, key);
    platform.unschedule(this, kContinueRebuildKey);
    m_roundInfos.clear();
    m_turretIcons.clear();
    m_itemIcons.clear();
    m_colorTiles.clear();
    m_shownArrows.clear();
    m_pendingArrows.clear();
    m_buildingTurret = nullptr;
    m_placingItem = nullptr;
    m_items.clear();
    releaseTurrets();
    // Enemies go with clean-up so their effect lists (which hold them) are let go.
    for (auto& e : m_enemies) e->cleanup();
    m_enemies.clear();
}

// Returning early after a continued battle skips the whole setup below, so initWhenContinueGame
// has to leave the world complete by itself.
bool GAMEWorld::init() {
    if (!GAMELayer::init()) return false;
    m_battleSeed = s_nextSeed >= 0 ? s_nextSeed : static_cast<long>(GAMEUtility::getTimeSecondsNow());
    // Comes before the music choice and the making of the map and rounds, so what they draw
    // follows the seed. The plan's header records the same number.
    GAMEUtility::seedRandom(m_battleSeed);
    if (GAMEBattlePlanRecorder::isRecording()) {
        // The loadout as chosen, before the supply items leave the item bar.
        GAMEBattlePlanHeader header;
        // Levels count from 0 here and from 1 in the plan, as in the map file names: level 0 is
        // written as 1.
        header.level = level()->getCurrLevel() + 1;
        header.difficulty = level()->getDifficulty();
        header.seed = m_battleSeed;
        header.turrets = GAMEDataManager::_dataTurret->getSelectTurrets();
        header.items = GAMEDataManager::_dataItem->getSelectItems();
        GAMEBattlePlanRecorder::beginBattle(header);
    }
    GAMESoundManage::getInstance()->playMusic(GAMEUtility::RandomInt(SOUND_MUSIC_FIGHTING_1, SOUND_MUSIC_FIGHTING_2), true);
    // A saved battle is continued instead; one that does not read starts a new battle.
    if (level()->hasLevelDataFile() && initWhenContinueGame()) return true;
    initMap();
    m_roundManage = GAMERoundManage::createRoundManage();
    if (initRootNode(UI_PLAY_CSB, true, false, false) && m_rootNode) m_rootNode->setLocalZOrder(kHudDepth);
    initDataUI();
    initTurretBar();
    // Needs both the map and the loaded HUD, since the view is chosen around the HUD parts that
    // hudCover measures.
    placeMapView();
    initItemBar();
    initTimers();
    initTouchEvent();
    GAMEAddition::getInstance()->levelStart();
    return true;
}

// Also makes the map anew in mid-battle, so nothing here may count on being run just once. When
// the file gives no map it returns before touching m_map or the grids.
bool GAMEWorld::initMap() {
    char file[64];
    std::snprintf(file, sizeof file, "maps/level%d.tmx", level()->getCurrLevel() + 1);
    bw::Rc<GAMEMap> map = GAMEMap::create(file);
    if (!map) {
        BW_LOG_ERROR("m_map create error!");
        return false;
    }
    m_map = map.get();
    m_killPopups = std::make_unique<GAMEKillPopups>(*m_map);
    m_map->setName("battle_map");  // the tutorial lets drags through over it
    addChild(map, kMapDepth);
    const bw::Size content = m_map->contentSize();
    // Centres the map: a map 1600 wide in a view of 1280 starts at x = -160. placeMapView replaces
    // this once the HUD is there.
    m_map->setPosition((m_visibleSize.width - content.width) * 0.5f, (m_visibleSize.height - content.height) * 0.5f);
    // The child count serves as the upper bound for the layer numbers; a number without a layer is
    // passed over. The layers' depths go through the same mapping as the hint tiles and the super
    // turret, which keeps them comparable.
    for (size_t i = 0; i < m_map->childCount(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "ground%zu", i);
        if (bw::Node* layer = m_map->layer(name)) layer->setLocalZOrder(getObjectZorderOnMap(layer->localZOrder()));
    }
    // The node map and the build grid are shared, one battle at a time; this world deletes them.
    m_ownsGrids = true;
    // A map without usable nodes is logged and the battle goes on with 0 path layers.
    if (!NodeMap::createMapFromTmx(m_map->map())) BW_LOG_ERROR("battle map %s has no usable node map", file);
    m_pathLayers = NodeMap::sharedMap() ? NodeMap::sharedMap()->getZ() : 0;
    initBuildingInfo();
    initSuperTurret();
    // A map made anew mid-battle (time reversal) starts where the first one did.
    if (m_rootNode) placeMapView();
    return true;
}

// Gives one box per tile, in the map's own coordinates before scaling. The search through the
// layers stops at the first walkable one, so a tile walkable on several layers counts once.
std::vector<bw::Rect> GAMEWorld::roadCells() const {
    std::vector<bw::Rect> cells;
    const NodeMap* nodes = NodeMap::sharedMap();
    if (!nodes || !m_map) return cells;
    // The inner part of the tile, as the map's path-node markers draw it.
    const bw::Size tile = m_map->tileSize();
    // For tiles of 50 the box is 30 by 30 and leaves 10 free on each side.
    const bw::Size inner{tile.width * 0.6f, tile.height * 0.6f};
    for (int x = 0; x < nodes->getX(); ++x) {
        for (int y = 0; y < nodes->getY(); ++y) {
            bool road = false;
            for (int z = 0; z < nodes->getZ() && !road; ++z) road = nodes->getNode(x, y, z)->walkable;
            if (!road) continue;
            const bw::Vec2 c = getMapPositionByTileCoordinate(bw::Vec2(static_cast<float>(x), static_cast<float>(y)));
            cells.emplace_back(c.x - inner.width / 2, c.y - inner.height / 2, inner.width, inner.height);
        }
    }
    return cells;
}

// Gives the boxes of the HUD parts in this node's coordinates. Parts the layout lacks or hides are
// left out, so the result depends on which top bar is visible at the time of the call.
std::vector<bw::Rect> GAMEWorld::hudCover() const {
    std::vector<bw::Rect> cover;
    if (!m_rootNode) return cover;
    static const char* const kParts[] = {"top_bar_normal", "top_bar_time", "top_bar_no_time", "turret_panel",
                                         "item_panel",     "btn_play",     "btn_speed_up",    "btn_setting"};
    for (const char* name : kParts) {
        const bw::Node* part = GAMEUtility::seekNodeByName(m_rootNode, name);
        if (!part || !part->isVisible()) continue;
        const bw::Size size = part->contentSize();
        const bw::Vec2 corners[] = {{0, 0}, {size.width, 0}, {0, size.height}, {size.width, size.height}};
        // Corners are converted one by one and enclosed, which also holds for scaled or turned
        // parts. The first corner sets all four limits; starting from the zeros would stretch the
        // box to the origin.
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (size_t i = 0; i < 4; ++i) {
            const bw::Vec2 p = convertToNodeSpace(part->convertToWorldSpace(corners[i]));
            minX = i == 0 ? p.x : std::min(minX, p.x);
            minY = i == 0 ? p.y : std::min(minY, p.y);
            maxX = i == 0 ? p.x : std::max(maxX, p.x);
            maxY = i == 0 ? p.y : std::max(maxY, p.y);
        }
        cover.emplace_back(minX, minY, maxX - minX, maxY - minY);
    }
    return cover;
}

// The chosen scale and position are also kept in m_viewScale and m_viewPosition, apart from the
// map's own, which can change later. When no view is fully clear, the one returned is still used.
void GAMEWorld::placeMapView() {
    if (!m_map) return;
    const GAMEMapView view = GAMEMapView::choose(m_visibleSize, m_map->contentSize(), roadCells(), hudCover());
    if (!view.clear) BW_LOG_WARN("battle map: no view shows the whole road clear of the HUD; it starts at scale %.2f", view.scale);
    BW_LOG_DEBUG("battle map: starts at scale %.2f, lower left corner at (%.1f, %.1f)", view.scale, view.position.x,
                 view.position.y);
    m_viewScale = view.scale;
    m_viewPosition = view.position;
    m_map->setScale(view.scale);
    m_map->setPosition(view.position);
}

// Lays a hint tile over each cell that can be built on. The tiles stay hidden until
// setColorTileVisible shows them, and without a build grid there are none.
void GAMEWorld::initBuildingInfo() {
    if (!BuildingInfoMap::createBuildingInfoMapFromTmx(m_map->map())) return;
    BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
    GAMEResManage* res = GAMEResManage::getInstance();
    bw::SpriteFramePtr even = res->getSpriteFrameByName(kHintTileEven);
    const float tileWidth = m_map->tileSize().width;
    // Fits the picture to the tile width: a tile of 80 and a picture of 64 give 1.25. Both
    // pictures use the even one's scale; without it the scale stays 1.
    const float scale = even && even->originalSize().width > 0 ? tileWidth / even->originalSize().width : 1.0f;
    for (int row = 0; row < grid->getRows(); ++row) {
        for (int col = 0; col < grid->getColumns(); ++col) {
            if (!grid->isCanBuild(col, row)) continue;
            // The parity of column plus row makes a chequered pattern: cell (2, 3) sums to 5 and
            // takes the odd picture.
            bw::Rc<bw::Sprite> tile = res->getSpriteBySpriteFrameName((col + row) % 2 == 0 ? kHintTileEven : kHintTileOdd);
            tile->setPosition(getMapPositionByTileCoordinate(bw::Vec2(col, row)));
            tile->setVisible(false);
            tile->setScale(scale);
            m_map->addChild(tile, getObjectZorderOnMap(grid->getZorder(col, row)) + 1);
            m_colorTiles.push_back(tile);
        }
    }
}

void GAMEWorld::initSuperTurret() {
    // A point, two numbers in braces ("{600,400}"): the three-number reader would give (0, 0).
    bool ok = false;
    m_superTurretPos = MapTextParser::pointFromString(m_map->property("superTurretPos"), &ok);
    if (!ok) BW_LOG_WARN("battle map has no usable superTurretPos; the super turret stands at the corner");
    bw::Rc<GAMESuperTurret> super = GAMESuperTurret::create();
    if (!super) return;
    m_superTurret = super.get();
    super->setPosition(m_superTurretPos);
    // Two steps above a hint tile on height 0, which is drawn at + 1.
    m_map->addChild(super, getObjectZorderOnMap(0) + 3);
}

// scheduleUpdate follows the game clock, the five others the platform's scheduler. That is how the
// HUD, the picked turret or item and the arrows keep moving while the battle is paused.
void GAMEWorld::initTimers() {
    scheduleUpdate();
    bw::Scheduler& platform = bw::Stage::instance().scheduler();
    platform.schedule(this, kPlatformTimers[0], [this](float dt) { updateDataUI(dt); }, 0);
    platform.schedule(this, kPlatformTimers[1], [this](float dt) { updateReadyToBuildTurretState(dt); }, 0);
    platform.schedule(this, kPlatformTimers[2], [this](float dt) { updateReadyToUseItemState(dt); }, 0);
    platform.schedule(this, kPlatformTimers[3], [this](float dt) { updatePathArrow(dt); }, 0);
    // Checked on each tick, since the timer can run while there are no pointer hands.
    platform.schedule(this, kPlatformTimers[4], [this](float dt) {
        if (m_pointerHands) m_pointerHands->update(dt);
    }, 0);
    // Once now: a lesson that paused the stage before the first frame (the super turret's, on a
    // continued battle whose charge is full) would otherwise leave the HUD at zero lives and gold.
    updateDataUI(0);
}

// Judges the result of the previous tick before starting a new one. The win is checked first: in
// mode 1, reaching the kill target in the same tick as the time runs out wins. m_battleSeconds
// grows only here, so pauses do not count towards it.
void GAMEWorld::update(float dt) {
    if (m_isPaused || m_isOver || m_isWin) return;
    m_battleSeconds += dt;
    if (checkGameWin()) return;
    if (checkGameOver()) return;
    // Before the search and the sweep, so an enemy spawned now can get its route and take its
    // first step in this same tick.
    if (m_roundManage) m_roundManage->update(dt);
    runOneRouteSearch();
    sweepEnemies(dt);
    updateTurrets(dt);
    checkItem(dt);
    updateTimeLimit(dt);
}

// Does at most one search per tick, for the first waiting enemy in the list, which spreads the
// cost of a burst: ten waiting enemies take ten ticks.
void GAMEWorld::runOneRouteSearch() {
    for (auto& e : m_enemies) {
        if (!e->hasState(GAMEEnemy::kStatePathPending)) continue;
        // Keep it alive through the search: a failed search kills it and may release others.
        bw::Rc<GAMEEnemy> searching = e;
        // Cleared before the search, so a request made during it is kept for a later tick.
        searching->setState(GAMEEnemy::kStatePathPending, false);
        searching->findPath();
        // Leaving at once is required: the search may add enemies to the list, and the loop's
        // iterators would no longer hold.
        return;
    }
}

// Enemies marked dead or escaped by an update are taken out when a sweep next reaches them. The
// node index walks along with the list, so each erase must be matched by removeCurrent and each
// updated enemy by advance. After an erase i stays, because the next enemy has moved into its
// place.
void GAMEWorld::sweepEnemies(float dt) {
    if (NodeMap* nodes = NodeMap::sharedMap()) m_enemyNodeIndex.begin(m_enemies, nodes->getX(), nodes->getY(), nodes->getZ());
    // By index: an enemy's update may append released enemies (they are ticked this frame too).
    for (size_t i = 0; i < m_enemies.size();) {
        if (i + 4 < m_enemies.size()) m_enemies[i + 4]->prefetchForUpdate();
        if (i + 2 < m_enemies.size()) m_enemies[i + 2]->prefetchHealthBar();
        // A counted copy, not a reference: the enemy must survive its own erase, and an update
        // that appends to the list may move the list's storage.
        bw::Rc<GAMEEnemy> e = m_enemies[i];
        if (e->hasState(GAMEEnemy::kStateDeathFinished)) {
            e->removeFromParent(true);
            m_enemies.erase(m_enemies.begin() + static_cast<long>(i));
            m_enemyNodeIndex.removeCurrent();
            continue;
        }
        if (e->hasState(GAMEEnemy::kStateEscaped)) {
            // Sent while the enemy is still held, as listeners get a pointer to its own
            // m_costGold. It is good only during the dispatch.
            bw::Stage::instance().eventDispatcher().dispatchCustomEvent("enemyEscape", &e->m_costGold);
            e->removeFromParent(true);
            m_enemies.erase(m_enemies.begin() + static_cast<long>(i));
            m_enemyNodeIndex.removeCurrent();
            // The loss itself is judged at the start of the next update.
            m_escapeLeft -= 1;
            showEscapeHit();
            continue;
        }
        e->update(dt);
        m_enemyNodeIndex.advance(m_enemies);
        ++i;
    }
    m_enemyNodeIndex.end();
}

// Makes the escape counter swell to 1.3 and shrink back. Stopping the running actions first keeps
// quick escapes from fighting over the scale.
void GAMEWorld::showEscapeHit() {
    if (!m_textCanEscape) return;
    m_textCanEscape->stopAllActions();
    // Growing from 1.0 to 1.3 takes 0.1 seconds and a shorter way takes its share: from 1.15 it is
    // 0.05. Beyond 1.3 the time would be negative, hence the limit at 0.
    float grow = (1.3f - m_textCanEscape->scale()) / 0.3f * 0.1f;
    if (grow < 0) grow = 0;
    m_textCanEscape->runAction(bw::Chain::create({bw::GrowTo::create(grow, 1.3f), bw::GrowTo::create(0.1f, 1.0f)}));
}

// Counts only in a HUD with both the time text and the time bar. At 0.9 seconds gathered, a tick
// of 0.2 takes one second off and keeps 0.1. One call takes off one second at the most; a longer
// dt is worked off over the following calls.
void GAMEWorld::updateTimeLimit(float dt) {
    if (!m_textTime || !m_barTime) return;
    m_timeAccum += dt;
    if (m_timeAccum >= 1.0f) {
        // Keep the excess: a counted second is exactly one second of game clock.
        m_timeLeft -= 1;
        m_timeAccum -= 1.0f;
    }
    showTimeLeft();
}

// The total is cut to a whole number on each call, so the size of the portions matters: at factor
// 0.5, adding 5 twice to 0 gives 2 and then 4, while adding 10 once gives 5. A difficulty other
// than 1 or 2 uses 0.5.
void GAMEWorld::addScores(int n) {
    float factor = 0.5f;
    switch (level()->getDifficulty()) {
    case 1: factor = 0.75f; break;
    case 2: factor = 1.0f; break;
    default: break;
    }
    m_scores = static_cast<int>(static_cast<float>(m_scores) + static_cast<float>(n) * factor);
}

// Takes a point in the map's coordinates. Rows count from the top but positions from the bottom,
// so y is turned over: with tiles of 80 and a map 640 high, (200, 100) lies in column 2 and row
// 540 / 80 = 6.75, cut to 6. Points outside the map are not held to its range, and (0, 0) also
// stands for a map that cannot be used.
bw::Vec2 GAMEWorld::getTileCoordinateByPosition(bw::Vec2 p) const {
    if (!m_map || m_map->orientation() != bw::TmxMap::Orientation::Orthogonal) return {0, 0};
    const bw::Size tile = m_map->tileSize();
    if (tile.width <= 0 || tile.height <= 0) return {0, 0};
    return {std::trunc(p.x / tile.width), std::trunc((m_map->contentSize().height - p.y) / tile.height)};
}

// The way back, to the tile's centre: with 8 rows of 80, tile (2, 6) gives x = 200 and y = (8 - 6
// - 1) * 80 + 40 = 120.
bw::Vec2 GAMEWorld::getMapPositionByTileCoordinate(bw::Vec2 t) const {
    if (!m_map) return {25, 25};
    const bw::Size tile = m_map->tileSize();
    if (m_map->orientation() != bw::TmxMap::Orientation::Orthogonal) return {tile.width / 2, tile.height / 2};
    return {t.x * tile.width + tile.width / 2, (m_map->mapSize().height - t.y - 1) * tile.height + tile.height / 2};
}

void GAMEWorld::setColorTileVisible(bool visible) {
    for (auto& t : m_colorTiles) t->setVisible(visible);
}

void GAMEWorld::changeGameSpeed() {
    // 1, 2, 3, 1: the clock runs that many whole ticks a frame, so the battle plays out alike at any speed.
    m_gameSpeed = m_gameSpeed >= GAME::kMaxSpeed ? 1 : m_gameSpeed + 1;
    GAME::getInstance()->setSpeed(m_gameSpeed);
    recordAction("speed " + std::to_string(m_gameSpeed));
}

// Stamped with the battle's own seconds, so everything done during one pause carries the same time
// and keeps its order only by being recorded in turn.
void GAMEWorld::recordAction(const std::string& action) const {
    if (GAMEBattlePlanRecorder::isRecording()) GAMEBattlePlanRecorder::record(m_battleSeconds, action);
}

// May be called while already paused: it then changes just the tiles and arrows shown and records
// nothing.
void GAMEWorld::gamePause(bool showTiles, bool showArrows) {
    // The end of a battle pauses it too; that is not the player's pause.
    if (!m_isPaused && !m_isWin && !m_isOver) recordAction("pause");
    m_isPaused = true;
    GAME::getInstance()->pause();
    setColorTileVisible(showTiles);
    showPathArrow(showArrows, {-1, -1});
    judgeBtn();
}

void GAMEWorld::gameResume() {
    if (m_isBuildPhase) {
        // A menu or a lesson closed over the build phase goes back to it: only the start ends it.
        setColorTileVisible(true);
        showPathArrow(true, {-1, -1});
        judgeBtn();
        return;
    }
    // Recorded only when a pause really ends; a call on a running battle leaves no line.
    if (m_isPaused) recordAction("resume");
    m_isPaused = false;
    GAME::getInstance()->resume();
    // A turret still waiting to be placed leaves that state when play goes on.
    for (auto& t : m_turrets)
        if (t->isReadyToBuild()) t->setReadyToBuildState(false);
    setColorTileVisible(false);
    showPathArrow(false, {-1, -1});
    judgeBtn();
}

// Opens only on an untouched battle: no round begun (m_currRound still -1), no time played and no
// rebuild pending. Otherwise the call does nothing. m_openedInBuildPhase stays set after the phase
// ends, so that a restart can open it again.
void GAMEWorld::openBuildPhase() {
    const bool begun = !m_roundManage || m_roundManage->m_currRound >= 0 || m_battleSeconds > 0;
    if (m_isBuildPhase || m_isWin || m_isOver || isRebuildPending() || begun) return;
    m_isBuildPhase = true;
    m_openedInBuildPhase = true;
    m_isPaused = true;  // the phase is no pause of the player's: nothing is recorded
    gamePause(true, true);
    bw::Stage::instance().eventDispatcher().dispatchCustomEvent("buildPhase");
}

// False when there is no build phase to end, with nothing changed.
bool GAMEWorld::startFirstRound() {
    if (!m_isBuildPhase) return false;
    // Must be cleared before gameResume, which would otherwise take its build-phase branch and
    // leave the battle paused.
    m_isBuildPhase = false;
    recordAction("start");
    m_isPaused = false;  // resumed here, so no "resume" line follows the "start"
    gameResume();
    // At once, not on the next update: a tutorial step may hold the game still right after Start.
    if (m_waveHud) m_waveHud->refresh(0);
    bw::Stage::instance().eventDispatcher().dispatchCustomEvent("battleStarted");
    return true;
}

// Returns the reason for a refusal, or an empty string when the round was called. The order of the
// checks matters: each text relies on the ones before it. By the time canCallNextRound is asked,
// the last round and spawns still to come are ruled out, which leaves the empty map as the reason
// given.
std::string GAMEWorld::callNextRound() {
    if (m_isWin || m_isOver) return "the battle is over";
    if (m_isBuildPhase) return "the first round has not started yet";
    if (m_isPaused) return "the battle is paused";
    GAMEDataLevel* data = level();
    if (!m_roundManage || (data->getMode() != 0 && data->getMode() != 3)) return "this battle has no rounds to call";
    // Rounds count from 0: of 5 rounds, index 4 is the last, and 4 + 1 >= 5 refuses.
    if (m_roundManage->m_currRound + 1 >= data->getRound()) return "this is the last round";
    if (!m_roundManage->m_enemyConfigs.empty()) return "this round is still coming";
    if (!m_roundManage->canCallNextRound()) return "the field is clear: the next round comes by itself";
    const int gold = m_roundManage->callNextRound();
    if (gold < 0) return "the round cannot be called now";
    // Written only after the call succeeded, so a refused one leaves no trace in the plan.
    recordAction("call");
    if (m_waveHud) m_waveHud->bookCall(gold);
    return {};
}

// Once won it answers true without running gameWin again. Modes without a case, mode 3 among them,
// are not won here.
bool GAMEWorld::checkGameWin() {
    if (m_isWin) return true;
    bool won = false;
    switch (level()->getMode()) {
    case 0:
        // All three parts are needed: the map can be empty between two spawns of the last round,
        // and then only the waiting configs show that more is coming.
        won = m_roundManage && m_roundManage->m_currRound == level()->getRound() - 1 &&
              m_roundManage->m_enemyConfigs.empty() && m_enemies.empty();
        break;
    case 1: won = m_killedNum >= level()->getNeedKill(); break;
    case 2: won = m_escapeLeft >= 0 && m_killedNum >= level()->getNeedKill(); break;
    default: break;
    }
    if (!won) return false;
    gameWin();
    return true;
}

// update asks this after checkGameWin, so it decides only battles not won in the same tick.
bool GAMEWorld::checkGameOver() {
    if (m_isOver) return true;
    bool lost = false;
    switch (level()->getMode()) {
    case 0: lost = m_escapeLeft <= 0; break;
    case 1: lost = m_timeLeft <= 0; break;
    // Past the last allowed escape the battle is lost even at the kill target (the win needs
    // escapes left): every state ends.
    case 2: lost = m_escapeLeft < 0 || (m_escapeLeft <= 0 && m_killedNum < level()->getNeedKill()); break;
    default: break;
    }
    if (!lost) return false;
    gameOver();
    return true;
}

// The flag is set before gamePause, so that pause is not recorded as the player's. Removing the
// level's saved file keeps a finished battle from being continued. The figures are stored before
// the end layer and the "battleEnded" event, whose receivers may read them.
void GAMEWorld::gameWin() {
    m_isWin = true;
    m_isOver = false;
    GAMESoundManage::getInstance()->stopAllSound();
    gamePause(false, false);
    level()->removeLevelDataFile();
    // The HUD stops with the battle: the result booking reads the figures of this last frame.
    storeBattleFigures();
    if (GAMEBattlePlanRecorder::isRecording()) GAMEBattlePlanRecorder::endBattle(m_battleSeconds, "won", m_scores, m_battleGold);
    showEndLayer(true);
    postBattleEnded();
}

// Keeps the same order as gameWin, for the same reasons; a change to one belongs in the other.
void GAMEWorld::gameOver() {
    m_isWin = false;
    m_isOver = true;
    GAMESoundManage::getInstance()->stopAllSound();
    gamePause(false, false);
    level()->removeLevelDataFile();
    // The HUD stops with the battle: the result booking reads the figures of this last frame.
    storeBattleFigures();
    if (GAMEBattlePlanRecorder::isRecording()) GAMEBattlePlanRecorder::endBattle(m_battleSeconds, "lost", m_scores, m_battleGold);
    showEndLayer(false);
    postBattleEnded();
}

// Reached from a win, a loss and leaving the scene. A finished battle is also left later, and the
// flag keeps that from posting the event twice.
void GAMEWorld::postBattleEnded() {
    if (m_endPosted) return;
    m_endPosted = true;
    bw::Stage::instance().eventDispatcher().dispatchCustomEvent("battleEnded");
}

void GAMEWorld::exited() {
    GAMELayer::exited();
    postBattleEnded();  // left from the pause menu, or restarted
}

// The event is stopped for each key that arrives, even one that matches no case. Without pointer
// hands the slot keys do nothing and Back goes straight to the settings.
void GAMEWorld::keyProcess(bw::KeyCode key, bw::Event& event) {
    using A = bw::InputAction;
    event.stopPropagation();
    GAMEWorldPointer* hands = m_pointerHands.get();
    switch (key) {
    case A::Back:
        // A picked piece goes back first; then Escape is the way to the pause menu.
        if (!hands || !hands->putBack()) btnSettingTouchEvent();
        break;
    case A::PutBack:
        if (hands) hands->putBack();
        break;
    case A::KeepPicked:  // its press is heard in GAMEWorldTouch.cpp
        if (hands) hands->setKeepPicked(false);
        break;
    case A::Pause: btnPlayTouchEvent(); break;
    case A::SpeedUp: btnSpeedUpTouchEvent(); break;
    case A::CallRound: GAMEWorldPointer::callRound(*this); break;
    case A::PickTurretSlot1:
    case A::PickTurretSlot2:
    case A::PickTurretSlot3:
    case A::PickTurretSlot4:
    case A::PickTurretSlot5:
        // Gives the slot counted from 0: PickTurretSlot3 gives 2. This relies on the slot keys
        // being consecutive in the enum, as does the item case below.
        if (hands) hands->pickTurretSlot(static_cast<int>(key) - static_cast<int>(A::PickTurretSlot1));
        break;
    case A::UseItemSlot1:
    case A::UseItemSlot2:
    case A::UseItemSlot3:
        if (hands) hands->useItemSlot(static_cast<int>(key) - static_cast<int>(A::UseItemSlot1));
        break;
    default: break;
    }
}

// Swaps this world for a fresh one under the same parent. The parent and the build-phase flag are
// read first, before the removal. The saved file goes before the new world is made, because its
// init would otherwise continue the old battle.
void GAMEWorld::gameRestart() {
    bw::Node* parent = this->parent();
    const bool buildPhase = m_openedInBuildPhase;
    level()->removeLevelDataFile();
    GAMEDataManager::_dataTurret->setCurrLevelSoldTurretNum(0);
    GAMEDataManager::_dataItem->setCurrLevelUseItemTimes(0);
    // Removal may drop the last outside reference, and this method still runs on the object
    // afterwards.
    bw::Rc<GAMEWorld> self(this);
    removeFromParent(true);
    // The old world stays alive (held here) until the new one is made, but is no longer current.
    if (_gameWorldInstance == this) _gameWorldInstance = nullptr;
    // The old grids must go before the new world builds its own. Clearing the flag keeps this
    // world's destructor, which runs after that, from deleting the new ones.
    if (m_ownsGrids) {
        NodeMap::deleteMap();
        BuildingInfoMap::deleteBuildingInfoMap();
        m_ownsGrids = false;
    }
    m_items.clear();
    releaseTurrets();
    for (auto& e : m_enemies) e->cleanup();
    m_enemies.clear();
    GAME* game = GAME::getInstance();
    if (game->m_scheduler) game->m_scheduler->setTimeScale(1.0f);
    game->setSpeed(1);
    game->resume();
    // Makes a new world only because the instance pointer was cleared above.
    GAMEWorld* fresh = getCurrGameWorld();
    if (parent) parent->addChild(bw::Rc<bw::Node>(fresh), kWorldDepthInPlayLayer, "__GAMEWORLD__");
    fresh->gameResume();
    // After gameResume, so the phase's pause is the state that remains. The new world has played
    // no time and begun no round, as openBuildPhase requires.
    if (buildPhase) fresh->openBuildPhase();
}
