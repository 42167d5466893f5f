// GAMEEffectSlowDown: makes an enemy slower by a fraction of its current speed for a while; the
// enemy is drawn frozen while it carries one (unless m_noFrozenLook, as the slowing device sets).
#pragma once

#include "battle/units/GAMEEffect.h"

class GAMEEffectSlowDown : public GAMEEffect {
public:
    static bw::Rc<GAMEEffectSlowDown> create(float duration, float value);
    bool init(float duration, float value);

    void update(float dt) override;
    void castOver() override;
    void resetEffect() override;
    float value() const override { return m_value; }

    float m_value = 0;
    float m_duration = 0;
    bool m_isApplied = false;
    bool m_noFrozenLook = false;
};
