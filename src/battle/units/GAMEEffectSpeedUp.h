// GAMEEffectSpeedUp: makes an enemy faster by a fraction of its current speed for a while.
#pragma once

#include "battle/units/GAMEEffect.h"

class GAMEEffectSpeedUp : public GAMEEffect {
public:
    static bw::Rc<GAMEEffectSpeedUp> create(float duration, float value);
    bool init(float duration, float value);

    void update(float dt) override;
    void castOver() override;
    void resetEffect() override;
    float value() const override { return m_value; }

    float m_value = 0;
    float m_duration = 0;
    bool m_isApplied = false;
};
