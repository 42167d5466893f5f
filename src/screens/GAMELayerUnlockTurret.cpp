/*
 * Fills the purchase popup's offer from a turret's attributes and supplies its two turret-specific
 * steps, the unlock and the event name.
 */
#include "screens/GAMELayerUnlockTurret.h"

#include <string>

#include "data/GAMEDataManager.h"
#include "data/GAMEDataTurret.h"

bw::Rc<GAMELayerUnlockTurret> GAMELayerUnlockTurret::create(int turretId) {
    auto layer = bw::makeRc<GAMELayerUnlockTurret>();
    if (!layer->init(turretId)) return nullptr;
    return layer;
}

bool GAMELayerUnlockTurret::init(int turretId) {
    // Kept because `grant` and `eventName` need the id after `init` is over.
    m_turretId = turretId;
    const GAMETurretAttr* a = GAMEDataManager::_dataTurret ? GAMEDataManager::_dataTurret->getTurretAttr(turretId) : nullptr;
    Offer offer;
    // An unknown turret or missing data leaves the offer at its defaults.
    if (a) offer = {a->iconName, textResource(a->name), a->unlockGold, a->unlockGem, true};
    return initPurchase(UI_UNLOCK_TURRET_CSB, {"turret_icon", "text_turret_name", "btn_gold_unlock", "btn_gem_unlock"},
                        offer);
}

void GAMELayerUnlockTurret::grant() {
    if (GAMEDataTurret* turrets = GAMEDataManager::_dataTurret) turrets->unlockTurret(m_turretId);
}

// Turret 3 paid with gems gives "unlockTower3_gems".
std::string GAMELayerUnlockTurret::eventName(bool withGems) const {
    return "unlockTower" + std::to_string(m_turretId) + (withGems ? "_gems" : "_gold");
}
