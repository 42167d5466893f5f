// GAMEItemDiLei: the land mine. Lies on a walkable path cell; the first enemy within 20 sets it
// off, and every enemy within 75 dies outright (gold and score paid, immunity no help).
#pragma once

#include "battle/units/GAMEItem.h"

class GAMEItemDiLei : public GAMEItem {
public:
    static constexpr float kTriggerRadius = 20;
    static constexpr float kBlastRadius = 75;

    bool init() override;
    bool checkCanPut(int x, int y) override;
    void update(float dt) override;
    void excute();

    bool m_isExploded = false;
};
