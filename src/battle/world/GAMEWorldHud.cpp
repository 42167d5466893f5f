// The battle display: which top bar the mode shows, the turret and item bars, the texts, bars and
// icons it refreshes every frame (on the interface's scheduler, so they run while paused), the
// play, speed and settings buttons, and the arrows along the enemies' routes.
#include <cstdio>

#include "app/GAMEUtility.h"
#include "battle/world/GAMERoundManage.h"
#include "battle/world/GAMEMap.h"
#include "battle/world/GAMEWaveControlHud.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataItem.h"
#include "data/GAMEDataScores.h"
#include "data/GAMEDataTurret.h"
#include "data/GAMEResManage.h"
#include "map/Astar.h"
#include "map/BuildingInfoMap.h"
#include "map/GAMEPathArrow.h"
#include "platform/Renderer.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/Log.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLoadingBar.h"
#include "platform/ui/UiText.h"
#include "screens/GAMELayerPlaySetting.h"

namespace {

constexpr const char* kPlayFrame = "images/play_bnt_play.png";
constexpr const char* kPauseFrame = "images/play_bnt_zenting.png";
constexpr const char* kSpeed1Frame = "images/play_bnt_qianjin.png";
constexpr const char* kSpeed2Frame = "images/play_bnt_qianjin_1.png";
constexpr const char* kSpeed3Frame = "images/play_bnt_qianjin_2.png";

template <class T>
T* findIn(bw::Node* root, const char* name) {
    // Gives null both when the name is missing and when the node is of another type. Callers store
    // that null and test it later, so a layout without a widget just goes without its display.
    return dynamic_cast<T*>(GAMEUtility::seekNodeByName(root, name));
}

constexpr int kTurretSlots = 5;
constexpr int kItemSlots = 3;
constexpr float kItemIconScale = 0.6f;
// Multiplied by the tile width in updatePathArrow: a tile 50 wide gives scale 0.6, one 100 wide
// gives 1.2.
constexpr float kArrowScalePerTile = 0.6f / 50.0f;

// Supply items: not put in the bar; the last one chosen adds its gold at the start.
int supplyBonus(int id) {
    // The 0 also serves as the test for "not a supply item" in initItemBar, so a new supply item
    // needs a non-zero bonus here.
    switch (id) {
    case 5: return 5;
    case 6: return 10;
    case 7: return 20;
    default: return 0;
    }
}

// An unknown id or missing turret data gives price 0, which the icon refresh then treats as
// affordable.
int turretPrice(int id) {
    const GAMETurretAttr* a = GAMEDataManager::_dataTurret ? GAMEDataManager::_dataTurret->getTurretAttr(id) : nullptr;
    return a ? a->buildCost1 : 0;
}

// A null text is ignored, so lookup results can be passed in directly. The second number is handed
// over even when the format has one placeholder, and printf formatting ignores the surplus
// argument.
void setText(bw::UiText* text, const char* fmt, int a, int b = 0) {
    if (!text) return;
    char buf[48];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    text->setString(buf);
}

} // namespace

// Sets the starting gold, then picks the top bar by mode and looks up only the widgets that mode
// uses. Other methods test those pointers instead of the mode. With an unknown mode or a missing
// bar it returns early, and the buttons are not wired. The level must be loaded before the call.
void GAMEWorld::initDataUI() {
    GAMEDataLevel* level = GAMEDataManager::_dataLevel;
    m_battleGold = level->getStartGold();
    // The guard keeps a repeated call from adding a second wave display.
    if (!m_waveHud) {
        bw::Rc<GAMEWaveControlHud> hud = GAMEWaveControlHud::create(this, m_visibleOrigin, m_visibleSize);
        m_waveHud = hud.get();
        addChild(hud, kHudDepth + 1);
    }
    const int mode = level->getMode();
    const char* barName = mode == 0 ? "top_bar_normal" : mode == 1 ? "top_bar_time" : mode == 2 ? "top_bar_no_time" : nullptr;
    if (!barName) return;
    // Modes 0 and 2 count the enemies that may still escape, while mode 1 counts seconds. Both are
    // set before the bar is looked up, so the rules have their figures even if the layout lacks
    // the bar.
    if (mode == 0 || mode == 2) m_escapeLeft = level->getEscape();
    if (mode == 1) m_timeLeft = level->getTimeSeconds();
    bw::Node* bar = GAMEUtility::seekNodeByName(m_rootNode, barName);
    if (!bar) return;
    bar->setVisible(true);
    m_textGoldNum = findIn<bw::UiText>(bar, "text_gold_num");
    m_textScoreNum = findIn<bw::UiText>(bar, "text_score_num");
    if (mode == 0) m_textRoundNum = findIn<bw::UiText>(bar, "text_round_num");
    if (mode == 0 || mode == 2) m_textCanEscape = findIn<bw::UiText>(bar, "text_can_escape");
    if (mode == 1 || mode == 2) {
        m_textHasKill = findIn<bw::UiText>(bar, "text_has_kill");
        m_barKill = findIn<bw::UiLoadingBar>(bar, "jindu_kill");
    }
    if (mode == 1) {
        m_textTime = findIn<bw::UiText>(bar, "text_time");
        m_barTime = findIn<bw::UiLoadingBar>(bar, "jindu_time");
    }
    m_btnPlay = wireButton("btn_play", [this] { btnPlayTouchEvent(); });
    m_btnSpeedUp = wireButton("btn_speed_up", [this] { btnSpeedUpTouchEvent(); });
    wireButton("btn_setting", [this] { btnSettingTouchEvent(); });
    judgeBtn();
}

// The presence of a widget decides which figures the mode stores. The escape count may fall below
// zero in play but is stored as 0 then, so -2 is saved as 0.
void GAMEWorld::storeBattleFigures() {
    if (m_textScoreNum) GAMEDataManager::_dataScores->setCurrScores(m_scores);
    if (m_textCanEscape) GAMEDataManager::_dataLevel->setEscapeLeft(m_escapeLeft < 0 ? 0 : m_escapeLeft);
}

void GAMEWorld::updateDataUI(float dt) {
    // After a win or a loss nothing is refreshed or stored any more, so the figures stay as they
    // last were.
    if (m_isWin || m_isOver) return;
    if (m_waveHud) m_waveHud->refresh(dt);
    GAMEDataLevel* level = GAMEDataManager::_dataLevel;
    setText(m_textGoldNum, "%d", m_battleGold);
    // m_currRound counts from 0, so the first of ten rounds reads "1/10".
    if (m_textRoundNum && m_roundManage) setText(m_textRoundNum, "%d/%d", m_roundManage->m_currRound + 1, level->getRound());
    if (m_textScoreNum) setText(m_textScoreNum, "%d", m_scores);
    if (m_textCanEscape) setText(m_textCanEscape, "%d", m_escapeLeft < 0 ? 0 : m_escapeLeft);
    storeBattleFigures();
    if (m_textHasKill && m_barKill) {
        setText(m_textHasKill, "%d/%d", m_killedNum, level->getNeedKill());
        const int need = level->getNeedKill();
        // With a target of 40, 30 kills fill 75 percent, and 45 kills give 1.125, which is cut to
        // 100. A target of 0 shows a full bar and avoids the division.
        float fill = need > 0 ? static_cast<float>(m_killedNum) / static_cast<float>(need) : 1.0f;
        m_barKill->setPercent((fill > 1 ? 1 : fill) * 100);
    }
    for (size_t i = 0; i < m_turretIcons.size(); ++i) {
        bw::Sprite& icon = *m_turretIcons[i];
        // The icon's tag carries the turret id set in initTurretBar, so the price is looked up
        // without a separate list.
        const bool affordable = turretPrice(icon.tag()) <= m_battleGold;
        const std::string& program = affordable ? std::string() : bw::Renderer::kGrayscaleProgram;
        // The program is set only when affordability has changed, not on every frame.
        if (icon.programName() != program) icon.setProgramName(program);
        if (i < m_turretPriceTexts.size() && m_turretPriceTexts[i]) m_turretPriceTexts[i]->setTextColor(GAMEUtility::priceColor(affordable));
    }
    for (bw::UiText* times : m_itemTimesTexts) setText(times, "x%d", GAMEDataManager::_dataItem->getItemLeftUseTimes(times->tag()));
}

void GAMEWorld::initTurretBar() {
    bw::Node* panel = GAMEUtility::seekNodeByName(m_rootNode, "turret_panel");
    if (!panel) return;
    const std::vector<int> loadout = GAMEDataManager::_dataTurret->getSelectTurrets();
    // The loadout is cut to the slots available. With three turrets, slots 1 to 3 get the names
    // play_turret3, play_turret2 and play_turret1, and slots 4 and 5 are hidden.
    const int n = static_cast<int>(loadout.size() < kTurretSlots ? loadout.size() : kTurretSlots);
    GAMEResManage* res = GAMEResManage::getInstance();
    for (int i = 0; i < kTurretSlots; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "turret%d", i + 1);
        bw::Node* slot = GAMEUtility::seekNodeByName(panel, name);
        if (!slot) continue;
        const GAMETurretAttr* attr = i < n ? GAMEDataManager::_dataTurret->getTurretAttr(loadout[static_cast<size_t>(i)]) : nullptr;
        if (!attr || !slot->parent()) {
            slot->setVisible(false);
            continue;
        }
        bw::Rc<bw::Sprite> icon = res->getSpriteBySpriteFrameName(attr->iconName);
        // Numbered from the far end, so the cheapest turret (the last slot) is always number 1.
        std::snprintf(name, sizeof name, "play_turret%d", n - i);
        icon->setName(name);
        icon->setTag(attr->id);
        icon->setPosition(slot->position());
        // The icon becomes a sibling of the slot and sits at its position. The slot itself stays
        // visible because it holds the price text.
        slot->parent()->addChild(icon);
        bw::UiText* price = findIn<bw::UiText>(slot, "build_cost");
        setText(price, "%d", attr->buildCost1);
        // Both lists grow together, even when the price text is null, because updateDataUI pairs
        // them by index.
        m_turretIcons.push_back(icon);
        m_turretPriceTexts.push_back(price);
    }
}

// Must run after initDataUI, which assigns the starting gold and would overwrite the bonus added
// here. Supply items are taken out of the selection first, then the remaining items fill the bar.
void GAMEWorld::initItemBar() {
    GAMEDataItem* items = GAMEDataManager::_dataItem;
    int bonusItem = 0;
    // A copy, because removeSelectItem changes the selection while this loop runs. With 5 and 7
    // chosen, both are removed, but only 7 is kept as the bonus: it adds 20 gold and loses one
    // use, and item 5 keeps its uses.
    const std::vector<int> chosen = items->getSelectItems();
    for (int id : chosen) {
        if (supplyBonus(id) == 0) continue;
        items->removeSelectItem(id);
        bonusItem = id;
    }
    if (bonusItem) {
        m_battleGold += supplyBonus(bonusItem);
        items->addItemLeftUseTimes(bonusItem, -1);
        m_itemUses[bonusItem] += 1;
    }
    bw::Node* panel = GAMEUtility::seekNodeByName(m_rootNode, "item_panel");
    if (!panel) return;
    // Read after the removals above, so supply items take up no slot.
    const std::vector<int>& bar = items->getSelectItems();
    GAMEResManage* res = GAMEResManage::getInstance();
    for (int i = 0; i < kItemSlots; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "item%d", i + 1);
        bw::Node* slot = GAMEUtility::seekNodeByName(panel, name);
        if (!slot) continue;
        const GAMEItemAttr* attr = i < static_cast<int>(bar.size()) ? items->getItemAttr(bar[static_cast<size_t>(i)]) : nullptr;
        if (!attr || !slot->parent()) {
            slot->setVisible(false);
            continue;
        }
        bw::Rc<bw::Sprite> icon = res->getSpriteBySpriteFrameName(attr->iconName);
        std::snprintf(name, sizeof name, "play_item%d", i + 1);
        icon->setName(name);
        icon->setTag(attr->id);
        icon->setScale(kItemIconScale);
        icon->setPosition(slot->position());
        slot->parent()->addChild(icon);
        m_itemIcons.push_back(icon);
        if (auto* times = findIn<bw::UiText>(slot, "left_times")) {
            setText(times, "x%d", items->getItemLeftUseTimes(attr->id));
            // The tag gives updateDataUI the item id whose remaining uses this text shows.
            times->setTag(attr->id);
            m_itemTimesTexts.push_back(times);
        }
    }
}

void GAMEWorld::showTimeLeft() {
    setText(m_textTime, "%d:%d", m_timeLeft / 60, m_timeLeft % 60);
    const int total = GAMEDataManager::_dataLevel->getTimeSeconds();
    // A level without a time limit would divide by zero, so its bar is left alone. With 30 of 120
    // seconds left the bar stands at 25 percent, and a negative rest shows as 0.
    if (m_barTime && total > 0) {
        float fill = static_cast<float>(m_timeLeft) / static_cast<float>(total);
        m_barTime->setPercent((fill < 0 ? 0 : fill) * 100);
    }
}

// The play button shows what a press will do, so the play picture appears while paused. Call this
// after changing the pause state or the speed, since the pictures are not updated elsewhere in
// this display code. Speeds other than 1 and 2 get the third picture.
void GAMEWorld::judgeBtn() {
    if (m_btnPlay) m_btnPlay->setNormalImage(m_isPaused ? kPlayFrame : kPauseFrame);
    if (m_btnSpeedUp) m_btnSpeedUp->setNormalImage(m_gameSpeed == 1 ? kSpeed1Frame : m_gameSpeed == 2 ? kSpeed2Frame : kSpeed3Frame);
}

void GAMEWorld::btnPlayTouchEvent() {
    if (m_isWin || m_isOver) return;
    // The build phase is tested before the pause flag, so there the button starts the first round
    // whatever the flag says. The event below is chosen by the flag as it stands after the action.
    if (m_isBuildPhase) startFirstRound();
    else if (m_isPaused) gameResume();
    else gamePause(true, true);
    judgeBtn();
    bw::Stage::instance().eventDispatcher().dispatchCustomEvent(m_isPaused ? "battlePaused" : "battleResumed");
}

void GAMEWorld::btnSpeedUpTouchEvent() {
    changeGameSpeed();
    judgeBtn();
    bw::Stage::instance().eventDispatcher().dispatchCustomEvent("speedChanged");
}

void GAMEWorld::btnCallRoundTouchEvent() {
    // An empty string means the round was called; otherwise it holds the reason, which is only
    // logged.
    const std::string refused = callNextRound();
    if (!refused.empty()) BW_LOG_INFO("round not called: %s", refused.c_str());
}

void GAMEWorld::btnSettingTouchEvent() {
    gamePause(false, false);
    if (auto menu = GAMELayerPlaySetting::create()) GAMELayerPopup::pushLayerPopup(menu.get());
}

// Starts or stops the work that updatePathArrow does step by step. When starting, the shown arrows
// stay until the new set is ready, so the routes don't blink out. When stopping, they are only
// hidden and remain in m_shownArrows until the next set replaces them.
void GAMEWorld::showPathArrow(bool show, bw::Vec2 tile) {
    m_isShowPathArrow = show;
    m_arrowPathIndex = 0;
    m_arrowTile = tile;
    if (show) {
        // A new computation: what was being built for the last one is dropped.
        for (auto& a : m_pendingArrows) a->cleanup();
        m_pendingArrows.clear();
    } else {
        for (auto& a : m_shownArrows) a->setVisible(false);
    }
}

// Handles one path per call to spread the searches over frames. With three paths, calls one to
// three search and the fourth swaps the arrows in. A flight path uses up a call as well.
void GAMEWorld::updatePathArrow(float) {
    if (!m_isShowPathArrow || m_arrowPathIndex < 0 || !m_map) return;
    GAMEDataLevel* level = GAMEDataManager::_dataLevel;
    BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
    if (m_arrowPathIndex < level->getPathCount()) {
        // The index moves on before the search, so a path without a route is not tried again.
        const unsigned path = static_cast<unsigned>(m_arrowPathIndex++);
        if (level->isFlightPath(path) || !grid) return;  // flyers get no arrows
        const int x = static_cast<int>(m_arrowTile.x), y = static_cast<int>(m_arrowTile.y);
        // A tile outside the map ((-1, -1): the routes as they are) marks nothing.
        const bool inside = x >= 0 && y >= 0 && x < grid->getColumns() && y < grid->getRows();
        // The tile is marked only if nothing stands on it, so clearing it after the search cannot
        // erase a real building. The search lies between the two and must not gain an early
        // return, or the mark would stay on the grid.
        const bool mark = inside && !grid->isHasBuilt(x, y);
        if (mark) grid->setHasBuilt(x, y, true);
        Astar search;
        if (search.findPath(level->getPathCheckPointList(path))) {
            const std::vector<pathNode*> route = search.getPath();
            for (size_t i = 0; i < route.size(); ++i) {
                // The first node has no predecessor and the last no successor; null stands for the
                // missing neighbour.
                pathNode* previous = i > 0 ? route[i - 1] : nullptr;
                pathNode* next = i + 1 < route.size() ? route[i + 1] : nullptr;
                if (bw::Rc<GAMEPathArrow> a = GAMEPathArrow::createPathArrow(previous, route[i], next)) m_pendingArrows.push_back(a);
            }
        }
        if (mark) grid->setHasBuilt(x, y, false);
        return;
    }
    // Every path searched: the new arrows replace the shown ones all at once, in step with them.
    const float passed = m_shownArrows.empty() ? 0.0f : m_shownArrows.front()->getPassedTime();
    for (auto& a : m_shownArrows) a->removeFromParent(true);
    m_shownArrows.clear();
    const int depth = getObjectZorderOnMap(pathLayerCount() - 1) + GAMEPathArrow::kDepthOverRoad;
    const float scale = m_map->tileSize().width * kArrowScalePerTile;
    for (auto& a : m_pendingArrows) {
        m_map->addChild(a, depth);
        a->setScale(scale);
        a->setPassedTime(passed);
        m_shownArrows.push_back(a);
    }
    m_pendingArrows.clear();
    // The work is finished, and nothing more is searched until showPathArrow is called again.
    m_isShowPathArrow = false;
}
