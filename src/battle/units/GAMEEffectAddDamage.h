// GAMEEffectAddDamage: makes a turret hit harder by a fraction of its current damage for a while
// (the support turret renews one every frame). Its acceptor is a turret; on any other unit it
// changes nothing and simply runs out.
#pragma once

#include "battle/units/GAMEEffect.h"

class GAMEEffectAddDamage : public GAMEEffect {
public:
    static bw::Rc<GAMEEffectAddDamage> create(float duration, float value);
    bool init(float duration, float value);

    void update(float dt) override;
    void castOver() override;
    void resetEffect() override;
    float value() const override { return m_value; }

    float m_value = 0;
    float m_duration = 0;
    bool m_isApplied = false;

private:
    // The turret-side change, by the factor (m_value + 1): multiply when applying, divide when
    // undoing. False when the acceptor is not a turret.
    bool applyToAcceptor();
    bool undoOnAcceptor();
};
