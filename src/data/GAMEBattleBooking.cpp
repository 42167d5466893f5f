/*
 * Turns the counters a battle left behind into progress. goldReward() is pure arithmetic on its
 * arguments and the coefficient table, while book() reads the shared GAMEDataManager objects,
 * works out each figure and writes it back as it goes. Later steps use earlier results: the
 * penalties give the final score, the final score gives the gold, and the next level opens last. A
 * data object that is null has its step skipped or its figure counted as 0.
 */
#include "data/GAMEBattleBooking.h"

#include <algorithm>
#include <climits>

#include "data/GAMEDataCurrency.h"
#include "data/GAMEDataItem.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataScores.h"
#include "data/GAMEDataStar.h"
#include "data/GAMEDataTurret.h"
#include "data/GAMESaveTransaction.h"

const double GAMEBattleBooking::kGoldXishu[18][3] = {
    {0.00064, 0.00056, 0.00042}, {0.00094, 0.001, 0.00093},   {0.00056, 0.00058, 0.00054},
    {0.0006, 0.00062, 0.00057},  {0.00062, 0.00057, 0.00059}, {0.00147, 0.00163, 0.00145},
    {0.00081, 0.0009, 0.00081},  {0.0007, 0.00076, 0.0007},   {1.00029, 1.00092, 0.00984},
    {0.00067, 0.00071, 0.00058}, {0.00053, 0.00051, 0.00052}, {0.0007, 0.00075, 0.00066},
    {0.00064, 0.00056, 0.00042}, {0.00064, 0.00056, 0.00042}, {0.00064, 0.00056, 0.00042},
    {0.00064, 0.00056, 0.00042}, {0.00064, 0.00056, 0.00042}, {0.00064, 0.00056, 0.00042},
};

int GAMEBattleBooking::goldReward(int finalScore, int escaped, bool hasStars, bool win, int level, int difficulty) {
    // At most 24 escapes count, so the factor below runs from 1.0 (none) down to 0.04 and never
    // reaches 0.
    escaped = std::clamp(escaped, 0, 24);
    const float escapeFactor = static_cast<float>(25 - escaped) * 4 / 100;
    const float starFactor = hasStars ? 0.2f : 1.0f;
    const float outcomeFactor = win ? 1.0f : 0.25f;
    const int l = std::clamp(level, 0, 17);
    const int d = std::clamp(difficulty, 0, 2);
    const float xishu = static_cast<float>(kGoldXishu[l][d]);
    // With 10000 points, 5 escapes, stars, a win, level 0 and difficulty 0 this is 10000 * 0.8 *
    // 0.2 * 1 * 0.00064 * 30 = 30.72, which the cast cuts to 30.
    const float gold = static_cast<float>(finalScore) * escapeFactor * starFactor * outcomeFactor * xishu * 30;
    return static_cast<int>(gold);
}

int GAMEBattleBooking::grantTurretAfterWin() {
    GAMEDataTurret* turrets = GAMEDataManager::_dataTurret;
    if (!turrets) return -1;
    const int id = turrets->getCanUnlockTurretIdAfterWin();
    if (id != -1) turrets->unlockTurret(id);
    return id;
}

GAMEBattleBooking::Outcome GAMEBattleBooking::book(bool win) {
    GAMEDataLevel* level = GAMEDataManager::_dataLevel;
    GAMEDataStar* stars = GAMEDataManager::_dataStar;
    GAMEDataScores* scores = GAMEDataManager::_dataScores;
    GAMEDataCurrency* currency = GAMEDataManager::_dataCurrency;
    Outcome o;
    o.win = win;
    o.level = level ? level->getCurrLevel() : 0;
    o.difficulty = level ? std::clamp(level->getDifficulty(), 0, 2) : 0;
    const int L = o.level, D = o.difficulty;

    // Stars, score, gold, the granted turret and the next level change together or not at all.
    GAMESaveTransaction booking;
    // The grant looks at the unlocked levels before this win opens the next one.
    if (win) o.grantedTurret = grantTurretAfterWin();
    if (win && stars) stars->setLevelStarNum(L, D + 1);
    o.stars = stars ? stars->getLevelStarNum(L) : 0;

    o.turretsSold = GAMEDataManager::_dataTurret ? GAMEDataManager::_dataTurret->getCurrLevelSoldTurretNum() : 0;
    o.turretPenalty = -kPenaltyPerTurretSold * o.turretsSold;
    o.itemsUsed = GAMEDataManager::_dataItem ? GAMEDataManager::_dataItem->getCurrLevelUseItemTimes() : 0;
    o.itemPenalty = -kPenaltyPerItemUsed * o.itemsUsed;

    o.score = scores ? scores->getCurrScores() : 0;
    // Summed in 64 bits so that large penalties cannot overflow before the clamp. A score of 5000
    // with 2 turrets sold and 1 item used leaves 500; a third turret sold would give -1000, booked
    // as 0.
    const long long total = static_cast<long long>(o.turretPenalty) + o.itemPenalty + o.score;
    o.finalScore = static_cast<int>(std::clamp<long long>(total, 0, INT32_MAX));
    if (scores) scores->setLevelScoresNum(L, o.finalScore);

    o.escaped = level ? std::clamp(level->getEscape() - level->getEscapeLeft(), 0, 24) : 0;
    o.goldReward = std::min(goldReward(o.finalScore, o.escaped, o.stars != 0, win, L, D), kGoldCap);
    if (currency) currency->setGoldsNum(currency->getGoldsNum() + o.goldReward);

    // L counts from 0 and the unlocked levels are a count: with 3 unlocked, only a win on index 2
    // opens another. Replaying an older level opens nothing, nor does winning the last one.
    if (win && level && L == level->getUnlockedLevels() - 1 && L + 1 < GAMEDataLevel::kLevelCount) {
        level->levelUnlock();
        o.levelUnlocked = true;
    }
    return o;
}
