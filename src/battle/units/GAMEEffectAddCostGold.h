// GAMEEffectAddCostGold: while it lasts, an enemy may be worth twice its gold (a 3-in-10 roll made
// once, on the first tick); the gold-absorbing device renews one every frame.
#pragma once

#include "battle/units/GAMEEffect.h"

class GAMEEffectAddCostGold : public GAMEEffect {
public:
    static bw::Rc<GAMEEffectAddCostGold> create(float duration);
    bool init(float duration);

    void update(float dt) override;
    void castOver() override;

    float m_duration = 0;
    bool m_isApplied = false;
    bool m_isDoubled = false;
};
