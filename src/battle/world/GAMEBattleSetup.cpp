/*
 * Translates difficulty names, derives a default turret loadout from the unlock levels in the
 * turret data, and writes a chosen battle into the shared objects of GAMEDataManager. prepare
 * checks its level and difficulty before the first write. defaultTurretLoadout only reads, so its
 * result takes effect when a caller passes it to prepare.
 */
#include "battle/world/GAMEBattleSetup.h"

#include <algorithm>
#include <cctype>

#include "data/GAMEDataItem.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataTurret.h"

int GAMEBattleSetup::difficultyFromName(const std::string& text) {
    std::string t;
    // The cast to unsigned char matters: tolower is undefined for negative values other than EOF,
    // which a plain char can hold.
    for (char c : text) t.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (t == "casual" || t == "0") return 0;
    if (t == "tough" || t == "1") return 1;
    if (t == "heroic" || t == "2") return 2;
    return -1;
}

const char* GAMEBattleSetup::difficultyName(int difficulty) {
    switch (difficulty) {
    case 0: return "casual";
    case 1: return "tough";
    case 2: return "heroic";
    default: return "unknown";
    }
}

std::vector<int> GAMEBattleSetup::defaultTurretLoadout(int levelIndex) {
    struct Unlock {
        int level, id;
    };
    std::vector<Unlock> unlocked;
    const GAMEDataTurret* turrets = GAMEDataManager::_dataTurret;
    // Without turret data the loop never runs and the loadout comes out empty.
    for (int id = GAMEDataTurret::kFirstTurretId; turrets && id <= GAMEDataTurret::kLastTurretId; ++id) {
        const GAMETurretAttr* a = turrets->getTurretAttr(id);
        if (a && a->unlockLevel <= levelIndex) unlocked.push_back({a->unlockLevel, id});
    }
    // Ids were gathered in rising order, so a stable sort leaves equal unlock levels ordered by
    // id.
    std::stable_sort(unlocked.begin(), unlocked.end(), [](const Unlock& a, const Unlock& b) { return a.level < b.level; });
    std::vector<int> ids;
    // Skips all but the last kMaxSelected entries: with five allowed and eight unlocked, first is
    // 3. Comparing before subtracting keeps the unsigned difference from wrapping.
    const size_t first = unlocked.size() > GAMEDataTurret::kMaxSelected ? unlocked.size() - GAMEDataTurret::kMaxSelected : 0;
    for (size_t i = first; i < unlocked.size(); ++i) ids.push_back(unlocked[i].id);
    return ids;
}

bool GAMEBattleSetup::prepare(int levelIndex, int difficulty, const std::vector<int>& turrets, const std::vector<int>& items) {
    if (levelIndex < 0 || levelIndex >= GAMEDataLevel::kLevelCount || difficulty < 0 || difficulty > 2) return false;
    GAMEDataLevel* level = GAMEDataManager::_dataLevel;
    level->setCurrLevel(levelIndex);
    level->setDifficulty(difficulty);
    GAMEDataTurret* t = GAMEDataManager::_dataTurret;
    t->clearSelectTurrets();
    for (int id : turrets) t->addSelectTurret(id);
    t->setCurrLevelSoldTurretNum(0);
    GAMEDataItem* it = GAMEDataManager::_dataItem;
    it->clearSelectItems();
    for (int id : items) it->addSelectItem(id);
    it->setCurrLevelUseItemTimes(0);
    return true;
}
