// GAMETurretT018: the tesla coil. Each attack throws a short lightning arc from the sphere to the
// target and hurts it at once (lightning attack). It does not turn.
#pragma once

#include "battle/turrets/GAMETurret.h"
#include "platform/Sprite.h"

class GAMETurretT018 : public GAMETurret {
public:
    static constexpr int kAttackType = 3;
    static constexpr float kArcFrameSeconds = 0.05f;

    bool init() override;
    void attack() override;
    void updateSprite() override;
    void attackCallBack(bw::Node* arc);
    void cleanup() override;

    bw::Sprite* arc() const { return m_arc.get(); }

private:
    bw::Rc<bw::Sprite> m_arc;
};
