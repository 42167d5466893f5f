/*
 * Reads and raises the per-level star slots, and keeps a total in memory that is summed once at
 * construction and afterwards only adjusted by each gain.
 */
#include "data/GAMEDataStar.h"

#include <algorithm>

#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMESaveManage.h"

namespace {

bool isLevelIndex(int level) { return static_cast<unsigned>(level) < static_cast<unsigned>(GAMEDataLevel::kLevelCount); }
GAME_SAVE_ID starSlot(int level) { return static_cast<GAME_SAVE_ID>(SAVE_ID_LEVEL_STARS_1 + level); }
int unlockedLevels() { return GAMEDataManager::_dataLevel ? GAMEDataManager::_dataLevel->getUnlockedLevels() : 1; }

} // namespace

GAMEDataStar::GAMEDataStar() {
    const int unlocked = unlockedLevels();
    // An unlocked count beyond the last level does no harm, since getLevelStarNum answers 0 there.
    for (int i = 0; i < unlocked; ++i) m_totalStars += getLevelStarNum(i);
}

int GAMEDataStar::getLevelStarNum(int level) const {
    if (!isLevelIndex(level)) return 0;
    // The slot is unverified, so an edited value is possible; keep it to what a level can give.
    int stars = GAMESaveManage::getInstance()->getSaveValue(starSlot(level), 0, false).asInt();
    return std::clamp(stars, 0, kMaxStars);
}

void GAMEDataStar::setLevelStarNum(int level, int stars) {
    if (!isLevelIndex(level) || static_cast<unsigned>(stars) > static_cast<unsigned>(kMaxStars)) return;
    const int old = getLevelStarNum(level);
    if (stars <= old) return;
    GAMESaveManage::getInstance()->setSaveValue(starSlot(level), stars, false);
    // Only the gain is added: going from 1 star to 3 adds 2. A level not yet unlocked is saved but
    // left out, matching the constructor's sum.
    if (level < unlockedLevels()) m_totalStars += stars - old;
}

std::string GAMEDataStar::getTotalGetedStarNumStr() const { return std::to_string(m_totalStars); }
