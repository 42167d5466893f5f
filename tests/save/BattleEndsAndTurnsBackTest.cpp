// The snapshot around the ends of a battle and around turning back: a win removes the autosave,
// a Heroic battle comes back Heroic without the enemies that were already dying, the time
// reversal of round 2 gives back the escapes, and right after a continue (no round from before
// the snapshot to go back to) it is refused without spending its use.
#include "SaveFixture.h"
#include "battle/units/GAMEItem.h"
#include "data/GAMEDataEnemy.h"
#include "data/GAMEDataItem.h"

using namespace bw;
using bw::test::roundOf;
using bw::test::SaveFixture;
using bw::test::TestLevel;

namespace {

int inPlay(GAMEWorld* w) {
    int n = 0;
    for (auto& e : w->m_enemies) n += e->isOutOfPlay() ? 0 : 1;
    return n;
}

} // namespace

TEST_F(SaveFixture, AWinRemovesTheAutosave) {
    TestLevel battle;
    battle.rounds = {roundOf(1)};
    writeLevel(battle);
    GAMEWorld* w = startNew();
    ASSERT_TRUE(w);
    ASSERT_TRUE(tickUntil([&] { return inPlay(w) == 1; }));
    w->gameSave();
    ASSERT_TRUE(snapshotOnDisk());
    w->m_enemies.front()->beAttack(1000000, 0);
    ASSERT_TRUE(tickUntil([&] { return w->m_isWin; }));
    EXPECT_FALSE(snapshotOnDisk());
    EXPECT_FALSE(level()->hasLevelDataFile());
}

// Saved on Heroic while one enemy plays its death: the continued battle is Heroic (its kills
// score in full) and the dying enemy does not walk again.
TEST_F(SaveFixture, AHeroicBattleComesBackHeroicWithoutItsDyingEnemies) {
    TestLevel battle;
    battle.columns = 12;
    battle.escape = 20;
    battle.rounds = {roundOf(3, 0, 0.3f), roundOf(1, 50)};
    writeLevel(battle);
    GAMEWorld* w = startNew({7, 10}, 7, 2);
    ASSERT_TRUE(w);
    ASSERT_TRUE(tickUntil([&] { return inPlay(w) == 3; }));
    w->m_enemies.front()->beAttack(1000000, 0);
    ASSERT_TRUE(w->m_enemies.front()->isDead());
    ASSERT_EQ(w->m_enemies.size(), 3u) << "still in the list for its death animation";
    const int scores = w->m_scores;
    w->gameSave();

    w = relaunchAndContinue();
    ASSERT_TRUE(w);
    EXPECT_EQ(level()->getDifficulty(), 2);
    EXPECT_EQ(w->m_scores, scores);
    EXPECT_EQ(w->m_enemies.size(), 2u);
    EXPECT_EQ(inPlay(w), 2);
    w->btnPlayTouchEvent();
    ticks(1);
    w->m_enemies.front()->beAttack(1000000, 0);
    EXPECT_EQ(w->m_scores, scores + GAMEDataManager::_dataEnemy->getEnemyAttr(14)->costScore) << "Heroic scores a kill in full";
}

// Turned back in round 2, the battle is at the start of round 1 again: the escapes of both
// rounds are given back, and the use is spent.
TEST_F(SaveFixture, TurningBackFromRoundTwoGivesBackItsEscapes) {
    TestLevel battle;
    battle.escape = 20;
    battle.rounds = {roundOf(1), roundOf(3, 0, 0.5f), roundOf(1)};
    writeLevel(battle);
    GAMEDataManager::_dataItem->addItemLeftUseTimes(GAMEItem::kNiZhuanShiJian, 1);
    const int stock = GAMEDataManager::_dataItem->getItemLeftUseTimes(GAMEItem::kNiZhuanShiJian);
    GAMEWorld* w = startNew({7, 10}, 7, 0, {GAMEItem::kNiZhuanShiJian});
    ASSERT_TRUE(w);
    ASSERT_TRUE(tickUntil([&] { return w->m_roundManage->m_currRound == 0; }));
    const int escapesAtOne = w->m_escapeLeft;
    ASSERT_TRUE(tickUntil([&] { return w->m_roundManage->m_currRound == 1; }));
    ASSERT_LT(w->m_escapeLeft, escapesAtOne) << "round 1's enemy got through";
    ASSERT_TRUE(tickUntil([&] { return w->m_escapeLeft <= escapesAtOne - 3; }));
    ASSERT_EQ(w->m_roundManage->m_currRound, 1);

    std::string why;
    ASSERT_EQ(w->useItem(GAMEItem::kNiZhuanShiJian, -1, -1, &why), GAMEWorld::ItemRefusal::None) << why;
    EXPECT_EQ(GAMEDataManager::_dataItem->getItemLeftUseTimes(GAMEItem::kNiZhuanShiJian), stock - 1);
    EXPECT_EQ(GAMEDataManager::_dataItem->getCurrLevelUseItemTimes(), 1);
    ASSERT_TRUE(tickUntil([&] { return w->m_roundManage->m_currRound == 0 && !w->m_isPaused; }, 60 * 20));
    EXPECT_EQ(w->m_escapeLeft, escapesAtOne);
}

// A continued battle keeps no round from before its snapshot: the time reversal says there is
// nothing to go back to and keeps its use and the score, as in the first round.
TEST_F(SaveFixture, AfterAContinueTheTimeReversalIsRefusedWithoutSpendingItsUse) {
    TestLevel battle;
    battle.columns = 12;
    battle.escape = 50;
    battle.rounds = {roundOf(1), roundOf(1), roundOf(1), roundOf(1), roundOf(1)};
    writeLevel(battle);
    GAMEDataManager::_dataItem->addItemLeftUseTimes(GAMEItem::kNiZhuanShiJian, 1);
    const int stock = GAMEDataManager::_dataItem->getItemLeftUseTimes(GAMEItem::kNiZhuanShiJian);
    GAMEWorld* w = startNew({7, 10}, 7, 0, {GAMEItem::kNiZhuanShiJian});
    ASSERT_TRUE(w);
    ASSERT_TRUE(tickUntil([&] { return w->m_roundManage->m_currRound == 2; }));
    ASSERT_TRUE(w->hasRoundInfo(1)) << "before the save it could go back";
    w->gameSave();

    w = relaunchAndContinue();
    ASSERT_TRUE(w);
    w->btnPlayTouchEvent();
    ticks(1);
    ASSERT_EQ(w->m_roundManage->m_currRound, 2);
    const int scores = w->m_scores, escapes = w->m_escapeLeft;
    std::string why;
    EXPECT_EQ(w->useItem(GAMEItem::kNiZhuanShiJian, -1, -1, &why), GAMEWorld::ItemRefusal::NotNow);
    EXPECT_EQ(why, "there is no earlier round to go back to");
    EXPECT_EQ(GAMEDataManager::_dataItem->getItemLeftUseTimes(GAMEItem::kNiZhuanShiJian), stock);
    EXPECT_EQ(GAMEDataManager::_dataItem->getCurrLevelUseItemTimes(), 0);
    EXPECT_FALSE(w->m_isPaused);
    ticks(30);
    EXPECT_EQ(w->m_roundManage->m_currRound, 2);
    EXPECT_EQ(w->m_scores, scores);
    EXPECT_EQ(w->m_escapeLeft, escapes);
}
