#include "screens/GAMELayerBuyItem.h"

#include <cstdio>
#include <string>

#include "app/GAMEUtility.h"
#include "data/GAMEDataCurrency.h"
#include "data/GAMEDataItem.h"
#include "data/GAMEDataManager.h"
#include "data/GAMESaveTransaction.h"
#include "data/GAMESoundManage.h"
#include "host/GAMEAddition.h"
#include "platform/Sprite.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"
#include "screens/GAMELayerCommonPopup.h"

bw::Rc<GAMELayerBuyItem> GAMELayerBuyItem::create(int itemId) {
    auto layer = bw::makeRc<GAMELayerBuyItem>();
    if (!layer->init(itemId)) return nullptr;
    return layer;
}

bool GAMELayerBuyItem::init(int itemId) {
    if (!GAMELayerPopup::init()) return false;
    if (!initRootNode(UI_BUY_ITEM_CSB, true, false, false)) return false;
    initCommonCloseBtn("btn_close");
    m_itemId = itemId;
    m_buyCount = kUsesPerPurchase;
    const GAMEItemAttr* a = GAMEDataManager::_dataItem ? GAMEDataManager::_dataItem->getItemAttr(itemId) : nullptr;
    if (auto* icon = dynamic_cast<bw::Sprite*>(GAMEUtility::seekNodeByName(m_rootNode, "item_icon")); icon && a)
        icon->setSpriteFrame(a->iconName);
    if (bw::UiButton* b = findButton("btn_gold_buy"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnGoldBuyItemTouchEvent(s, p); });
    if (bw::UiButton* b = findButton("btn_gem_buy"))
        b->setTouchHandler([this](bw::UiWidget* s, bw::TouchPhase p) { btnGemBuyItemTouchEvent(s, p); });
    // A price the player cannot pay shows red.
    const GAMEDataCurrency* purse = GAMEDataManager::_dataCurrency;
    if (auto* t = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(m_rootNode, "text_cost_gold"))) {
        t->setString("x" + std::to_string(a ? a->costGolds * m_buyCount : 0));
        if (a && purse && purse->getGoldsNum() < a->costGolds * m_buyCount) t->setTextColor(GAMEUtility::priceColor(false));
    }
    if (auto* t = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(m_rootNode, "text_cost_gem"))) {
        t->setString("x" + std::to_string(a ? a->costGems * m_buyCount : 0));
        if (a && purse && purse->getGemsNum() < a->costGems * m_buyCount) t->setTextColor(GAMEUtility::priceColor(false));
    }
    runCommonShowLayer({});
    return true;
}

void GAMELayerBuyItem::btnGoldBuyItemTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) playButtonSound();
    else if (phase == bw::TouchPhase::Ended) buy(false);
}

void GAMELayerBuyItem::btnGemBuyItemTouchEvent(bw::UiWidget*, bw::TouchPhase phase) {
    if (phase == bw::TouchPhase::Began) playButtonSound();
    else if (phase == bw::TouchPhase::Ended) buy(true);
}

void GAMELayerBuyItem::buy(bool withGems) {
    GAMEDataItem* items = GAMEDataManager::_dataItem;
    GAMEDataCurrency* currency = GAMEDataManager::_dataCurrency;
    const GAMEItemAttr* a = items ? items->getItemAttr(m_itemId) : nullptr;
    if (m_done || !a || !currency) return;
    const int cost = (withGems ? a->costGems : a->costGolds) * m_buyCount;
    const int have = withGems ? currency->getGemsNum() : currency->getGoldsNum();
    if (have < cost) {
        GAMELayerCommonPopup::pushTextPopup(withGems ? "shop_not_enough_gems" : "shop_not_enough_gold");
        return;
    }
    m_done = true;
    char event[40];
    std::snprintf(event, sizeof event, withGems ? "buyItem%d_gems" : "buyItem%d_gold", m_itemId);
    GAMEAddition::getInstance()->trackEvent(event);
    {
        GAMESaveTransaction booking;
        items->addItemLeftUseTimes(m_itemId, m_buyCount);
        if (withGems) currency->setGemsNum(have - cost);
        else currency->setGoldsNum(have - cost);
    }
    GAMESoundManage::getInstance()->playSound(SOUND_WIN_STAR);
    close();
}
