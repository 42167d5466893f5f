// GAMEDataScores: the best score of each level (unverified save slots, only ever raised) and the
// running score of the battle in progress, which the HUD stores and the result screen reads.
// Depends on GAMESaveManage only.
#pragma once

#include <string>

class GAMEDataScores {
public:
    GAMEDataScores() = default;

    int getLevelScoresNum(int level) const;  // 0 outside level indices 0 to 17
    void setLevelScoresNum(int level, int score);
    std::string getLevelScoresStr(int level) const;

    int getCurrScores() const { return m_currScores; }
    void setCurrScores(int scores) { m_currScores = scores; }

private:
    int m_currScores = 0;
};
