// GAMELayerShop: the shop (layout "shop_csb"), where gems buy gold in five fixed offers. It is
// pushed over the screen that opened it and pops itself, so that screen comes back unchanged.
// Its own top bar shows the counters but not the two "add" buttons.
#pragma once

#include "screens/GAMELayer.h"

class GAMELayerShop : public GAMELayer {
public:
    struct Offer {
        int gold;
        int gems;
    };
    static constexpr int kOfferCount = 5;
    static constexpr Offer kOffers[kOfferCount] = {{1000, 40}, {2500, 80}, {5000, 140}, {25000, 600}, {50000, 1000}};

    static bw::Rc<GAMELayerShop> create();
    bool init() override;
    void keyProcess(bw::KeyCode key, bw::Event& event) override;

    void btnAddGoldTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnAddGemsTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnBuyTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnBackTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    // The offer of a button's tag; nothing for a tag outside the table.
    void buy(int tag);

private:
    bool m_leaving = false;
};
