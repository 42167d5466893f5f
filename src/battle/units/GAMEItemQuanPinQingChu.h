// GAMEItemQuanPinQingChu: the full-screen clear. Dropped anywhere on the battle it plays its
// blast over the map, and at the blast's last frame every enemy takes 5000 damage of attack
// type 0 (enemies immune to that type keep their health).
#pragma once

#include "battle/units/GAMEItem.h"

class GAMEItemQuanPinQingChu : public GAMEItem {
public:
    static constexpr int kDamage = 5000;
    static constexpr int kAnimationDepth = 252;

    bool init() override;
    bool usedItem() override;
    // The blast's end: every enemy on the field is hit.
    static void strikeAll();
};
