/*
 * Prices an item's uses for the purchase popup, grants them and names the purchase event; init()
 * stores the id and count that grant() and eventName() read later.
 */
#include "screens/GAMELayerBuyItem.h"

#include <string>

#include "data/GAMEDataItem.h"
#include "data/GAMEDataManager.h"

bw::Rc<GAMELayerBuyItem> GAMELayerBuyItem::create(int itemId) {
    auto layer = bw::makeRc<GAMELayerBuyItem>();
    if (!layer->init(itemId)) return nullptr;
    return layer;
}

bool GAMELayerBuyItem::init(int itemId) {
    m_itemId = itemId;
    // Set before the offer is built, because both prices are multiplied by it: 40 gold a use makes
    // 120 for three.
    m_buyCount = kUsesPerPurchase;
    const GAMEItemAttr* a = GAMEDataManager::_dataItem ? GAMEDataManager::_dataItem->getItemAttr(itemId) : nullptr;
    Offer offer;
    // The layout names no item: its picture says which.
    if (a) offer = {a->iconName, "", a->costGolds * m_buyCount, a->costGems * m_buyCount, true};
    return initPurchase(UI_BUY_ITEM_CSB, {"item_icon", nullptr, "btn_gold_buy", "btn_gem_buy"}, offer);
}

void GAMELayerBuyItem::grant() {
    if (GAMEDataItem* items = GAMEDataManager::_dataItem) items->addItemLeftUseTimes(m_itemId, m_buyCount);
}

std::string GAMELayerBuyItem::eventName(bool withGems) const {
    return "buyItem" + std::to_string(m_itemId) + (withGems ? "_gems" : "_gold");
}
