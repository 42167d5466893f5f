// GAMEItemNiZhuanShiJian: the time reversal. Dropped on the battle it pauses it, shuts out all
// input while its animation plays, then turns the battle back to the start of the previous round
// (gold, escapes, score, charge, turrets and items as they were then) and resumes. In the first
// round there is nothing to go back to: a tip explains that and the use is kept.
#pragma once

#include "battle/units/GAMEItem.h"

class GAMEItemNiZhuanShiJian : public GAMEItem {
public:
    static constexpr int kAnimationDepth = 14;

    bool init() override;
    bool usedItem() override;
    const char* refusalReason() const override;
    // The animation's end: input back on, the battle turned back and resumed.
    void turnBack();

    unsigned m_backRounds = 1;
};
