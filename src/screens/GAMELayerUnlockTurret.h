// GAMELayerUnlockTurret: the popup that unlocks a locked turret for gold or for gems (layout
// "unlock_turret_csb"). The price and the unlock are booked together; short of money it shows a
// message over itself and charges nothing.
#pragma once

#include "screens/GAMELayerPopup.h"

class GAMELayerUnlockTurret : public GAMELayerPopup {
public:
    static bw::Rc<GAMELayerUnlockTurret> create(int turretId);
    using GAMELayerPopup::init;
    bool init(int turretId);

    void btnGoldUnlockTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnGemUnlockTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);

    int m_turretId = 0;

private:
    void unlock(bool withGems);
    bool m_done = false;  // a second tap while the panel drops out must not pay twice
};
