// Player progress through the data manager: currency, scores, stars, turret unlocks and loadout,
// item stock and loadout, all persisted through the save store and read back after a restart.
#include <gtest/gtest.h>

#include <vector>

#include "data/GAMEDataCurrency.h"
#include "data/GAMEDataItem.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataScores.h"
#include "data/GAMEDataStar.h"
#include "data/GAMEDataTurret.h"
#include "data/GAMESaveManage.h"
#include "data/DataTestSupport.h"
#include "platform/KeyValueStore.h"

namespace {

class ProgressTest : public bw::test::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        GAMEDataManager::createInstance();
    }
    GAMEDataCurrency& currency() { return *GAMEDataManager::_dataCurrency; }
    GAMEDataLevel& level() { return *GAMEDataManager::_dataLevel; }
    GAMEDataStar& stars() { return *GAMEDataManager::_dataStar; }
    GAMEDataScores& scores() { return *GAMEDataManager::_dataScores; }
    GAMEDataTurret& turrets() { return *GAMEDataManager::_dataTurret; }
    GAMEDataItem& items() { return *GAMEDataManager::_dataItem; }
    GAMESaveManage& save() { return *GAMESaveManage::getInstance(); }
    void unlockLevels(int n) {
        save().setSaveValue(SAVE_ID_UNLOCKED_LEVELS, n, true);
        restart();
    }
};

TEST_F(ProgressTest, FreshInstallStartingValues) {
    EXPECT_EQ(currency().getGoldsNum(), 0);
    EXPECT_EQ(currency().getGemsNum(), 100);
    EXPECT_EQ(level().getUnlockedLevels(), 1);
    EXPECT_EQ(turrets().getUnlockBits(), 1600);
    for (int id = 7; id <= 18; ++id) EXPECT_EQ(turrets().isTurretUnlock(id), id == 7 || id == 10 || id == 11) << id;
    for (int id = 1; id <= 8; ++id) EXPECT_EQ(items().getItemLeftUseTimes(id), 1) << id;
    EXPECT_EQ(stars().getTotalGetedStarNumStr(), "0");
    EXPECT_FALSE(level().hasLevelDataFile());
}

TEST_F(ProgressTest, CurrencyIsClampedAndSurvivesARestart) {
    const struct {
        int set, golds;
    } cases[] = {{-5, 0}, {12000000, 9999999}, {9999999, 9999999}, {0, 0}, {1234, 1234}};
    for (const auto& c : cases) {
        currency().setGoldsNum(c.set);
        currency().setGemsNum(c.set);
        EXPECT_EQ(currency().getGoldsNum(), c.golds) << c.set;
        EXPECT_EQ(currency().getGemsNum(), c.golds) << c.set;
    }
    // Spending is setting the new total.
    currency().setGoldsNum(currency().getGoldsNum() - 234);
    currency().setGemsNum(currency().getGemsNum() + 66);
    restart();
    EXPECT_EQ(currency().getGoldsNum(), 1000);
    EXPECT_EQ(currency().getGoldsNumStr(), "1000");
    EXPECT_EQ(currency().getGemsNumStr(), "1300");
}

TEST_F(ProgressTest, TamperedGoldReadsAsTheDefaultAfterARestart) {
    currency().setGoldsNum(500);
    currency().setGemsNum(7);
    // Edit the stored text behind the game's back: the digest no longer matches.
    const std::string key = save().getKey(SAVE_ID_GOLDS);
    ASSERT_FALSE(key.empty());
    GAMEDataManager::deleteInstance();
    GAMESaveManage::deleteInstance();
    {
        bw::KeyValueStore store(m_saves.files().writablePath(GAMESaveManage::kStoreFile));
        store.set(key, "999999");
    }
    GAMEDataManager::createInstance();
    EXPECT_EQ(currency().getGoldsNum(), 0);
    EXPECT_EQ(currency().getGemsNum(), 7);
}

TEST_F(ProgressTest, ScoresAndStarsOnlyEverRise) {
    scores().setLevelScoresNum(2, 800);
    scores().setLevelScoresNum(2, 500);
    scores().setLevelScoresNum(2, -1);
    scores().setLevelScoresNum(18, 900);
    scores().setLevelScoresNum(-1, 900);
    EXPECT_EQ(scores().getLevelScoresNum(2), 800);
    EXPECT_EQ(scores().getLevelScoresStr(2), "800");
    EXPECT_EQ(scores().getLevelScoresNum(18), 0);
    EXPECT_EQ(scores().getLevelScoresNum(-1), 0);

    stars().setLevelStarNum(0, 2);
    stars().setLevelStarNum(0, 1);
    for (auto [lv, s] : {std::pair{3, 4}, {18, 1}, {-1, 1}, {0, -1}}) stars().setLevelStarNum(lv, s);
    EXPECT_EQ(stars().getLevelStarNum(0), 2);
    EXPECT_EQ(stars().getLevelStarNum(3), 0);
    EXPECT_EQ(stars().getTotalGetedStarNumStr(), "2");
    restart();
    EXPECT_EQ(scores().getLevelScoresNum(2), 800);
    EXPECT_EQ(stars().getTotalGetedStarNumStr(), "2");
}

// The total is always the sum of the stored stars of the unlocked levels, through replays,
// locked levels and restarts.
TEST_F(ProgressTest, StarTotalCountsUnlockedLevelsOnly) {
    unlockLevels(18);
    stars().setLevelStarNum(17, 1);
    stars().setLevelStarNum(17, 3);
    stars().setLevelStarNum(4, 2);
    EXPECT_EQ(stars().getTotalGetedStarNum(), 5);
    unlockLevels(3);  // levels 4 and 17 are locked now: their stars stay stored but do not count
    EXPECT_EQ(stars().getTotalGetedStarNum(), 0);
    stars().setLevelStarNum(1, 3);
    stars().setLevelStarNum(10, 3);  // stored, not counted
    EXPECT_EQ(stars().getTotalGetedStarNum(), 3);
    EXPECT_EQ(stars().getLevelStarNum(10), 3);
    unlockLevels(18);
    EXPECT_EQ(stars().getTotalGetedStarNum(), 3 + 3 + 2 + 3);
}

TEST_F(ProgressTest, LevelUnlockStopsAtEighteenAndPersists) {
    unlockLevels(17);
    level().levelUnlock();
    EXPECT_EQ(level().getUnlockedLevels(), 18);
    level().levelUnlock();
    EXPECT_EQ(level().getUnlockedLevels(), 18);
    restart();
    EXPECT_EQ(level().getUnlockedLevels(), 18);
    // A slot holding an impossible count (written by a foreign build) is kept in range.
    for (auto [stored, read] : {std::pair{0, 1}, {-4, 1}, {40, 18}}) {
        unlockLevels(stored);
        EXPECT_EQ(level().getUnlockedLevels(), read) << stored;
    }
}

// Winning level n for the first time grants one turret; a start after wins that the victory
// screen never booked grants them all the same.
TEST_F(ProgressTest, CatchUpUnlocksFollowTheLevelsWon) {
    const struct {
        int unlockedLevels;
        std::vector<int> granted;
    } cases[] = {
        {1, {}}, {2, {12}}, {3, {12, 9}}, {4, {12, 9, 13}}, {5, {12, 9, 13, 14}}, {6, {12, 9, 13, 14, 15}},
        {18, {12, 9, 13, 14, 15}},
    };
    for (const auto& c : cases) {
        save().setSaveValue(SAVE_ID_TURRET_UNLOCK, 1600, true);
        unlockLevels(c.unlockedLevels);
        int expected = 1600;
        for (int id : c.granted) expected |= 1 << (id - 1);
        EXPECT_EQ(turrets().getUnlockBits(), expected) << c.unlockedLevels;
        // Written through, so the next start finds the same bits without granting again.
        EXPECT_EQ(save().getSaveValue(SAVE_ID_TURRET_UNLOCK, 0, true).asInt(), expected) << c.unlockedLevels;
    }
}

TEST_F(ProgressTest, TurretGrantedByAWinDependsOnLevelAndProgress) {
    const struct {
        int unlocked, current, id;
    } cases[] = {{1, 0, 12}, {2, 1, 9}, {3, 2, 13}, {4, 3, 14}, {5, 4, 15}, {6, 5, -1}, {2, 0, -1}, {3, 1, -1}};
    for (const auto& c : cases) {
        // Catch-up has granted the turrets of the levels won before the highest unlocked one.
        save().setSaveValue(SAVE_ID_TURRET_UNLOCK, 1600, true);
        unlockLevels(c.unlocked);
        level().setCurrLevel(c.current);
        EXPECT_EQ(turrets().getCanUnlockTurretIdAfterWin(), c.id) << c.unlocked << "," << c.current;
        if (c.id > 0) {
            turrets().unlockTurret(c.id);
            EXPECT_EQ(turrets().getCanUnlockTurretIdAfterWin(), -1) << "already unlocked";
        }
    }
}

TEST_F(ProgressTest, UnlockingTurretsPersistsOnlyForTurretIds) {
    for (int id : {6, 19, 0, -7, 31, 32}) turrets().unlockTurret(id);
    EXPECT_EQ(turrets().getUnlockBits(), 1600);
    turrets().unlockTurret(18);
    EXPECT_TRUE(turrets().isTurretUnlock(18));
    EXPECT_FALSE(turrets().isTurretUnlock(6));
    restart();
    EXPECT_TRUE(turrets().isTurretUnlock(18));
}

TEST_F(ProgressTest, TurretLoadoutIsOrderedByPriceDearestFirst) {
    // Shipped prices: 7 = 100, 11 = 140, 12 = 200, 17 = 200, 14 = 260, 18 = 320, 16 = 300.
    auto& t = turrets();
    ASSERT_EQ(t.getTurretAttr(12)->buildCost1, t.getTurretAttr(17)->buildCost1);
    t.addSelectTurret(7);
    t.addSelectTurret(12);
    t.addSelectTurret(11);
    t.addSelectTurret(17);  // same price as 12, chosen later: goes after it
    EXPECT_EQ(t.getSelectTurrets(), (std::vector<int>{12, 17, 11, 7}));
    t.addSelectTurret(12);  // repeat ignored
    t.addSelectTurret(99);  // no such turret
    t.addSelectTurret(14);
    t.addSelectTurret(18);  // a sixth is refused
    EXPECT_EQ(t.getSelectTurrets(), (std::vector<int>{14, 12, 17, 11, 7}));
    t.removeSelectTurret(12);
    t.removeSelectTurret(12);
    EXPECT_EQ(t.getSelectTurrets(), (std::vector<int>{14, 17, 11, 7}));
    t.addSelectTurret(12);  // re-chosen: now after 17
    EXPECT_EQ(t.getSelectTurrets(), (std::vector<int>{14, 17, 12, 11, 7}));
}

TEST_F(ProgressTest, ItemLoadoutKeepsTheOrderOfChoice) {
    auto& i = items();
    for (int id : {5, 2, 7, 2, 1}) i.addSelectItem(id);
    EXPECT_EQ(i.getSelectItems(), (std::vector<int>{5, 2, 7}));
    i.removeSelectItem(2);
    EXPECT_EQ(i.getSelectItems(), (std::vector<int>{5, 7}));
    i.removeSelectItem(3);
    EXPECT_EQ(i.getSelectItems(), (std::vector<int>{5, 7}));
}

TEST_F(ProgressTest, ItemStockIsPersistedPerItem) {
    items().addItemLeftUseTimes(3, 1);
    items().addItemLeftUseTimes(3, -1);
    EXPECT_EQ(items().getItemLeftUseTimes(3), 1);
    items().addItemLeftUseTimes(4, 3);
    items().addItemLeftUseTimes(8, -1);
    for (int id : {0, 9, -1}) {
        items().addItemLeftUseTimes(id, 5);
        EXPECT_EQ(items().getItemLeftUseTimes(id), 0);
    }
    restart();
    EXPECT_EQ(items().getItemLeftUseTimes(4), 4);
    EXPECT_EQ(items().getItemLeftUseTimes(8), 0);
    EXPECT_EQ(items().getItemLeftUseTimes(1), 1);
}

TEST_F(ProgressTest, BattleCountersNeverGoNegativeAndResetWithTheLevel) {
    turrets().setCurrLevelSoldTurretNum(1);
    turrets().addCurrLevelSoldTurretNum(-3);
    EXPECT_EQ(turrets().getCurrLevelSoldTurretNum(), 0);
    turrets().setCurrLevelSoldTurretNum(4);
    turrets().setCurrLevelSoldTurretNum(-1);
    EXPECT_EQ(turrets().getCurrLevelSoldTurretNum(), 4);
    items().setCurrLevelUseItemTimes(1);
    items().addCurrLevelUseItemTimes(-2);
    EXPECT_EQ(items().getCurrLevelUseItemTimes(), 0);
    items().addCurrLevelUseItemTimes(2);
    level().setCurrLevel(0);
    EXPECT_EQ(turrets().getCurrLevelSoldTurretNum(), 0);
    EXPECT_EQ(items().getCurrLevelUseItemTimes(), 0);
}

// A broken catalogue must not cost the player what the save store holds: the progress it guards
// is read anyway, and the next write keeps it.
TEST_F(ProgressTest, BrokenCatalogueFilesKeepStoredUnlocksAndStock) {
    turrets().unlockTurret(16);
    items().addItemLeftUseTimes(2, 4);
    writeData("attr/turret.json", "[{");
    writeData("attr/item.json", "not json");
    restart();
    EXPECT_EQ(turrets().size(), 0u);
    EXPECT_EQ(items().size(), 0u);
    EXPECT_TRUE(turrets().isTurretUnlock(16));
    turrets().unlockTurret(18);
    items().addItemLeftUseTimes(2, 1);
    restart();
    EXPECT_TRUE(turrets().isTurretUnlock(16));
    EXPECT_TRUE(turrets().isTurretUnlock(18));
    EXPECT_EQ(items().getItemLeftUseTimes(2), 6);
}

} // namespace
