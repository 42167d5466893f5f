// GAMEWorld: the battle. A screen layer that owns the battle map, the node map and build grid made
// from it, the enemies (and, as they land, turrets and items), the wave manager and the HUD. Its
// per-frame step runs on the game clock in a fixed order: end checks, spawns, one route search,
// the enemy sweep, turrets, items, the time limit. It decides victory and defeat by the level's
// mode and offers what units call: gold, score, kills, tile geometry, drawing depth.
// One world at a time, reached with getCurrGameWorld().
//
// Source files: GAMEWorld.cpp (set-up, frame, end, pause, destruction), GAMEWorldHud.cpp (the
// counters and buttons of the display), GAMEWorldSave.cpp (the snapshot, continuing, round
// infos), GAMEWorldSeams.cpp (what later pieces fill in).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/world/GAMEEnemyNodeIndex.h"
#include "battle/world/GAMEEnemyScanTable.h"
#include "data/GAMEBattleSnapshot.h"
#include "map/MapDepth.h"
#include "map/RouteCutCheck.h"
#include "platform/Variant.h"
#include "screens/GAMELayer.h"

class GAMEEnemy;
class GAMEItem;
class GAMEKillPopups;
class GAMEPathArrow;
class GAMEMap;
class GAMERoundManage;
class GAMESuperTurret;
class GAMETurret;
class GAMEWorldPointer;
struct GAMETurretRecord;
class GAMEWaveControlHud;

namespace bw {
class Event;
struct Touch;
class Sprite;
class UiButton;
class UiLoadingBar;
class UiText;
}

class GAMEWorld : public GAMELayer {
public:
    static constexpr int kMapDepth = 0;
    static constexpr int kHudDepth = 12;
    static constexpr int kEndLayerDepth = 14;
    static constexpr int kDraggedDepth = 251;
    static constexpr int kWorldDepthInPlayLayer = 2;
    // Platform-scheduler key of a continued battle's rebuild.
    static constexpr const char* kContinueRebuildKey = "initWhenContinueGame";

    // The current world; when there is none, makes one, makes it current and runs init(). The
    // caller adds it to a parent (or holds it), which owns it from then on.
    static GAMEWorld* getCurrGameWorld();
    // The current world, or null; never creates one.
    static GAMEWorld* existingGameWorld() { return _gameWorldInstance; }
    // Seeds the random draws of battles from now on with this value instead of the time (a
    // simulator's --seed, a replay); -1 goes back to the time.
    static void setBattleSeed(long seed) { s_nextSeed = seed; }

    GAMEWorld();
    ~GAMEWorld() override;

    bool init() override;
    void update(float dt) override;
    void keyProcess(bw::KeyCode key, bw::Event& event) override;
    void gameRestart();

    // --- set-up ---
    bool initMap();
    // Starts the map where no road cell is off the screen or under the HUD (GAMEMapView); needs the HUD.
    void placeMapView();
    // The road cells (every path node, spawns and exits too) in the map's space, and what the HUD
    // covers on screen: what placeMapView weighs.
    std::vector<bw::Rect> roadCells() const;
    std::vector<bw::Rect> hudCover() const;
    void initBuildingInfo();
    void initSuperTurret();
    void initTimers();

    // --- what units call ---
    void addBattleGoldNum(int n) { m_battleGold += n; }
    void addScores(int n);
    void enemyKilled() { m_killedNum += 1; }
    bw::Vec2 getTileCoordinateByPosition(bw::Vec2 p) const;
    bw::Vec2 getMapPositionByTileCoordinate(bw::Vec2 t) const;
    static int getObjectZorderOnMap(int layer) { return MapDepth::getObjectZorderOnMap(layer); }
    bool isHaveItemPutted(int x, int y) const;
    void checkItem(float dt);
    void setColorTileVisible(bool visible);

    // --- battle state ---
    void changeGameSpeed();
    void gamePause(bool showTiles, bool showArrows);
    void gameResume();
    void gameWin();
    void gameOver();
    // Posts "battleEnded" once: at a win or a loss, or when the battle leaves the screen unfinished.
    void postBattleEnded();
    void exited() override;
    bool checkGameWin();
    bool checkGameOver();
    // Victory and defeat layers; until they exist, the battle ends paused with a log line.
    void showEndLayer(bool win);

    // --- phases: building before the first round, then rounds ---
    // A new battle waits, paused with the build hints and routes shown, for the player to start
    // it; turrets placed meanwhile stand at once. Nothing happens for a battle that has begun
    // (a continued one included). Not recorded: the start is.
    void openBuildPhase();
    bool isBuildPhase() const { return m_isBuildPhase; }
    // Ends the build phase and lets the first round come ("battleStarted", recorded as "start").
    // False when there is no build phase.
    bool startFirstRound();
    // Calls the next round now, for gold (the wave manager's call); "" when done, else why not.
    // Recorded as "call".
    std::string callNextRound();

    // --- saving and continuing (GAMEWorldSave.cpp) ---
    // Writes the battle snapshot through the level data.
    void gameSave();
    // Keeps the state at the start of the current round in m_roundInfos.
    void saveRoundInfo();
    // Whether readRoundInfo(roundsBack) has a round to go back to (a continued battle keeps
    // none from before the snapshot).
    bool hasRoundInfo(unsigned roundsBack) const;
    // Turns the battle back to the start of round m_currRound - roundsBack; false, with nothing
    // changed, when there is no such round info.
    bool readRoundInfo(unsigned roundsBack);
    // Builds the battle from the level data's snapshot; the turrets, items and enemies follow on
    // the next frame, and then the battle waits, paused. False (the snapshot discarded, logged)
    // when the snapshot does not read: init then starts a new battle instead.
    bool initWhenContinueGame();
    // The battle as a snapshot (what gameSave writes) and as a round info.
    GAMEBattleSnapshot captureSnapshot() const;
    GAMEBattleSnapshot::RoundInfo captureRoundInfo() const;
    // A continued battle whose turrets, items and enemies are still to be rebuilt.
    bool isRebuildPending() const { return m_continued.has_value(); }

    // --- display (GAMEWorldHud.cpp) ---
    void initDataUI();
    void initTurretBar();
    void initItemBar();
    // Copies the score and the escapes left to the data the result screen books from.
    void storeBattleFigures();
    void updateDataUI(float dt);
    void judgeBtn();
    void btnPlayTouchEvent();
    void btnSpeedUpTouchEvent();
    // The call button (and the key for it): calls the next round and books its gold in the HUD.
    void btnCallRoundTouchEvent();
    void btnSettingTouchEvent();
    void showPathArrow(bool show, bw::Vec2 tile);
    void updatePathArrow(float dt);
    // --- turrets: the operations a player's touch ends in (GAMEWorldBuild.cpp) ---
    // WouldBlock: a path of the level would have no route; ShutsInEnemy: a walking enemy would not.
    enum class BuildRefusal { None, UnknownKind, NotEnoughGold, TileTaken, WouldBlock, ShutsInEnemy };
    // Buildable, nothing built there, no item on it.
    bool isFreeTile(int x, int y) const;
    // Some ground path of the level / some walking enemy has no route (with the grid as it is).
    bool checkPathBlocked();
    bool checkEnemyBlocked();
    // Building on the free tile would leave a ground path or a walking enemy without a route:
    // the same answer as those two with the tile built, searching only where the tile matters.
    // shutsInEnemy, when given, tells the second case (every path open, an enemy shut in).
    bool wouldCutRoute(int col, int row, bool* shutsInEnemy = nullptr);
    // Puts a made turret on a tile (price, free tile, blocking rule, payment, grid, re-planning,
    // "turretPlaced"); the turret must not be on the map's turret list yet.
    BuildRefusal placeTurret(const bw::Rc<GAMETurret>& turret, int col, int row);
    // Makes a turret of a kind and places it; null (with the reason) when refused.
    GAMETurret* buildTurret(int id, int col, int row, BuildRefusal* why = nullptr);
    GAMETurret* turretAt(int col, int row) const;
    // Level-up paid from the battle gold; false at the top level or without the gold.
    bool levelUpTurret(GAMETurret* turret);
    bool sellTurret(GAMETurret* turret);
    // Fires a ready super turret at a map point; false when it is not ready.
    bool fireSuperTurret(bw::Vec2 mapPoint);
    static const char* describe(BuildRefusal why);

    // --- the player's hands (building, items, touches) ---
    void updateReadyToBuildTurretState(float dt);
    void updateReadyToUseItemState(float dt);
    void initTouchEvent();
    // GAMEWorldTouch.cpp: the turret drag from the bar, the item drag as far as items go, and
    // the map's zoom and pan. Touches are in the layer's (screen) space.
    static constexpr int kRangeRingTag = 9999;
    static constexpr int kItemRingTag = 8888;
    static constexpr float kTurretLift = 75;    // a dragged turret rides this far above the finger
    static constexpr float kItemLift = 75;      // a dragged item this far left of it
    static constexpr float kFastMove = 25;      // a move faster than this skips the tile checks
    static constexpr float kMinMapScale = 1.0f;  // the player zooms out no further, unless the map starts smaller
    static constexpr float kMaxMapScale = 2.0f;
    static constexpr float kZoomRate = 1500;    // finger-distance change per 1.0 of scale
    // Starts dragging a turret of kind `id` at a screen point (a finger on the bar, or a key that
    // picked it); false when the gold is short or no turret is made.
    bool beginTurretDrag(int id, bw::Vec2 screenPoint);
    bool onTouchTurretBegan(bw::Touch& touch, bw::Event& event);
    void onTouchTurretMoved(bw::Touch& touch, bw::Event& event);
    void onTouchTurretEnded(bw::Touch& touch, bw::Event& event);
    void onTouchTurretCancelled();
    bool onTouchItemBegan(bw::Touch& touch, bw::Event& event);
    void onTouchItemMoved(bw::Touch& touch, bw::Event& event);
    void onTouchItemEnded(bw::Touch& touch, bw::Event& event);
    void onTouchItemCancelled();
    // Starts dragging item `id` from the bar at a screen point; false when no item is made.
    bool beginItemDrag(int id, bw::Vec2 screenPoint);
    // --- items: the operations an item drag ends in (GAMEWorldItems.cpp) ---
    enum class ItemRefusal { None, UnknownKind, NoUsesLeft, TileRefused, TileTaken, WouldBlock, ShutsInEnemy, NotNow };
    // Puts a made map item on a tile (the item's own rule, free tile, blocking rule for items that
    // block paths), lets it act and spends a use when it does.
    ItemRefusal placeItem(const bw::Rc<GAMEItem>& item, int col, int row);
    // Lets a made whole-battle item act; spends a use when it does. The item leaves the map.
    ItemRefusal useWholeBattleItem(const bw::Rc<GAMEItem>& item);
    // Makes item `id` and uses it (on tile col, row for map items), as the plan's "item" verb.
    // Checks first what would only be explained by a popup, and refuses it instead.
    ItemRefusal useItem(int id, int col, int row, std::string* reason = nullptr);
    static const char* describe(ItemRefusal why);
    // Uses of each item id spent in this battle (supplies included).
    const std::map<int, int>& itemUses() const { return m_itemUses; }
    void onTouchesBegan(const std::vector<bw::Touch*>& touches, bw::Event& event);
    void onTouchesMoved(const std::vector<bw::Touch*>& touches, bw::Event& event);
    void onTouchesEnded(const std::vector<bw::Touch*>& touches, bw::Event& event);
    void checkBoundary(bw::Vec2 centre);
    // The starting view's scale and place (placeMapView); zoom runs from that scale to kMaxMapScale.
    float m_viewScale = 1.0f;
    bw::Vec2 m_viewPosition;
    // The bar icon (turret or item) whose box holds a screen point, or null.
    bw::Sprite* turretIconAt(bw::Vec2 screenPoint) const;
    bw::Sprite* itemIconAt(bw::Vec2 screenPoint) const;
    // Map point under a screen point.
    bw::Vec2 mapPointOf(bw::Vec2 screenPoint) const;

    // Writes a player's action into the recorded plan, when one is being recorded.
    void recordAction(const std::string& action) const;
    // The seed of this battle's random draws.
    long battleSeed() const { return m_battleSeed; }

    // Game-clock seconds the battle has run (not while paused).
    double battleSeconds() const { return m_battleSeconds; }
    GAMERoundManage* roundManage() const { return m_roundManage.get(); }
    int pathLayerCount() const { return m_pathLayers; }
    // Map point of the super turret's place ("superTurretPos"), (0, 0) without one.
    bw::Vec2 superTurretPosition() const { return m_superTurretPos; }
    // While the frame's enemy sweep runs: the enemies by node, for collision avoidance. Null
    // outside the sweep (or when it cannot follow it), and callers walk m_enemies instead.
    const GAMEEnemyNodeIndex* enemyNodeIndex() const { return m_enemyNodeIndex.active() ? &m_enemyNodeIndex : nullptr; }
    // While the frame's turrets step: where the enemies stand, for their searches over the list.
    // Null outside that step, and callers read the enemies themselves.
    const GAMEEnemyScanTable* enemyScanTable() const { return m_enemyScanTable.covers(m_enemies) ? &m_enemyScanTable : nullptr; }

    // Fields, as units and screens know them.
    bool m_isPaused = false;
    bool m_isWin = false;
    bool m_isOver = false;
    bool m_endPosted = false;
    bool m_isDragging = false;
    float m_pinchDistance = 0;
    int m_gameSpeed = 1;
    GAMEMap* m_map = nullptr;
    std::vector<bw::Rc<GAMEEnemy>> m_enemies;
    std::vector<bw::Rc<GAMETurret>> m_turrets;  // placement order
    // Every turret that stood on the map in this battle, sold ones included, in placement order.
    std::vector<std::shared_ptr<GAMETurretRecord>> m_turretRecords;
    GAMESuperTurret* m_superTurret = nullptr;
    std::vector<bw::Rc<GAMEItem>> m_items;  // placed map items, in placement order
    std::vector<bw::Rc<bw::Sprite>> m_colorTiles;
    bw::Rc<GAMERoundManage> m_roundManage;
    int m_lastTile[2] = {-1, -1};
    // One per round started, for turning the battle back: gold, escapes, score, calls, the super
    // turret's charge and every turret and item (a few dozen bytes each), kept typed rather than
    // as property-list maps, which cost some 40 times as much.
    std::map<int, GAMEBattleSnapshot::RoundInfo> m_roundInfos;
    float m_timeAccum = 0;
    int m_escapeLeft = 0;
    int m_killedNum = 0;
    int m_timeLeft = 0;
    int m_battleGold = 0;
    int m_scores = 0;
    bw::UiText* m_textCanEscape = nullptr;
    bw::UiText* m_textHasKill = nullptr;
    bw::UiText* m_textTime = nullptr;
    bw::UiText* m_textGoldNum = nullptr;
    bw::UiText* m_textScoreNum = nullptr;
    bw::UiText* m_textRoundNum = nullptr;
    bw::UiLoadingBar* m_barKill = nullptr;
    bw::UiLoadingBar* m_barTime = nullptr;
    std::vector<bw::Rc<bw::Sprite>> m_turretIcons;
    std::vector<bw::UiText*> m_turretPriceTexts;  // each icon's price, red while it is out of reach
    std::vector<bw::Rc<bw::Sprite>> m_itemIcons;
    std::vector<bw::UiText*> m_itemTimesTexts;
    bw::UiButton* m_btnPlay = nullptr;
    bw::UiButton* m_btnSpeedUp = nullptr;
    bw::Vec2 m_buildCheckTile{-1, -1};
    RouteCutCheck m_routeCuts;  // the drag's and the drop's route checks on the grid as it stands
    int m_buildCheckPathIndex = 0;
    bool m_isBuildChecking = false;
    bw::Vec2 m_useCheckTile{-1, -1};
    int m_useCheckPathIndex = 0;
    bool m_isUseChecking = false;
    bool m_isShowPathArrow = false;
    bw::Vec2 m_arrowTile{-1, -1};
    int m_arrowPathIndex = 0;
    std::vector<bw::Rc<GAMEPathArrow>> m_shownArrows;
    std::vector<bw::Rc<GAMEPathArrow>> m_pendingArrows;
    // The turret being dragged from the bar; held, and on the map at kDraggedDepth meanwhile.
    bw::Rc<GAMETurret> m_buildingTurret;
    // The item being dragged from the bar; held, and on the map at kDraggedDepth meanwhile.
    bw::Rc<GAMEItem> m_placingItem;
    std::map<int, int> m_itemUses;
    // Rounds called early in this battle and the gold they paid (in the snapshot and round infos).
    int m_roundCalls = 0;
    int m_callGold = 0;
    // The build phase's panel, the next-round strip and the call button; null without a HUD.
    GAMEWaveControlHud* m_waveHud = nullptr;
    // The mouse and keyboard's ways in: picking by key, click to build, hovering, refusals.
    std::unique_ptr<GAMEWorldPointer> m_pointerHands;
    // The gold of kills, rising where they fell.
    std::unique_ptr<GAMEKillPopups> m_killPopups;

private:
    // The enemy sweep of the frame step: removes finished and escaped enemies, ticks the rest.
    void sweepEnemies(float dt);
    void runOneRouteSearch();
    void updateTurrets(float dt);
    // Lets go of the turrets and the super turret (their pieces on the map go with them).
    void releaseTurrets();
    void updateTimeLimit(float dt);
    void showEscapeHit();
    void showTimeLeft();

    // The rebuild of a continued battle, on the frame after initWhenContinueGame.
    void rebuildContinuedBattle(float dt);
    // Each puts one saved piece back, or logs why not and returns false.
    bool restoreTurret(const GAMEBattleSnapshot::Turret& saved);
    bool restoreItem(const GAMEBattleSnapshot::Item& saved);
    bool restoreEnemy(const GAMEBattleSnapshot::Enemy& saved);
    std::vector<GAMEBattleSnapshot::Item> captureItems() const;
    // The tile of a map point when it lies on the build grid.
    bool gridTileOf(bw::Vec2 p, int& col, int& row) const;

    static GAMEWorld* _gameWorldInstance;
    static long s_nextSeed;

    GAMEEnemyNodeIndex m_enemyNodeIndex;
    GAMEEnemyScanTable m_enemyScanTable;
    double m_battleSeconds = 0;
    long m_battleSeed = 0;
    int m_pathLayers = 0;
    bw::Vec2 m_superTurretPos;
    bool m_ownsGrids = false;
    bool m_isBuildPhase = false;
    bool m_openedInBuildPhase = false;  // a restart opens the new battle the same way
    std::optional<GAMEBattleSnapshot> m_continued;  // until the rebuild has run
};
