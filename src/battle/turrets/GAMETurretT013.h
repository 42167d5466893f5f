// GAMETurretT013: the shock-wave hammer. Each attack sends a shock wave over its whole reach and
// hurts every enemy in it (shock-wave attack). It does not turn.
#pragma once

#include "battle/turrets/GAMETurret.h"

class GAMETurretT013 : public GAMETurret {
public:
    static constexpr int kAttackType = 2;
    static constexpr int kWaveFrames = 19;
    static constexpr float kWaveFrameSeconds = 0.015f;

    bool init() override;
    void attack() override;
    void updateSprite() override;
};
