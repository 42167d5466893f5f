// Popups over a lesson step in a real battle, headless: the pause menu and the key list take
// their touches and the back key while they are open, whatever the step lets through, and the
// step comes back unchanged when they close; leaving the battle from the menu sets the lesson
// aside. Includes the way the random player got there: a second finger on the settings button
// while one step ends and the next begins.
#include <gtest/gtest.h>

#include <string>

#include "app/GAMESceneManager.h"
#include "battle/world/GAMEBattleSetup.h"
#include "battle/world/GAMEWorld.h"
#include "guidance/GAMEHelpSystem.h"
#include "screens/GAMELayerKeyList.h"
#include "screens/GAMELayerMainMenu.h"
#include "screens/GAMELayerPlay.h"
#include "screens/GAMELayerPlaySetting.h"
#include "screens/HeadlessGame.h"
#include "support/RecordingHost.h"

using namespace bw;

namespace {

// The kinds of step that limit touches: none pass (with the stage paused), rectangles (the drag
// lesson's), circles (without a pause).
struct StepKind {
    const char* name;
    const char* stepNode;
    bool pauses;
};
const StepKind kKinds[] = {
    {"no touches, paused", R"({"touchArea": {"equalsToHilight": false, "areas": []}, "needPauseGame": true})", true},
    {"rectangles, paused",
     R"({"hilightArea": ["play_turret1"], "touchArea": {"equalsToHilight": false, "areas": ["play_turret1", "battle_map"]}, "needPauseGame": true})",
     true},
    {"circles", R"({"hilightCircles": ["btn_speed_up"], "touchCircles": {"equalsToHilight": true}})", false},
};

struct LessonUnderPopup : ::testing::Test {
    test::ScratchSaves saves;
    test::RecordingHost host;  // outlives the game
    test::HeadlessGame game{saves};

    // Boots with help 1 on "lessonStart" and goes into a battle, past its build phase.
    void bootIntoBattle(const std::string& help) {
        saves.dir().write("data/help/helpSystem.json", R"([{"id": 1, "trigEventName": "lessonStart"}])");
        saves.dir().write("data/help/help1.json", help);
        const std::string activity = HostBridge::kActivityClass;
        host.answer(activity, "hideNativeAD", "()V");
        host.answer(activity, "showNativeAD", "(IIII)V");
        host.answer(activity, "isNativeADLoaded", "()Z", false);
        game.boot(host);
        ASSERT_TRUE(GAMEBattleSetup::prepare(0, 0, {7, 10}, {}));
        GAMESceneManager::getInstance()->gotoLoadingScene();
        ASSERT_NE(game.waitForScreen<GAMELayerPlay>(), nullptr);
        game.tap(world(), "btn_start");
        game.seconds(0.5f);
    }
    // A one-step lesson of the kind given; the help file is read again at each start, so one
    // battle serves every kind.
    void startLesson(const StepKind& kind) {
        const std::string help = std::string(R"([{"endEventName": "lessonDone", "stepNode": )") + kind.stepNode + "}]";
        if (!world()) bootIntoBattle(help);
        else saves.dir().write("data/help/help1.json", help);
        post("lessonStart");
        game.frames(2);
    }
    GAMEHelpSystem& help() { return *GAMEHelpSystem::getInstance(); }
    GAMEWorld* world() { return GAMEWorld::existingGameWorld(); }
    void post(const char* name) { Stage::instance().eventDispatcher().dispatchCustomEvent(name); }
    GAMELayerPopup* top() { return GAMELayerPopup::topLayerPopup(); }
    bool stepVisible() { return help().stepNode() && help().stepNode()->isVisible(); }

    // What the step is, to see it come back unchanged.
    struct Seen {
        int step;
        size_t areas, circles;
        bool paused;
    };
    Seen seen() {
        return {help().currStep(), help().touchAreas().size(), help().touchCircles().size(), Stage::instance().isPaused()};
    }
    void expectSame(const Seen& a, const Seen& b, const std::string& why) {
        EXPECT_EQ(a.step, b.step) << why;
        EXPECT_EQ(a.areas, b.areas) << why;
        EXPECT_EQ(a.circles, b.circles) << why;
        EXPECT_EQ(a.paused, b.paused) << why;
    }
};

} // namespace

// Opened as the settings button and the back key open it, and as the key list's key opens that
// list; closed by its button and by the back key.
TEST_F(LessonUnderPopup, EveryKindOfStepLetsEachPopupWorkAndComesBackUnchanged) {
    enum class Open { PauseMenu, KeyList };
    enum class Close { Button, Back };
    for (const StepKind& kind : kKinds)
        for (Open open : {Open::PauseMenu, Open::KeyList})
            for (Close close : {Close::Button, Close::Back}) {
                const std::string why = std::string(kind.name) + (open == Open::PauseMenu ? ", pause menu" : ", key list") +
                                        (close == Close::Button ? ", button" : ", back key");
                SCOPED_TRACE(why);
                startLesson(kind);
                ASSERT_TRUE(stepVisible());
                const Seen before = seen();
                EXPECT_EQ(before.paused, kind.pauses);

                if (open == Open::PauseMenu) world()->btnSettingTouchEvent();
                else GAMELayerKeyList::show();
                game.seconds(0.7f);
                ASSERT_NE(top(), nullptr);
                EXPECT_FALSE(stepVisible()) << "the step is hidden under the popup";
                EXPECT_FALSE(Stage::instance().isPaused()) << "the panel must be able to move in";
                EXPECT_TRUE(world()->m_isPaused) << "the battle itself stays paused";
                EXPECT_TRUE(Stage::instance().eventDispatcher().isEnabled()) << "the panel arrived";

                if (close == Close::Back) game.back();
                else game.tap(top(), open == Open::PauseMenu ? "btn_resume" : "btn_close");
                game.seconds(0.5f);
                EXPECT_EQ(top(), nullptr) << "the popup closed";
                ASSERT_TRUE(help().isStepShowing());
                EXPECT_TRUE(stepVisible());
                expectSame(before, seen(), why);

                // Set aside rather than finished, so that the next case starts it again.
                post(GAMEHelpSystem::kBattleEndedEvent);
                EXPECT_TRUE(help().isIdle());
                EXPECT_FALSE(Stage::instance().isPaused());
            }
}

// The key list over the pause menu over a step; and a step that starts while the menu is open
// is built when it closes, from the battle screen.
TEST_F(LessonUnderPopup, StackedPopupsAndAStepStartedUnderThemWaitForTheLastToClose) {
    bootIntoBattle(R"([{"endEventName": "helpSysTouchBegin", "stepNode": {"needPauseGame": true}},
                       {"startEventName": "lessonNext", "endEventName": "lessonDone",
                        "stepNode": {"hilightArea": ["play_turret1"], "touchArea": {"equalsToHilight": true}, "needPauseGame": true}}])");
    post("lessonStart");
    game.frames(2);
    world()->btnSettingTouchEvent();
    game.seconds(0.7f);
    game.tap(top(), "btn_keys");
    game.seconds(1.2f);  // the menu drops out, then the list drops in
    ASSERT_NE(dynamic_cast<GAMELayerKeyList*>(top()), nullptr) << "the menu's keys button works over a step";
    game.tap(top(), "btn_close");
    game.seconds(1.2f);
    ASSERT_NE(dynamic_cast<GAMELayerPlaySetting*>(top()), nullptr);
    EXPECT_FALSE(stepVisible()) << "the pause menu is still open";

    // A touch on the menu's panel is the menu's: it does not end the step under it.
    Node* panel = GAMEUtility::seekNodeByName(top(), "bg");
    ASSERT_NE(panel, nullptr);
    const Vec2 onPanel = panel->convertToWorldSpace({panel->contentSize().width / 2, 8});
    Stage::instance().postTouches(TouchPhase::Began, {{0, onPanel}});
    Stage::instance().postTouches(TouchPhase::Ended, {{0, onPanel}});
    game.frames(1);
    EXPECT_EQ(help().currStep(), 0);

    // The next step's event comes while the menu is up.
    post("helpSysTouchBegin");
    post("lessonNext");
    game.frames(2);
    EXPECT_EQ(help().currStep(), 1);
    EXPECT_EQ(help().stepNode(), nullptr) << "not built under the popup";
    EXPECT_FALSE(Stage::instance().isPaused());
    game.back();
    game.seconds(0.5f);
    game.frames(2);
    EXPECT_EQ(top(), nullptr);
    ASSERT_TRUE(stepVisible());
    EXPECT_TRUE(Stage::instance().isPaused());
    EXPECT_EQ(help().touchAreas().size(), 1u) << "its areas are the battle screen's";
}

// The random player's way in: one finger ends a tip on touching, a second lands on the settings
// button between the steps, and its lift opens the menu just after the next step (the drag
// lesson, letting touches through only on the bar's first slot and the map) has started.
TEST_F(LessonUnderPopup, ASecondFingerOpensTheMenuBetweenStepsAndTheMenuStillCloses) {
    bootIntoBattle(R"([{"endEventName": "helpSysTouchBegin", "stepNode": {"touchArea": {"equalsToHilight": false, "areas": []}, "needPauseGame": true}},
                       {"startEventName": "helpSysTouchEnd", "endEventName": "lessonDone",
                        "stepNode": {"hilightArea": ["play_turret1"], "touchArea": {"equalsToHilight": false, "areas": ["play_turret1", "battle_map"]}, "needPauseGame": true}}])");
    post("lessonStart");
    game.frames(2);
    Node* settings = GAMEUtility::seekNodeByName(world(), "btn_setting");
    ASSERT_NE(settings, nullptr);
    const Vec2 onSettings = settings->convertToWorldSpace({settings->contentSize().width / 2, settings->contentSize().height / 2});
    const Vec2 elsewhere{20, 360};
    Stage::instance().postTouches(TouchPhase::Began, {{0, elsewhere}});
    Stage::instance().postTouches(TouchPhase::Began, {{1, onSettings}});
    Stage::instance().postTouches(TouchPhase::Ended, {{0, elsewhere}, {1, onSettings}});
    game.seconds(0.7f);
    ASSERT_NE(dynamic_cast<GAMELayerPlaySetting*>(top()), nullptr);
    EXPECT_EQ(help().currStep(), 1);

    game.back();
    game.seconds(0.5f);
    EXPECT_EQ(top(), nullptr) << "the back key closes the menu";
    ASSERT_TRUE(stepVisible());
    EXPECT_TRUE(Stage::instance().isPaused());
    EXPECT_EQ(help().touchAreas().size(), 2u);
}

TEST_F(LessonUnderPopup, LeavingTheBattleFromTheMenuSetsTheLessonAside) {
    startLesson(kKinds[1]);
    world()->btnSettingTouchEvent();
    game.seconds(0.7f);
    ASSERT_NE(top(), nullptr);
    game.tap(top(), "btn_save");
    ASSERT_NE(game.waitForScreen<GAMELayerMainMenu>(), nullptr);
    game.seconds(1.5f);
    EXPECT_TRUE(help().isIdle());
    EXPECT_FALSE(help().isCurrHelpFinished(1));
    EXPECT_EQ(help().stepNode(), nullptr);
    EXPECT_FALSE(Stage::instance().isPaused());
    // The menu's buttons work: play offers to continue the saved battle.
    game.tap(game.screen(), "btn_play");
    game.seconds(0.7f);
    EXPECT_NE(top(), nullptr);
}
