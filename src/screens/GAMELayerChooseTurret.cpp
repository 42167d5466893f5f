/*
 * Lets the player compare turrets by level, unlock them and put them in the loadout. Two kinds of
 * state meet here: m_currTurretId and m_currLevel belong to the screen and drive the information
 * panel, while the lock states and the loadout belong to GAMEDataTurret. Handlers change one or
 * the other and then call the matching update method; lock states are instead polled in update().
 * The slots show a sorted copy of the loadout, so drawing them and taking a turret out must both
 * go through loadoutForDisplay().
 */
#include "screens/GAMELayerChooseTurret.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/GAMESceneManager.h"
#include "app/GAMEUtility.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataTurret.h"
#include "platform/Log.h"
#include "platform/Renderer.h"
#include "platform/Sprite.h"
#include "platform/Stage.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLoadingBar.h"
#include "platform/ui/UiText.h"
#include "screens/GAMELayerCommonPopup.h"
#include "screens/GAMELayerUnlockTurret.h"

namespace {

std::string oneDecimal(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

GAMEDataTurret* turrets() { return GAMEDataManager::_dataTurret; }

} // namespace

bw::Rc<GAMELayerChooseTurret> GAMELayerChooseTurret::create() {
    auto layer = bw::makeRc<GAMELayerChooseTurret>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool GAMELayerChooseTurret::init() {
    if (!initChoiceScreen(UI_CHOOSE_TURRET_CSB, "btn_next")) return false;
    // Next leads to the item choice.
    prefetchNext(UI_CHOOSE_ITEM_CSB);
    std::vector<bw::UiWidget*> cells;
    if (!wireCells("turret_page", GAMEDataTurret::kFirstTurretId, GAMEDataTurret::kLastTurretId,
                   [this](bw::UiWidget* s, bw::TouchPhase p) { turretTouchEvent(s, p); }, cells))
        return false;
    for (bw::UiWidget* cell : cells) {
        const int id = cell->tag();
        bw::Node* icon = GAMEUtility::seekNodeByName(cell, format("turret%03d", id));
        if (!icon) {
            // Every cell must show its turret; a layout without one is broken.
            BW_LOG_ERROR("turret choice: cell %d has no icon \"%s\"", id, format("turret%03d", id).c_str());
            return false;
        }
        // update() uses the tag to look up whether this turret is unlocked.
        icon->setTag(id);
        m_turretIconList.push_back(icon);
        auto* select = dynamic_cast<bw::UiButton*>(GAMEUtility::seekNodeByName(cell, format("btn_t%03d", id)));
        // Unlike the icon, the button may be missing; touching the cell then still shows the
        // turret's information.
        if (select) {
            select->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnSelectTurretTouchEvent(s, p); });
            select->setTag(id);
            m_selectBtnList.push_back(select);
        }
    }
    m_turretPanel = GAMEUtility::seekNodeByName(m_rootNode, "turret_panel");
    m_caoList = wireSlots(m_turretPanel, "turret_cao_%d", kSlotCount,
                          [this](bw::UiWidget* s, bw::TouchPhase p) { turretCaoTouchEvent(s, p); });
    for (int n = 1; n <= 3; ++n) {
        bw::UiButton* b = findButton(format("btn_level%d", n));
        if (!b) continue;
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnTurretLevelTouchEvent(s, p); });
        // Tags run from 0 to 2 for levels 1 to 3, so the readers add one back.
        b->setTag(n - 1);
        m_levelBtnList.push_back(b);
    }
    // The information panel and the level buttons are filled from these two further down, so they
    // are set first.
    m_currTurretId = GAMEDataTurret::kFirstTurretId;
    m_currLevel = 1;
    m_textTurretName = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(m_rootNode, "text_turret_name"));
    m_introTurretIcon = dynamic_cast<bw::Sprite*>(GAMEUtility::seekNodeByName(m_rootNode, "intro_turret_icon"));
    m_damageBar = dynamic_cast<bw::UiLoadingBar*>(GAMEUtility::seekNodeByName(m_rootNode, "damage_bar"));
    m_rangeBar = dynamic_cast<bw::UiLoadingBar*>(GAMEUtility::seekNodeByName(m_rootNode, "range_bar"));
    m_textTurretDes = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(m_rootNode, "text_turret_des"));
    updateInfo();
    updateTurretPanel();
    updateTurretLevelBtn();
    // Applies the lock states at once instead of waiting for the first scheduled update.
    update(0);
    scheduleUpdate();
    return true;
}

void GAMELayerChooseTurret::update(float) {
    const GAMEDataTurret* data = turrets();
    if (!data) return;
    for (bw::UiButton* b : m_selectBtnList) {
        const char* frame = data->isTurretUnlock(b->tag()) ? kSelectFrame : kUnlockFrame;
        if (b->normalImage() != frame) b->setImages(frame, "", "");
    }
    for (bw::Node* icon : m_turretIconList) {
        // Looked up anew on each update, so the grey goes after an unlock without the popup having
        // to tell this screen.
        const std::string program = data->isTurretUnlock(icon->tag()) ? "" : bw::Renderer::kGrayscaleProgram;
        if (icon->programName() != program) icon->setProgramName(program);
    }
}

void GAMELayerChooseTurret::updateInfo() {
    const GAMEDataTurret* data = turrets();
    const GAMETurretAttr* a = data ? data->getTurretAttr(m_currTurretId) : nullptr;
    if (!a) return;
    // A level outside 1 to 3 is read as 1.
    const int n = m_currLevel == 2 || m_currLevel == 3 ? m_currLevel : 1;
    if (m_textTurretName) m_textTurretName->setString(textResource(a->name));
    if (m_introTurretIcon) m_introTurretIcon->setSpriteFrame(a->iconName);
    if (m_textTurretDes) m_textTurretDes->setString(textResource(a->describe(n)));
    const float bestRate = data->getHighestDamageRate();
    const float longest = data->getLongestRange();
    // Damage is divided by attackSpeed, so a smaller attackSpeed means a higher rate: 30 damage at
    // 0.5 gives 60. If the best rate is 120, the bar stands at 50 percent. The cast keeps the
    // division from dropping fractions.
    const float rate = static_cast<float>(a->damage(n)) / a->attackSpeed(n);
    // Without a positive maximum the bar is empty, which also avoids dividing by zero.
    if (m_damageBar) m_damageBar->setPercent(bestRate > 0 ? rate / bestRate * 100 : 0);
    if (m_rangeBar) m_rangeBar->setPercent(longest > 0 ? a->attackRange(n) / longest * 100 : 0);
    // What the level chosen gives, in the numbers a battle uses.
    if (auto* stats = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(m_rootNode, "text_level_stats")))
        stats->setString(fillIn(textResource("choose_turret_level_stats"),
                                {std::to_string(std::lround(rate)), oneDecimal(a->attackRange(n))}));
}

std::vector<int> GAMELayerChooseTurret::loadoutForDisplay() {
    const GAMEDataTurret* data = turrets();
    if (!data) return {};
    // Sorting works on this copy, so the order stored in GAMEDataTurret stays as it was.
    std::vector<int> ids = data->getSelectTurrets();
    auto cost = [data](int id) {
        const GAMETurretAttr* a = data->getTurretAttr(id);
        // A turret without attributes counts as costing 0 instead of being dropped from the list.
        return a ? a->buildCost1 : 0;
    };
    // Stable, so that equal costs keep their order: ids 7, 3, 9 costing 100, 50, 100 come out as
    // 3, 7, 9.
    std::stable_sort(ids.begin(), ids.end(), [&](int l, int r) { return cost(l) < cost(r); });
    return ids;
}

void GAMELayerChooseTurret::updateTurretPanel() {
    const GAMEDataTurret* data = turrets();
    std::vector<std::string> frames;
    for (int id : loadoutForDisplay()) {
        const GAMETurretAttr* a = data ? data->getTurretAttr(id) : nullptr;
        frames.push_back(a ? a->iconName : std::string());
    }
    showInSlots(m_caoList, frames);
}

void GAMELayerChooseTurret::updateTurretLevelBtn() {
    // An unknown level leaves the pictures as they are, whereas updateInfo() falls back to level
    // 1.
    if (m_currLevel < 1 || m_currLevel > 3) return;
    for (bw::UiButton* b : m_levelBtnList) {
        const int k = b->tag() + 1;
        // At level 2, button 2 takes its "_select" picture and buttons 1 and 3 go back to their
        // plain ones.
        b->setNormalImage(format(k == m_currLevel ? "images/shop_bnt_lv%d_select.png" : "images/shop_bnt_lv%d.png", k));
    }
}

void GAMELayerChooseTurret::turretTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase) {
    if (phase != bw::TouchPhase::Ended) return;
    m_currTurretId = sender->tag();
    updateInfo();
}

void GAMELayerChooseTurret::btnTurretLevelTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) {
        playButtonSound();
    } else if (phase == bw::TouchPhase::Ended) {
        m_currLevel = sender->tag() + 1;
        updateTurretLevelBtn();
        updateInfo();
    }
}

void GAMELayerChooseTurret::btnSelectTurretTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) {
        playButtonSound();
        return;
    }
    if (phase != bw::TouchPhase::Ended) return;
    GAMEDataTurret* data = turrets();
    if (!data) return;
    const int id = sender->tag();
    if (!data->isTurretUnlock(id)) {
        if (auto popup = GAMELayerUnlockTurret::create(id)) GAMELayerPopup::pushLayerPopup(popup.get());
        return;
    }
    data->addSelectTurret(id);
    updateTurretPanel();
}

void GAMELayerChooseTurret::turretCaoTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase) {
    if (phase != bw::TouchPhase::Ended) return;
    GAMEDataTurret* data = turrets();
    // The tag counts positions in the sorted order, so indexing the stored list could take out the
    // wrong turret. With 7, 3, 9 stored and shown as 3, 7, 9, slot 0 must take out 3, not 7.
    const std::vector<int> ids = loadoutForDisplay();
    const size_t index = static_cast<size_t>(sender->tag());
    if (!data || index >= ids.size()) return;
    sender->removeAllChildren();
    data->removeSelectTurret(ids[index]);
    updateTurretPanel();
}

void GAMELayerChooseTurret::goNext() {
    const GAMEDataTurret* data = turrets();
    // Missing turret data is treated like an empty loadout: the message appears and the screen
    // stays.
    if (data && !data->getSelectTurrets().empty()) GAMESceneManager::getInstance()->gotoChooseItemScene();
    else GAMELayerCommonPopup::pushTextPopup("choose_tower_no_selected_tower_tips");
}

void GAMELayerChooseTurret::goBack() { GAMESceneManager::getInstance()->gotoSelectScene(); }
