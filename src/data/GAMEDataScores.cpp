/*
 * Keeps each level's best score in a save slot of its own, read afresh on every query and written
 * only when a new score beats it.
 */
#include "data/GAMEDataScores.h"

#include "data/GAMEDataLevel.h"
#include "data/GAMESaveManage.h"

namespace {

// The unsigned cast covers negatives too: -1 becomes a huge number and fails the comparison.
bool isLevelIndex(int level) { return static_cast<unsigned>(level) < static_cast<unsigned>(GAMEDataLevel::kLevelCount); }
GAME_SAVE_ID scoreSlot(int level) { return static_cast<GAME_SAVE_ID>(SAVE_ID_LEVEL_SCORES_1 + level); }

} // namespace

int GAMEDataScores::getLevelScoresNum(int level) const {
    if (!isLevelIndex(level)) return 0;
    return GAMESaveManage::getInstance()->getSaveValue(scoreSlot(level), 0, false).asInt();
}

void GAMEDataScores::setLevelScoresNum(int level, int score) {
    if (!isLevelIndex(level) || score < 0) return;
    if (score > getLevelScoresNum(level)) GAMESaveManage::getInstance()->setSaveValue(scoreSlot(level), score, false);
}

std::string GAMEDataScores::getLevelScoresStr(int level) const { return std::to_string(getLevelScoresNum(level)); }
