// Wave control on a small level of the test's own: the build phase before the first round, and
// calling a round early for gold, through the snapshot and a turn back to an earlier round.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "battle/turrets/GAMETurret.h"
#include "battle/world/GAMERoundManage.h"
#include "battle/world/GAMEWaveControlHud.h"
#include "data/GAMEBattleSnapshot.h"

namespace bw::test {
namespace {

class WaveControl : public BattleFixture {
protected:
    // A long road (walking it takes longer than a call pays for) and three rounds: the first two
    // spawn at once and after five seconds, the last at once.
    static TestLevel longRoad() {
        TestLevel level;
        level.columns = 40;
        level.escape = 10;
        level.gold = 500;
        level.rounds = {TestLevel::round({TestLevel::spawn(14, 0), TestLevel::spawn(15, 5)}),
                        TestLevel::round({TestLevel::spawn(14, 0), TestLevel::spawn(14, 5)}),
                        TestLevel::round({TestLevel::spawn(16, 0)})};
        return level;
    }
};

TEST_F(WaveControl, TheBuildPhaseWaitsWithTurretsStandingUntilTheStart) {
    GAMEWorld* w = start(longRoad());
    ASSERT_NE(w, nullptr);
    w->openBuildPhase();
    ASSERT_TRUE(w->isBuildPhase());
    EXPECT_TRUE(w->m_isPaused);
    EXPECT_EQ(count("buildPhase"), 1);

    // Built in the phase: paid and standing, not waiting translucent for play.
    GAMETurret* t = w->buildTurret(7, 3, 2);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->isReadyToBuild());
    EXPECT_LT(w->m_battleGold, 500);

    // Nothing comes meanwhile, and a menu's resume goes back to the phase.
    ticks(120);
    w->gameResume();
    ticks(120);
    EXPECT_TRUE(w->isBuildPhase());
    EXPECT_EQ(w->battleSeconds(), 0);
    EXPECT_EQ(w->roundManage()->m_currRound, -1);
    EXPECT_TRUE(w->m_enemies.empty());
    EXPECT_EQ(w->callNextRound(), "the first round has not started yet");

    // The play button starts it: the first round comes on the next tick.
    w->btnPlayTouchEvent();
    EXPECT_FALSE(w->isBuildPhase());
    EXPECT_FALSE(w->m_isPaused);
    EXPECT_EQ(count("battleStarted"), 1);
    EXPECT_EQ(count("battleResumed"), 1);
    ticks(1);
    EXPECT_EQ(w->roundManage()->m_currRound, 0);
    EXPECT_FALSE(w->startFirstRound());
    w->openBuildPhase();
    EXPECT_FALSE(w->isBuildPhase()) << "a battle that has begun has no build phase";
}

TEST_F(WaveControl, ACallPaysTheSecondsSavedAndSurvivesTheSnapshotAndATurnBack) {
    GAMEWorld* w = start(longRoad());
    ASSERT_NE(w, nullptr);
    GAMERoundManage* rounds = w->roundManage();
    ASSERT_TRUE(tickUntil([&] { return rounds->m_currRound == 0 && !w->m_enemies.empty(); }));
    const int goldAtOne = w->m_battleGold;
    EXPECT_EQ(w->callNextRound(), "this round is still coming");
    EXPECT_FALSE(rounds->canCallNextRound());
    EXPECT_EQ(rounds->callGold(), 0);

    // Both spawned and on the road: the round ends by itself when the slower one is through.
    ASSERT_TRUE(tickUntil([&] { return rounds->m_enemyConfigs.empty(); }));
    ticks(2);
    ASSERT_TRUE(rounds->canCallNextRound());
    const float left = rounds->secondsUntilNextRound();
    EXPECT_GT(left, 10.0f);
    const int offered = rounds->callGold();
    EXPECT_EQ(offered, std::min(static_cast<int>(left), GAMERoundManage::kMaxPaidCallSeconds) * GAMERoundManage::kCallGoldPerSecond);
    ASSERT_TRUE(w->m_waveHud);
    w->m_waveHud->refresh(0);
    EXPECT_EQ(w->m_waveHud->callText(), "Call +" + std::to_string(offered));

    const int before = w->m_battleGold;
    EXPECT_EQ(w->callNextRound(), "");
    EXPECT_EQ(w->m_battleGold, before + offered);
    EXPECT_EQ(rounds->m_currRound, 1);
    EXPECT_EQ(w->m_roundCalls, 1);
    EXPECT_EQ(w->m_callGold, offered);
    EXPECT_EQ(count("roundCalled"), 1);
    EXPECT_EQ(count("nextRound"), 2);
    EXPECT_EQ(w->m_enemies.size(), 2u) << "the first round's enemies walk on";

    // The snapshot keeps the calls; one written before calls existed reads as none.
    GAMEBattleSnapshot saved = w->captureSnapshot();
    bw::VariantMap map = saved.toMap();
    std::optional<GAMEBattleSnapshot> back = GAMEBattleSnapshot::fromMap(map);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->roundCalls, 1);
    EXPECT_EQ(back->callGold, offered);
    map.erase("roundCallNum");
    map.erase("roundCallGold");
    back = GAMEBattleSnapshot::fromMap(map);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->roundCalls, 0);
    EXPECT_EQ(back->callGold, 0);

    // Turning back to the first round takes the call's gold and count with the rest.
    ASSERT_TRUE(w->readRoundInfo(1));
    EXPECT_EQ(rounds->m_currRound, 0);
    EXPECT_EQ(w->m_battleGold, goldAtOne);
    EXPECT_EQ(w->m_roundCalls, 0);
    EXPECT_EQ(w->m_callGold, 0);
    // The round plays again and can be called again.
    ASSERT_TRUE(tickUntil([&] { return rounds->m_enemyConfigs.empty() && !w->m_enemies.empty(); }));
    ticks(2);
    EXPECT_EQ(w->callNextRound(), "");
    EXPECT_EQ(w->m_roundCalls, 1);

    // The second round, called too, leads into the last one, which has nothing after it.
    ASSERT_TRUE(tickUntil([&] { return rounds->m_enemyConfigs.empty(); }));
    ticks(2);
    ASSERT_EQ(w->callNextRound(), "");
    EXPECT_EQ(rounds->m_currRound, 2);
    ASSERT_TRUE(tickUntil([&] { return rounds->m_enemyConfigs.empty(); }));
    EXPECT_EQ(w->callNextRound(), "this is the last round");
    EXPECT_EQ(w->m_roundCalls, 2);
}

TEST_F(WaveControl, TheStripShowsTheComingRoundsKindsAndCounts) {
    TestLevel level = longRoad();
    level.rounds[1] = TestLevel::round({TestLevel::spawn(14, 0), TestLevel::spawn(41, 1), TestLevel::spawn(14, 2),
                                        TestLevel::spawn(19, 3)});
    GAMEWorld* w = start(level);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(tickUntil([&] { return w->roundManage()->m_currRound == 0; }));
    w->m_waveHud->refresh(0);
    const auto& shown = w->m_waveHud->shownEntries();
    ASSERT_EQ(shown.size(), 3u);
    // In order of first appearance, with counts; 41 flies, 19 shrugs off flame.
    EXPECT_EQ(shown[0].enemyId, 14);
    EXPECT_EQ(shown[0].count, 2);
    EXPECT_FALSE(shown[0].flying || shown[0].immune);
    EXPECT_EQ(shown[1].enemyId, 41);
    EXPECT_TRUE(shown[1].flying);
    EXPECT_EQ(shown[2].enemyId, 19);
    EXPECT_TRUE(shown[2].immune);
    EXPECT_EQ(w->m_waveHud->timeText().rfind("in ", 0), 0u) << w->m_waveHud->timeText();
    EXPECT_TRUE(GAMEWaveControlHud::roundEntries(40).empty()) << "a round no level has";
}

} // namespace
} // namespace bw::test
