// GAMELayerBuyItem: the popup that sells three uses of a battle item for gold or for gems
// (layout "buy_item_csb"), from the item choice and from the battle's item bar. The payment is
// the purchase popup's.
#pragma once

#include "screens/GAMELayerPurchasePopup.h"

class GAMELayerBuyItem : public GAMELayerPurchasePopup {
public:
    static constexpr int kUsesPerPurchase = 3;

    static bw::Rc<GAMELayerBuyItem> create(int itemId);
    using GAMELayerPopup::init;
    bool init(int itemId);

    int m_buyCount = kUsesPerPurchase;
    int m_itemId = 0;

protected:
    void grant() override;
    std::string eventName(bool withGems) const override;
};
