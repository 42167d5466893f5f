// GAMEDataCurrency: the player's golds and gems, each kept within 0 to 9,999,999 and written to
// its verified save slot on every change (a tampered slot reads as 0 golds, 100 gems). Callers
// add or subtract by setting the new total. Depends on GAMESaveManage only.
#pragma once

#include <string>

class GAMEDataCurrency {
public:
    static constexpr int kMaxAmount = 9999999;
    static constexpr int kDefaultGolds = 0;
    static constexpr int kDefaultGems = 100;

    GAMEDataCurrency();  // reads both slots

    int getGoldsNum() const { return m_golds; }
    int getGemsNum() const { return m_gems; }
    void setGoldsNum(int n);
    void setGemsNum(int n);
    std::string getGoldsNumStr() const;
    std::string getGemsNumStr() const;

private:
    int m_golds = 0;
    int m_gems = 0;
};
