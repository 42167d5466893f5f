// GAMEItemXiJinZhuangZhi: the gold-absorbing device. Stands on a buildable tile like a turret
// (it blocks the tile, so the path check applies) for the rest of the battle; an enemy within
// 175 may be worth double its gold (3 in 10, decided when it comes in) until 0.1 s after it leaves.
#pragma once

#include "battle/units/GAMEItem.h"

class GAMEItemXiJinZhuangZhi : public GAMEItem {
public:
    static constexpr float kRadius = 175;
    static constexpr float kEffectTime = 0.1f;
    static constexpr int kAnimationDepth = 200;

    bool init() override;
    bool checkCanPut(int x, int y) override;
    bool usedItem() override;
    void update(float dt) override;
};
