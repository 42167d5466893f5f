#include "screens/GAMELayerUnlockTurret.h"

#include <cstdio>
#include <string>

#include "app/GAMEUtility.h"
#include "data/GAMEDataCurrency.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataTurret.h"
#include "data/GAMESaveTransaction.h"
#include "data/GAMESoundManage.h"
#include "host/GAMEAddition.h"
#include "platform/Sprite.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"
#include "screens/GAMELayerCommonPopup.h"

bw::Rc<GAMELayerUnlockTurret> GAMELayerUnlockTurret::create(int turretId) {
    auto layer = bw::makeRc<GAMELayerUnlockTurret>();
    if (!layer->init(turretId)) return nullptr;
    return layer;
}

bool GAMELayerUnlockTurret::init(int turretId) {
    if (!GAMELayerPopup::init()) return false;
    if (!initRootNode(UI_UNLOCK_TURRET_CSB, true, false, false)) return false;
    initCommonCloseBtn("btn_close");
    m_turretId = turretId;
    const GAMETurretAttr* a = GAMEDataManager::_dataTurret ? GAMEDataManager::_dataTurret->getTurretAttr(turretId) : nullptr;
    if (auto* icon = dynamic_cast<bw::Sprite*>(GAMEUtility::seekNodeByName(m_rootNode, "turret_icon")); icon && a)
        icon->setSpriteFrame(a->iconName);
    if (bw::UiButton* b = findButton("btn_gold_unlock"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnGoldUnlockTouchEvent(s, p); });
    if (bw::UiButton* b = findButton("btn_gem_unlock"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnGemUnlockTouchEvent(s, p); });
    // A price the player cannot pay shows red.
    const GAMEDataCurrency* purse = GAMEDataManager::_dataCurrency;
    if (auto* t = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(m_rootNode, "text_cost_gold"))) {
        t->setString("x" + std::to_string(a ? a->unlockGold : 0));
        if (a && purse && purse->getGoldsNum() < a->unlockGold) t->setTextColor(GAMEUtility::priceColor(false));
    }
    if (auto* t = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(m_rootNode, "text_cost_gem"))) {
        t->setString("x" + std::to_string(a ? a->unlockGem : 0));
        if (a && purse && purse->getGemsNum() < a->unlockGem) t->setTextColor(GAMEUtility::priceColor(false));
    }
    runCommonShowLayer({});
    return true;
}

void GAMELayerUnlockTurret::btnGoldUnlockTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) playButtonSound();
    else if (phase == bw::TouchPhase::Ended) unlock(false);
}

void GAMELayerUnlockTurret::btnGemUnlockTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) playButtonSound();
    else if (phase == bw::TouchPhase::Ended) unlock(true);
}

void GAMELayerUnlockTurret::unlock(bool withGems) {
    GAMEDataTurret* turrets = GAMEDataManager::_dataTurret;
    GAMEDataCurrency* currency = GAMEDataManager::_dataCurrency;
    const GAMETurretAttr* a = turrets ? turrets->getTurretAttr(m_turretId) : nullptr;
    if (m_done || !a || !currency) return;
    const int cost = withGems ? a->unlockGem : a->unlockGold;
    const int have = withGems ? currency->getGemsNum() : currency->getGoldsNum();
    if (have < cost) {
        GAMELayerCommonPopup::pushTextPopup(withGems ? "shop_not_enough_gems" : "shop_not_enough_gold");
        return;
    }
    m_done = true;
    char event[40];
    std::snprintf(event, sizeof event, withGems ? "unlockTower%d_gems" : "unlockTower%d_gold", m_turretId);
    GAMEAddition::getInstance()->trackEvent(event);
    {
        GAMESaveTransaction booking;
        turrets->unlockTurret(m_turretId);
        if (withGems) currency->setGemsNum(have - cost);
        else currency->setGoldsNum(have - cost);
    }
    GAMESoundManage::getInstance()->playSound(SOUND_WIN_STAR);
    close();
}
