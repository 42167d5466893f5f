// GAMEDataStar: the best stars (0 to 3) of each level, in unverified save slots that are only
// ever raised, and their total over the unlocked levels. Reads the unlocked-level count from
// GAMEDataLevel, which the data manager makes first.
#pragma once

#include <string>

class GAMEDataStar {
public:
    static constexpr int kMaxStars = 3;

    GAMEDataStar();  // sums the best stars of the unlocked levels

    int getLevelStarNum(int level) const;  // 0 outside level indices 0 to 17
    void setLevelStarNum(int level, int stars);
    int getTotalGetedStarNum() const { return m_totalStars; }
    std::string getTotalGetedStarNumStr() const;

private:
    int m_totalStars = 0;
};
