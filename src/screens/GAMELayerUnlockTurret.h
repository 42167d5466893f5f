// GAMELayerUnlockTurret: the popup that unlocks a locked turret for gold or for gems (layout
// "unlock_turret_csb"), naming the turret under its picture. The payment is the purchase
// popup's.
#pragma once

#include "screens/GAMELayerPurchasePopup.h"

class GAMELayerUnlockTurret : public GAMELayerPurchasePopup {
public:
    static bw::Rc<GAMELayerUnlockTurret> create(int turretId);
    using GAMELayerPopup::init;
    bool init(int turretId);

    int m_turretId = 0;

protected:
    void grant() override;
    std::string eventName(bool withGems) const override;
};
