// GAMETurretT015: the mortar. It lobs a shell at where the target stands (it cannot hit what is
// too close: its catalogue gives it a blind zone); the shell bursts where it lands, hurting and
// briefly slowing everything around. A shell in the air finishes its flight whatever happens.
#pragma once

#include "battle/turrets/GAMETurret.h"

class GAMETurretT015 : public GAMETurret {
public:
    static constexpr float kShellSpeed = 300;
    static constexpr float kBlastRadius = 50;
    static constexpr float kSlowSeconds = 1;
    static constexpr float kSlowByLevel[3] = {0.1f, 0.15f, 0.2f};

    bool init() override;
    void attack() override;
    void shot();
    void levelUp(bool paid) override;

    float m_shellSpeed = kShellSpeed;
    float m_slowValue = kSlowByLevel[0];
};
