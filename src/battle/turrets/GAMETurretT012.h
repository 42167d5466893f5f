// GAMETurretT012: the frost pulse tower. Each attack sends a ring of frost out to the edge of its
// reach, hurting and slowing every enemy inside for 2 s. It does not turn; a crystal cluster is
// drawn over its base.
#pragma once

#include "battle/turrets/GAMETurret.h"

class GAMETurretT012 : public GAMETurret {
public:
    static constexpr float kSlowSeconds = 2;
    static constexpr float kSlowByLevel[3] = {0.45f, 0.6f, 0.7f};

    bool init() override;
    void attack() override;
    void updateSprite() override;
    void setReadyToBuildState(bool ready) override;
    void levelUp(bool paid) override;

    float m_slowValue = kSlowByLevel[0];
    bw::Sprite* m_topSprite = nullptr;
};
