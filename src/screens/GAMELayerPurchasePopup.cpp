/*
 * Shows one offer with its two prices and takes the payment for it. A subclass calls initPurchase
 * with its layout and offer, and supplies grant() and eventName(); pay() calls these once the
 * purse has been found to cover the price. The offer is copied into m_offer, so later payments use
 * the prices that were shown.
 */
#include "screens/GAMELayerPurchasePopup.h"

#include "app/GAMEUtility.h"
#include "data/GAMEDataCurrency.h"
#include "data/GAMEDataManager.h"
#include "data/GAMESaveTransaction.h"
#include "data/GAMESoundManage.h"
#include "host/GAMEAddition.h"
#include "platform/Sprite.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"
#include "screens/GAMELayerCommonPopup.h"

bool GAMELayerPurchasePopup::initPurchase(GAME_RES_UI_ID layout, const Elements& elements, const Offer& offer) {
    if (!GAMELayerPopup::init()) return false;
    if (!initRootNode(layout, true, false, false)) return false;
    initCommonCloseBtn("btn_close");
    m_offer = offer;
    if (auto* icon = dynamic_cast<bw::Sprite*>(GAMEUtility::seekNodeByName(m_rootNode, elements.icon));
        icon && !offer.iconFrame.empty())
        icon->setSpriteFrame(offer.iconFrame);
    if (elements.name && !offer.name.empty())
        if (auto* t = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(m_rootNode, elements.name)))
            t->setString(offer.name);
    wireButton(elements.goldButton, [this] { pay(false); });
    wireButton(elements.gemButton, [this] { pay(true); });
    // A price the player cannot pay shows red.
    const GAMEDataCurrency* purse = GAMEDataManager::_dataCurrency;
    if (auto* t = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(m_rootNode, "text_cost_gold"))) {
        t->setString("x" + std::to_string(offer.gold));
        // Having exactly the price is enough: at a price of 100, 99 gold shows red and 100 does
        // not. The colour is set once, while the popup is built.
        if (offer.known && purse && purse->getGoldsNum() < offer.gold) t->setTextColor(GAMEUtility::priceColor(false));
    }
    if (auto* t = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(m_rootNode, "text_cost_gem"))) {
        t->setString("x" + std::to_string(offer.gems));
        if (offer.known && purse && purse->getGemsNum() < offer.gems) t->setTextColor(GAMEUtility::priceColor(false));
    }
    runCommonShowLayer({});
    return true;
}

void GAMELayerPurchasePopup::pay(bool withGems) {
    GAMEDataCurrency* currency = GAMEDataManager::_dataCurrency;
    if (m_done || !currency || !m_offer.known) return;
    const int cost = withGems ? m_offer.gems : m_offer.gold;
    // Read at the tap, not when the popup was built, so money gained or spent since then counts.
    const int have = withGems ? currency->getGemsNum() : currency->getGoldsNum();
    // Returns with m_done still false, so the player can try again on the same popup.
    if (have < cost) {
        GAMELayerCommonPopup::pushTextPopup(withGems ? "shop_not_enough_gems" : "shop_not_enough_gold");
        return;
    }
    m_done = true;
    GAMEAddition::getInstance()->trackEvent(eventName(withGems));
    {
        // The inner block sets how long the transaction lives: it ends after both the grant and
        // the price, and before the sound and the closing.
        GAMESaveTransaction booking;
        // grant() must not change the currency being paid with. The balance set next comes from
        // the amount read earlier: 500 less a price of 120 is stored as 380, overwriting what
        // grant() did to it.
        grant();
        if (withGems) currency->setGemsNum(have - cost);
        else currency->setGoldsNum(have - cost);
    }
    GAMESoundManage::getInstance()->playSound(SOUND_WIN_STAR);
    close();
}
