// GAMETurretSelectLayer: the menu a tap on a built turret opens around it: its range ring, its
// level, a level-up button with the price and a sell button with the refund. The level-up button
// follows the battle gold every frame (on the interface clock, so it keeps up while paused).
// Buttons act through the world's turret operations; a touch anywhere else closes the menu.
#pragma once

#include "platform/InputTypes.h"
#include "platform/Node.h"

class GAMETurret;
class GAMETurretRangeNode;

namespace bw {
class TouchOneByOneListener;
class UiButton;
class UiText;
class UiWidget;
}

class GAMETurretSelectLayer : public bw::Node {
public:
    static bw::Rc<GAMETurretSelectLayer> create(GAMETurret* turret);

    GAMETurretSelectLayer();
    ~GAMETurretSelectLayer() override;
    bool init(GAMETurret* turret);

    void btnLevelUpTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void btnSoldTouchEvent(bw::UiWidget* sender, bw::TouchPhase phase);
    void update(float dt) override;
    void close();

    // Held, so a turret sold some other way while its menu is open is never left dangling.
    bw::Rc<GAMETurret> m_turret;
    GAMETurretRangeNode* m_ring = nullptr;
    bw::UiButton* m_btnLevelUp = nullptr;
    bw::UiButton* m_btnSold = nullptr;
    bw::UiText* m_textLevel = nullptr;
    bw::UiText* m_levelUpCost = nullptr;

private:
    void setLevelUpAvailable(bool on);
    bw::Rc<bw::TouchOneByOneListener> m_touchListener;
    int m_greyed = -1;  // the level-up button's last state: 1 greyed, 0 normal
};
