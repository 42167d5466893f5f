// GAMETurretT010: the frost cannon. A homing frost orb that slows the target it hits for 2 s
// (more at higher levels); orbs whose target is lost vanish.
#pragma once

#include "battle/turrets/GAMETurretHoming.h"

class GAMETurretT010 : public GAMETurretHoming {
public:
    static constexpr float kSpeed = 300;
    static constexpr float kSlowSeconds = 2;
    static constexpr float kSlowByLevel[3] = {0.4f, 0.55f, 0.7f};

    bool init() override;
    void levelUp(bool paid) override;
    float m_slowValue = kSlowByLevel[0];

protected:
    bw::Rc<bw::Node> makeBullet(float exactAngleRadians) override;
    void showAttackFrame(int sectorAngle) override;
    void bulletHit(bw::Vec2 at, GAMEEnemy* target) override;
};
