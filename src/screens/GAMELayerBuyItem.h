// GAMELayerBuyItem: the popup that sells three uses of a battle item for gold or for gems
// (layout "buy_item_csb"), from the item choice and from the battle's item bar. The price and
// the uses are booked together; short of money it shows a message over itself and charges nothing.
#pragma once

#include "screens/GAMELayerPopup.h"

class GAMELayerBuyItem : public GAMELayerPopup {
public:
    static constexpr int kUsesPerPurchase = 3;

    static bw::Rc<GAMELayerBuyItem> create(int itemId);
    using GAMELayerPopup::init;
    bool init(int itemId);

    void btnGoldBuyItemTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnGemBuyItemTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);

    int m_buyCount = kUsesPerPurchase;
    int m_itemId = 0;

private:
    void buy(bool withGems);
    bool m_done = false;  // a second tap while the panel drops out must not pay twice
};
