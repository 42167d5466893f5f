// GAMELayerChooseTurret: the turret choice before a battle (layout "choose_turret_csb"): the
// twelve turret kinds on a page view (locked ones grey, their button offering the unlock popup),
// an information panel with name, description and damage and range bars for upgrade level 1 to 3,
// and five slots showing the loadout, cheapest first. The loadout itself lives in GAMEDataTurret;
// this screen only edits and shows it.
#pragma once

#include <vector>

#include "screens/GAMELayerChoiceScreen.h"

namespace bw {
class Sprite;
class UiButton;
class UiImage;
class UiLoadingBar;
class UiText;
}

class GAMELayerChooseTurret : public GAMELayerChoiceScreen {
public:
    static constexpr int kSlotCount = 5;
    static constexpr const char* kSelectFrame = "images/turret_bnt_select.png";
    static constexpr const char* kUnlockFrame = "images/turret_bnt_unlock.png";

    static bw::Rc<GAMELayerChooseTurret> create();
    bool init() override;
    // Back to the level select; on to the item choice with at least one turret.
    void goBack() override;
    void goNext() override;
    // Every frame: select-button pictures and grey icons follow the lock states.
    void update(float dt) override;

    void turretTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnTurretLevelTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnSelectTurretTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void turretCaoTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);

    void updateInfo();
    void updateTurretPanel();
    void updateTurretLevelBtn();
    // The loadout as the slots show it: cheapest first, equal prices in the order chosen.
    static std::vector<int> loadoutForDisplay();

    std::vector<bw::UiImage*> m_caoList;
    std::vector<bw::Node*> m_turretIconList;
    std::vector<bw::UiButton*> m_selectBtnList;
    std::vector<bw::UiButton*> m_levelBtnList;
    int m_currTurretId = 7;
    int m_currLevel = 1;
    bw::UiText* m_textTurretName = nullptr;
    bw::Sprite* m_introTurretIcon = nullptr;
    bw::UiLoadingBar* m_damageBar = nullptr;
    bw::UiLoadingBar* m_rangeBar = nullptr;
    bw::UiText* m_textTurretDes = nullptr;
    bw::Node* m_turretPanel = nullptr;

protected:
    const char* tutorialEvent() const override { return "enterChooseTurret"; }
    const char* screenName() const override { return "turret choice"; }
};
