// GAMELayerRate: the popup that asks the player to rate the game (layout "rate_csb"). The rate
// prompt scheduler decides when it comes; "rate now" goes to the store page, "later" only closes.
#pragma once

#include "screens/GAMELayerPopup.h"

class GAMELayerRate : public GAMELayerPopup {
public:
    static bw::Rc<GAMELayerRate> create();
    bool init() override;
    void btnRateTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnLaterTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
};
