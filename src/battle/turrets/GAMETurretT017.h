// GAMETurretT017: the command beacon, the support turret. It never attacks: every frame it gives
// each turret within its reach (itself included) a damage bonus that lasts 0.1 s, so the bonus
// holds while the beacon stands and ends just after it is sold. The strongest beacon wins.
#pragma once

#include "battle/turrets/GAMETurret.h"

class GAMETurretT017 : public GAMETurret {
public:
    static constexpr float kBonusSeconds = 0.1f;
    static constexpr float kBonusByLevel[3] = {0.15f, 0.25f, 0.35f};
    static constexpr float kPulseSeconds = 0.2f;

    bool init() override;
    void update(float dt) override;
    void updateSprite() override;
    void levelUp(bool paid) override;
    void runNormalAction();

    float m_damageBonus = kBonusByLevel[0];
};
