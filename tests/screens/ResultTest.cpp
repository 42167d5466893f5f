// The end of a battle in the real game, headless, from a battle made up in the data: the victory
// and defeat layers (the turret a first win grants, the advert rhythm with a recording host, the
// way on to the result screen) and the result screen's booking: stars, penalties, the final
// score's floor, the gold formula and cap, the next level, the leaderboards and the counting.
#include <gtest/gtest.h>

#include <string>

#include "app/GAMESceneManager.h"
#include "data/GAMEDataCurrency.h"
#include "data/GAMEDataItem.h"
#include "data/GAMEDataLevel.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataScores.h"
#include "data/GAMEDataStar.h"
#include "data/GAMEDataTurret.h"
#include "host/GAMEAddition.h"
#include "platform/CustomEventListener.h"
#include "platform/ui/UiText.h"
#include "screens/GAMELayerPlayDefeat.h"
#include "screens/GAMELayerPlayResult.h"
#include "screens/GAMELayerPlayVictory.h"
#include "screens/GAMELayerSelect.h"
#include "screens/HeadlessGame.h"
#include "support/RecordingHost.h"

using namespace bw;

namespace {

// What the battle leaves behind for the result screen.
struct Battle {
    int level = 0;       // index
    int difficulty = 0;  // 0 Casual, 1 Tough, 2 Heroic
    // Points before penalties. PenaltiesFloorGoldAndBestScore expects the result screen to take
    // off 1500 for a turret sold and 1500 for an item used.
    int score = 0;
    int turretsSold = 0;
    int itemsUsed = 0;
    // Handed on by fight() as escapes left, that is the level's allowance minus this number.
    int escaped = 0;
};

// Puts a booted game behind a host that records its calls. The tests write a made-up battle into
// the data managers with fight(), then open the result screen with result() or lay a victory or
// defeat layer over the running screen with overlay().
struct ResultFixture : ::testing::Test {
    // Declared first because the game is built from it. C++ destroys members in reverse order, so
    // the scratch saves are still there while the game shuts down.
    test::ScratchSaves saves;
    test::RecordingHost host;  // outlives the game, which talks to it until it has shut down
    test::HeadlessGame game{saves};
    const std::string activity = HostBridge::kActivityClass;

    // The answers are registered before boot(), so the game finds them from its first call.
    // Signatures are in JNI notation: (IIII)V takes four ints and returns nothing, ()Z returns a
    // boolean.
    void SetUp() override {
        host.answer(activity, "comitLeaderBoardScoreById", "(Ljava/lang/String;I)V");
        host.answer(activity, "finishLevel", "(Ljava/lang/String;)V");
        host.answer(activity, "failLevel", "(Ljava/lang/String;)V");
        host.answer(activity, "showGameAd0", "()V");
        host.answer(activity, "showGameAd1", "()V");
        host.answer(activity, "showNativeAD", "(IIII)V");
        host.answer(activity, "hideNativeAD", "()V");
        host.answer(activity, "isNativeADLoaded", "()Z", true);
        // With false here, a display that asks for the interstitials shows no native advert. The
        // rhythm test switches this to true for its last part.
        host.answer(activity, "isNativeWithInterstitial", "()Z", false);
        game.boot(host);
    }
    GAMEDataLevel& level() { return *GAMEDataManager::_dataLevel; }
    // Only raises the count: asking for fewer levels than are open does nothing. Tables that call
    // it in a loop therefore list their counts in rising order.
    void unlockLevels(int count) {
        while (level().getUnlockedLevels() < count) level().levelUnlock();
    }
    // Stands in for playing: it writes the values a finished battle would leave and runs no
    // frames. Level and difficulty go in first because getEscape() is asked without naming a
    // level. Fields left out of the braces keep their zero defaults.
    void fight(const Battle& b) {
        level().setCurrLevel(b.level);
        level().setDifficulty(b.difficulty);
        level().setEscapeLeft(level().getEscape() - b.escaped);
        GAMEDataManager::_dataScores->setCurrScores(b.score);
        GAMEDataManager::_dataTurret->setCurrLevelSoldTurretNum(b.turretsSold);
        GAMEDataManager::_dataItem->setCurrLevelUseItemTimes(b.itemsUsed);
    }
    // Opens the result screen and waits out the scene change. The screen books the battle when it
    // is built, so a second call books the same data again. The pointer belongs to the running
    // scene and must not be used after the next scene change.
    GAMELayerPlayResult* result(bool win) {
        GAMESceneManager::getInstance()->gotoResultScene(win);
        game.seconds(1.4f);
        return game.screenAs<GAMELayerPlayResult>();
    }
    // Builds a victory or defeat layer over the running screen, as the battle does.
    template <class Layer>
    Rc<Layer> overlay() {
        // The check is an EXPECT because GoogleTest's ASSERT macros return without a value and do
        // not compile in a function that returns one. Hence the extra test for null before the
        // layer is added.
        auto layer = Layer::create();
        EXPECT_NE(layer, nullptr);
        if (layer) Stage::instance().runningScene()->addChild(layer, 14);
        game.frames(1);
        return layer;
    }
    int golds() const { return GAMEDataManager::_dataCurrency->getGoldsNum(); }
    // The name must be that of a UiText below the screen, since the result of the cast is used
    // directly.
    std::string text(Node* screen, const char* name) {
        return dynamic_cast<UiText*>(GAMEUtility::seekNodeByName(screen, name))->string();
    }
};

} // namespace

// A win is worth difficulty + 1 stars and the stored number is the larger of old and new: Heroic
// after one star gives max(1, 3) = 3, Casual after three gives max(3, 1) = 3. A loss leaves the
// stored number alone.
TEST_F(ResultFixture, StarsAreTheDifficultyOfAWinAndNeverGoDown) {
    struct Case {
        int level, before, difficulty;
        bool win;
        int after;
        const char* row;
    };
    const Case cases[] = {
        {0, 1, 2, true, 3, "win_star3"},   // Heroic after one star
        {1, 3, 0, true, 3, "win_star1"},   // Casual keeps three
        {2, 0, 1, true, 2, "win_star2"},
        {3, 0, 1, false, 0, "fail_star2"},
    };
    unlockLevels(4);
    // Each case has a level of its own, so the stars booked by one do not reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        GAMEDataManager::_dataStar->setLevelStarNum(c.level, c.before);
        fight({c.level, c.difficulty, 5000});
        GAMELayerPlayResult* screen = result(c.win);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(GAMEDataManager::_dataStar->getLevelStarNum(c.level), c.after);
        // Just one of the six rows may show, and it follows the battle fought, not the stored
        // best: the Casual win on a level with three stars shows win_star1, and a loss on Tough
        // shows fail_star2. Wrapping the row in std::string compares the text instead of two
        // pointers.
        for (const char* row : {"win_star1", "win_star2", "win_star3", "fail_star1", "fail_star2", "fail_star3"})
            EXPECT_EQ(GAMEUtility::seekNodeByName(screen, row)->isVisible(), std::string(row) == c.row) << row;
    }
}

// Follows the final score and the gold from the battle's numbers to the data and the labels. An
// escape costs 0.04 of the gold factor, so 5 leave 0.8 and 24 leave 0.04, where it stops. Gold is
// cut to a whole number, not rounded: 153.6 pays 153.
TEST_F(ResultFixture, PenaltiesFloorGoldAndBestScore) {
    struct Case {
        const char* what;
        Battle battle;
        bool win;
        int starsBefore;
        int finalScore, gold;
    };
    // With all 18 levels open, no win in the table opens another one.
    unlockLevels(18);
    const Case cases[] = {
        // 12345 x 1.0 (no escape) x 1.0 (never won) x 0.25 (a loss) x 0.00064 x 30 = 59.3
        {"loss on a level never won", {0, 0, 12345}, false, 0, 12345, 59},
        // every win takes the star factor 0.2: 50000 x 0.8 (5 escapes) x 0.2 x 0.00064 x 30 = 153.6
        {"win with five escapes", {0, 0, 50000, 0, 0, 5}, true, 0, 50000, 153},
        // 24 escapes or more leave 0.04: 400000 x 0.04 x 0.2 x 0.00056 x 30 = 53.8
        {"win with thirty escapes", {12, 1, 400000, 0, 0, 30}, true, 0, 400000, 53},
        // 3 turrets sold and 2 items used: 20000 - 4500 - 3000; 12500 x 0.2 x 0.00094 x 30 = 70.5
        {"penalties", {1, 0, 20000, 3, 2}, true, 0, 12500, 70},
        {"below zero", {2, 0, 1000, 3, 0}, true, 0, 0, 0},
        // level 9 on Casual pays about 6 gold a point: capped
        {"cap", {8, 0, 1000}, true, 0, 1000, 800},
        {"cap on Tough", {8, 1, 1000}, true, 0, 1000, 800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fight(c.battle);
        // Levels 0 and 8 come up twice, and a win books a star, so the number is set back before
        // the next battle on the same level.
        GAMEDataManager::_dataStar->setLevelStarNum(c.battle.level, c.starsBefore);
        // Gold and best score have to be read before result(), because opening the screen changes
        // both.
        const int before = golds();
        const int bestBefore = GAMEDataManager::_dataScores->getLevelScoresNum(c.battle.level);
        GAMELayerPlayResult* screen = result(c.win);
        ASSERT_NE(screen, nullptr);
        // The targets are the values the counters run towards. They are fixed when the screen
        // opens, so they can be checked while the labels are still counting.
        EXPECT_EQ(screen->m_scoreTarget, c.finalScore);
        EXPECT_EQ(screen->m_goldTarget, c.gold);
        // The gold is in the purse already at this point, without waiting for the counters to
        // finish.
        EXPECT_EQ(golds(), before + c.gold);
        // A loss books its score too: the first case leaves 12345 as level 1's best, which the win
        // with 50000 then replaces.
        EXPECT_EQ(GAMEDataManager::_dataScores->getLevelScoresNum(c.battle.level), std::max(bestBefore, c.finalScore));
        // The penalty is shown in full even where the score stops at zero: with 1000 points and
        // three turrets sold it is -4500, not -1000.
        EXPECT_EQ(screen->m_turretSoldTarget, -1500 * c.battle.turretsSold);
        EXPECT_EQ(screen->m_itemUsedTarget, -1500 * c.battle.itemsUsed);
        // Counted out, every counter rests on its value.
        game.seconds(6);
        EXPECT_EQ(text(screen, "text_turret_sold"), std::to_string(-1500 * c.battle.turretsSold));
        EXPECT_EQ(text(screen, "text_item_used"), std::to_string(-1500 * c.battle.itemsUsed));
        EXPECT_EQ(text(screen, "text_final_scores"), std::to_string(c.finalScore));
        EXPECT_EQ(text(screen, "text_gold"), std::to_string(c.gold));
    }
}

// One is singular, zero and the larger counts are plural. The count stands in the label and the
// points in the value beside it.
TEST_F(ResultFixture, PenaltyLabelsSayWhatEachPenaltyIsFor) {
    struct Case {
        int sold, used;
        const char* soldLabel;
        const char* usedLabel;
    };
    unlockLevels(18);
    const Case cases[] = {
        {0, 0, "0 turrets sold", "0 items used"},
        {1, 1, "1 turret sold", "1 item used"},
        {2, 3, "2 turrets sold", "3 items used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soldLabel);
        // 90000 points keep the score clear of its floor: the dearest case takes off 3000 + 4500
        // and leaves 82500.
        fight({3, 0, 90000, c.sold, c.used});
        GAMELayerPlayResult* screen = result(true);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(text(screen, "label_turret_sold"), c.soldLabel);
        EXPECT_EQ(text(screen, "label_item_used"), c.usedLabel);
        EXPECT_EQ(screen->m_turretSoldTarget, -1500 * c.sold) << "the value stays the formula's";
        EXPECT_EQ(screen->m_itemUsedTarget, -1500 * c.used);
    }
}

// Watches the counters at chosen moments: hidden during the fade, the penalty running once the
// panels are in, the final score only after it.
TEST_F(ResultFixture, CountersCountOneAfterAnotherOnceThePanelsAreIn) {
    fight({0, 0, 30000, 3, 0});
    // Goes to the scene directly, since result() would run 1.4 seconds and miss the moment when
    // the counters are still hidden.
    GAMESceneManager::getInstance()->gotoResultScene(true);
    game.seconds(1.2f);  // the fade
    GAMELayerPlayResult* screen = game.screenAs<GAMELayerPlayResult>();
    ASSERT_NE(screen, nullptr);
    auto* sold = dynamic_cast<UiText*>(GAMEUtility::seekNodeByName(screen, "text_turret_sold"));
    auto* score = dynamic_cast<UiText*>(GAMEUtility::seekNodeByName(screen, "text_final_scores"));
    EXPECT_FALSE(sold->isVisible());
    game.seconds(0.3f);  // the panels slide in
    EXPECT_TRUE(screen->m_leftPanel->isVisible());
    ASSERT_TRUE(sold->isVisible());
    // Three sold turrets make -4500, which takes 60 steps of -75.
    EXPECT_EQ(screen->m_turretSoldStep, -75);
    // How far the counter has come depends on the frame the panels arrived, so the test asks only
    // for a negative multiple of the step, then for exactly one more step after one more frame.
    const int shown = std::stoi(sold->string());
    EXPECT_LT(shown, 0);
    EXPECT_EQ(shown % 75, 0);
    EXPECT_FALSE(score->isVisible());  // waits for the penalty
    game.frames(1);
    EXPECT_EQ(std::stoi(sold->string()), shown - 75);
    game.seconds(5);
    EXPECT_EQ(sold->string(), "-4500");
    // 30000 minus the 4500 for the turrets.
    EXPECT_EQ(score->string(), "25500");
}

// Opening a level takes a win on the newest one. Winning an older level, losing the newest and
// winning the last of the 18 leave the count as it was.
TEST_F(ResultFixture, AWinOnTheNewestLevelOpensTheNextOne) {
    struct Case {
        int unlocked, level;
        bool win;
        int after;
    };
    const Case cases[] = {{1, 0, true, 2}, {3, 0, true, 3}, {3, 2, false, 3}, {18, 17, true, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.unlocked) + " unlocked, level " + std::to_string(c.level + 1));
        // The first case ends with two levels open, so this adds just one for the second.
        unlockLevels(c.unlocked);
        fight({c.level, 0, 1000});
        ASSERT_NE(result(c.win), nullptr);
        EXPECT_EQ(level().getUnlockedLevels(), c.after);
    }
}

// One win and one loss on the same battle data, checked at the event dispatcher, the host's level
// calls and the two leaderboards.
TEST_F(ResultFixture, ResultTellsTheRatePromptAndTheHostAndSubmitsTheLeaderboards) {
    int wins = 0, fails = 0;
    auto& events = Stage::instance().eventDispatcher();
    // The listeners count into local variables by reference, while the dispatcher belongs to the
    // Stage and lives on after the test. That is why both are removed at the end.
    auto w = events.addCustomListener("levelWin", [&](CustomEvent&) { ++wins; });
    auto f = events.addCustomListener("levelFail", [&](CustomEvent&) { ++fails; });
    GAMEDataManager::_dataScores->setLevelScoresNum(0, 90000);  // a better score from before stays
    fight({0, 1, 4000});
    // Drops what was recorded since boot, so the counts below start at this result.
    host.clearCalls();
    ASSERT_NE(result(true), nullptr);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(fails, 0);
    ASSERT_EQ(host.callsOf("finishLevel").size(), 1u);
    // Both parts count from one: level index 0 and difficulty 1 give level1-2.
    EXPECT_EQ(std::get<std::string>(host.callsOf("finishLevel")[0].args[0]), "level1-2");
    auto boards = host.callsOf("comitLeaderBoardScoreById");
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_EQ(std::get<std::string>(boards[0].args[0]), GAMEDataLevel::getLevelLeaderboardId(0));
    // The level's board gets the stored best of 90000, not the 4000 points just scored.
    EXPECT_EQ(std::get<int>(boards[0].args[1]), 90000);
    EXPECT_EQ(std::get<std::string>(boards[1].args[0]), GAMEAddition::kTotalStarsLeaderboard);
    // The sum of stars over the levels: the Tough win brought 2 and no other level has been won.
    EXPECT_EQ(std::get<int>(boards[1].args[1]), 2);

    ASSERT_NE(result(false), nullptr);
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(host.callsOf("failLevel").size(), 1u);
    events.removeListener(w.get());
    events.removeListener(f.get());
}

TEST_F(ResultFixture, VictoryGrantsTheFirstWinsTurretBeforeTheNextLevelOpens) {
    // Both conditions come from the fresh save. With level 2 or the turret already there, the
    // grant below would prove nothing.
    ASSERT_EQ(level().getUnlockedLevels(), 1);
    ASSERT_FALSE(GAMEDataManager::_dataTurret->isTurretUnlock(12));
    fight({0, 0, 8000});
    auto victory = overlay<GAMELayerPlayVictory>();
    EXPECT_EQ(victory->unlockedTurretId(), 12);
    // The turret is granted as the layer comes up, while one level is still open. The count goes
    // to 2 only with the result screen after btn_ok.
    EXPECT_TRUE(GAMEDataManager::_dataTurret->isTurretUnlock(12));
    for (const char* shown : {"unlock_turret_bg", "unlock_turret_icon", "unlock_turret_text"})
        EXPECT_TRUE(GAMEUtility::seekNodeByName(victory.get(), shown)->isVisible()) << shown;
    auto* name = dynamic_cast<UiText*>(GAMEUtility::seekNodeByName(victory.get(), "unlock_turret_name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->string(), GAMELayer::textResource("turret_name_12"));
    game.tap(victory.get(), "btn_ok");
    game.seconds(1.4f);
    ASSERT_NE(game.screenAs<GAMELayerPlayResult>(), nullptr);
    EXPECT_EQ(level().getUnlockedLevels(), 2);
    EXPECT_EQ(GAMEDataManager::_dataStar->getLevelStarNum(0), 1);

    // A second win of the same level grants nothing more.
    fight({0, 0, 8000});
    victory = overlay<GAMELayerPlayVictory>();
    // -1 stands for no turret granted, and the panel's pieces stay hidden.
    EXPECT_EQ(victory->unlockedTurretId(), -1);
    EXPECT_FALSE(GAMEUtility::seekNodeByName(victory.get(), "unlock_turret_icon")->isVisible());
}

// Leaves the victory layer, the defeat layer and the result screen in turn by the back key, each
// time checking where it leads and what was booked.
TEST_F(ResultFixture, BackKeyOnVictoryDefeatAndResult) {
    fight({0, 0, 100});
    auto victory = overlay<GAMELayerPlayVictory>();
    game.back();
    game.back();  // once only: the result books the battle when it is built
    game.seconds(1.4f);
    GAMELayerPlayResult* screen = game.screenAs<GAMELayerPlayResult>();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->m_isWin);
    // The host's calls have not been cleared since boot, so a second booking by the second back
    // key would show up here as 2.
    EXPECT_EQ(host.callsOf("finishLevel").size(), 1u);

    // The layer goes over the result screen still showing from the victory. Its back key has to
    // lead to a new result screen, this time a loss.
    auto defeat = overlay<GAMELayerPlayDefeat>();
    game.back();
    game.seconds(1.4f);
    screen = game.screenAs<GAMELayerPlayResult>();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->m_isWin);
    EXPECT_EQ(host.callsOf("hideNativeAD").size(), 2u);  // each overlay hid its advert on the way out

    game.back();
    game.seconds(1.4f);
    EXPECT_NE(game.screenAs<GAMELayerSelect>(), nullptr);
}

// Displays 1, 4, 7 and so on ask for both interstitials, the two between them for the native
// advert. Victory and defeat keep separate counters.
TEST_F(ResultFixture, EveryThirdVictoryAndDefeatFromTheFirstAsksForBothInterstitials) {
    unlockLevels(9);  // the host's interstitials start from the ninth level
    for (bool victory : {true, false}) {
        SCOPED_TRACE(victory ? "victory" : "defeat");
        GAMEAdvertRhythm& rhythm = victory ? GAMELayerPlayVictory::adverts() : GAMELayerPlayDefeat::adverts();
        // Seven displays in a row cover the rhythm of three twice over, whatever number the
        // counter starts from.
        for (int k = 0; k < 7; ++k) {
            // Read before the layer is made, because showing it moves the counter on. Earlier
            // tests in the same process have already moved it, so the expected rhythm is worked
            // out from the live number.
            const int display = rhythm.displays() + 1;  // the counters live as long as the process
            SCOPED_TRACE("display " + std::to_string(display));
            host.clearCalls();
            // Both branches are turned into the base type because the conditional operator needs
            // one common type. The reference also keeps the layer alive until it has been removed
            // below.
            Rc<GAMELayer> layer = victory ? Rc<GAMELayer>(overlay<GAMELayerPlayVictory>()) : Rc<GAMELayer>(overlay<GAMELayerPlayDefeat>());
            const bool both = display % 3 == 1;
            EXPECT_EQ(host.callsOf("showGameAd0").size(), both ? 1u : 0u);
            EXPECT_EQ(host.callsOf("showGameAd1").size(), both ? 1u : 0u);
            // With the interstitials the native advert waits for a host that shows them together.
            EXPECT_EQ(host.callsOf("showNativeAD").size(), both ? 0u : 1u);
            layer->removeFromParent();
        }
    }
    // Now the host can show a native advert together with the interstitials. The loop runs the
    // counter up to a multiple of three, say 9, so that the next display, the tenth, is one that
    // asks for both.
    host.answer(activity, "isNativeWithInterstitial", "()Z", true);
    while (GAMELayerPlayVictory::adverts().displays() % 3 != 0) overlay<GAMELayerPlayVictory>()->removeFromParent();
    host.clearCalls();
    overlay<GAMELayerPlayVictory>()->removeFromParent();
    EXPECT_EQ(host.callsOf("showGameAd1").size(), 1u);
    ASSERT_EQ(host.callsOf("showNativeAD").size(), 1u);
    // The advert goes where the layout's panel is, in pixels of the view (1:1 here).
    auto call = host.callsOf("showNativeAD")[0];
    // Of the four numbers passed, the first two are the advert's position. The other two are not
    // checked here.
    EXPECT_EQ(std::get<int>(call.args[0]), 250);
    EXPECT_EQ(std::get<int>(call.args[1]), 160);
}
