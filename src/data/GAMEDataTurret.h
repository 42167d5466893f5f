// GAMEDataTurret: the turret catalogue ("attr/turret.json") with its catalogue-wide best damage
// rate and range, the unlocked turrets (a verified bit set), the loadout of at most five turrets
// for the next battle ordered by build price, and the count of turrets sold in the current battle.
// Reads the level progress (GAMEDataLevel) for the unlocks that winning levels grants. Does not
// build or draw turrets.
#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/GAMETurretAttr.h"

class GAMEDataTurret {
public:
    static constexpr const char* kAttrFile = "attr/turret.json";
    static constexpr int kFirstTurretId = 7;
    static constexpr int kLastTurretId = 18;
    static constexpr int kMaxSelected = 5;
    static constexpr int kDefaultUnlockBits = 1600;  // turrets 7, 10 and 11

    GAMEDataTurret();  // loads kAttrFile, the unlock bits, then the catch-up unlocks
    GAMEDataTurret(const GAMEDataTurret&) = delete;
    GAMEDataTurret& operator=(const GAMEDataTurret&) = delete;

    const GAMETurretAttr* getTurretAttr(int id) const;
    // Replaces the catalogue (and the two catalogue-wide values) by the records of a JSON text;
    // the number of records kept.
    size_t loadAttributes(std::string_view json);
    size_t size() const { return m_attrs.size(); }
    float getHighestDamageRate() const { return m_highestDamageRate; }  // damage3 / attackSpeed3
    float getLongestRange() const { return m_longestRange; }            // attackRange3, tiles

    bool isTurretUnlock(int id) const;
    void unlockTurret(int id);
    int getUnlockBits() const { return m_unlockBits; }

    // The turret a first win of the current level grants, or -1 (already unlocked, or none).
    int getCanUnlockTurretIdAfterWin() const;

    void addSelectTurret(int id);
    void removeSelectTurret(int id);
    // Selected ids, dearest first; equal prices in the order they were chosen.
    std::vector<int> getSelectTurrets() const;
    void clearSelectTurrets() { m_selected.clear(); }

    void setCurrLevelSoldTurretNum(int n);
    void addCurrLevelSoldTurretNum(int n);
    int getCurrLevelSoldTurretNum() const { return m_soldInLevel; }

private:
    static bool isTurretId(int id) { return id >= kFirstTurretId && id <= kLastTurretId; }
    void catchUpUnlocks(int unlockedLevels);

    std::unordered_map<int, std::unique_ptr<GAMETurretAttr>> m_attrs;
    float m_highestDamageRate = 0;
    float m_longestRange = 0;
    int m_unlockBits = 0;
    std::vector<std::pair<int, int>> m_selected;  // (id, buildCost1)
    int m_soldInLevel = 0;
};
