// The tutorial runner in the real game on the main menu, with small help files written for each
// test: when steps show and end, what the touch filter lets through, pause steps, the cover's
// holes, the back key, and the finished bits across a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GAME.h"
#include "data/GAMESaveManage.h"
#include "guidance/GAMEHelpSystem.h"
#include "platform/KeyboardListener.h"
#include "host/DesktopHost.h"
#include "map/GAMETexture2d.h"
#include "platform/ColorLayer.h"
#include "platform/Sprite.h"
#include "screens/GAMELayerPopup.h"
#include "screens/HeadlessGame.h"

using namespace bw;

namespace {

// One step on the main menu: the settings button is the hole and the only place touches pass.
const char* kSettingsStep =
    R"({"endEventName": "lessonDone", "stepNode": {"hilightArea": ["btn_setting"], "touchArea": {"equalsToHilight": true}}})";

// Each test boots a real game on scratch saves. The member order matters: game is built from
// saves, so saves must come first and is destroyed after it. The event observer set by boot holds
// a pointer to this fixture, so TearDown has to clear it before posted goes away.
struct HelpFixture : ::testing::Test {
    test::ScratchSaves saves;
    DesktopHost host;
    test::HeadlessGame game{saves};
    std::vector<std::string> posted;

    // Writes the trigger list (help 1 on "lessonStart", help 12 on "otherStart", a number the
    // shipped data does not use) and the helps given, then boots.
    void boot(const std::string& help1, const std::string& help2 = "") {
        saves.dir().write("data/help/helpSystem.json",
                          R"([{"id": 1, "trigEventName": "lessonStart"}, {"id": 12, "trigEventName": "otherStart"}])");
        saves.dir().write("data/help/help1.json", help1);
        // With no second help, help 12 still has a trigger but no file, a state one of the tests
        // relies on.
        if (!help2.empty()) saves.dir().write("data/help/help12.json", help2);
        game.boot(host);
        // Set only after the boot, so posted holds nothing from the start-up itself.
        Stage::instance().eventDispatcher().setCustomEventObserver([this](const std::string& n) { posted.push_back(n); });
    }
    void TearDown() override { Stage::instance().eventDispatcher().setCustomEventObserver(nullptr); }
    GAMEHelpSystem& help() { return *GAMEHelpSystem::getInstance(); }
    void post(const char* name) { Stage::instance().eventDispatcher().dispatchCustomEvent(name); }
    // A tap: press and release of touch 0 at the same point, both posted before the single frame
    // runs. One call can therefore post both helpSysTouchBegin and helpSysTouchEnd.
    void touch(Vec2 at) {
        Stage::instance().postTouches(TouchPhase::Began, {{0, at}});
        Stage::instance().postTouches(TouchPhase::Ended, {{0, at}});
        game.frames(1);
    }
    // A missing node is recorded as a failure but does not stop the test, since a function that
    // returns a value cannot use ASSERT. The caller then goes on with the origin as its point.
    Vec2 centreOf(const char* name) {
        Node* n = GAMEUtility::seekNodeByName(game.screen(), name);
        EXPECT_NE(n, nullptr) << name;
        if (!n) return {};
        Size s = n->contentSize();
        // The middle is taken in the node's own space and then converted, so the node's position
        // and its parents' transforms are counted.
        return n->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    size_t count(const std::string& name) const { return std::count(posted.begin(), posted.end(), name); }
    // The cover's opacity at a point of the screen: its dark quads and the picture of the
    // highlighted circles' square; -1 without a step.
    int coverAlphaAt(Vec2 p) {
        // Kept apart from 0, which means that a step is up but nothing dark covers the point.
        if (!help().stepNode()) return -1;
        for (const auto& c : help().stepNode()->children()) {
            const Vec2 at = c->position();
            const Size size = c->contentSize();
            // The left and bottom edges belong to a piece, the right and top ones do not, so a
            // point on the border of two adjoining quads is read from one of them only. The
            // position is taken as the lower left corner.
            if (p.x < at.x || p.y < at.y || p.x >= at.x + size.width || p.y >= at.y + size.height) continue;
            if (dynamic_cast<ColorLayer*>(c.get())) return c->displayedOpacity();
            // The picture's opacity varies from pixel to pixel, so it is read at the point
            // relative to the sprite. Children of other kinds, or sprites with another sort of
            // texture, are passed over and the search goes on.
            if (auto* s = dynamic_cast<Sprite*>(c.get()))
                if (auto* t = dynamic_cast<GAMETexture2d*>(s->texture().get())) return t->getPixelAt(p - c->position()).a;
        }
        return 0;
    }
};

} // namespace

TEST_F(HelpFixture, TouchesOutsideTheAreaReachNothingAndInsideReachTheGame) {
    boot("[" + std::string(kSettingsStep) + "]");
    post("lessonStart");
    // The help starts as soon as the event is posted, but its step node is only made when frames
    // run, so the checks on stepNode need these.
    game.frames(2);
    ASSERT_TRUE(help().isStepShowing());
    ASSERT_NE(help().stepNode(), nullptr);
    ASSERT_EQ(help().touchAreas().size(), 1u);

    game.clearTrace();
    touch(centreOf("btn_play"));  // would open the level select
    // Long enough for a level select that was wrongly opened to show up in the trace.
    game.seconds(1.5f);
    EXPECT_FALSE(game.wentTo("GAMELayerSelect"));
    // Blocked touches are still announced, which is what lets a step end on a touch anywhere.
    EXPECT_EQ(count("helpSysTouchBegin"), 1u);
    EXPECT_EQ(count("helpSysTouchEnd"), 1u);

    touch(centreOf("btn_setting"));
    game.seconds(0.7f);
    EXPECT_EQ(GAMELayerPopup::stack().size(), 1u) << "the allowed touch opens the settings";
    // The count runs on from the blocked touch: one from that, one from this allowed touch.
    EXPECT_EQ(count("helpSysTouchBegin"), 2u);
    EXPECT_TRUE(help().isStepShowing()) << "only its own end event ends the step";

    post("lessonDone");
    EXPECT_FALSE(help().isStepShowing());
    EXPECT_EQ(help().stepNode(), nullptr);
    EXPECT_TRUE(help().isIdle());
    // With the help over, touches are the game's again and post nothing.
    posted.clear();
    touch(centreOf("btn_play"));
    EXPECT_EQ(count("helpSysTouchBegin"), 0u);
}

TEST_F(HelpFixture, StepsEndOnlyOnEventsPostedWhileTheyRun) {
    // Three steps chained by events: step 0 ends on the event that starts step 1, while step 2
    // waits for an event of its own.
    boot(R"([{"endEventName": "turretPlaced", "stepNode": {}},
             {"startEventName": "turretPlaced", "endEventName": "lessonDone", "stepNode": {"needPauseGame": false}},
             {"startEventName": "nextRound", "endEventName": "helpSysTouchEnd", "stepNode": {}}])");
    post("turretPlaced");  // before the help: nobody waits for it yet
    post("lessonStart");
    game.frames(2);
    // Still at step 0, so the turretPlaced posted before the help was not remembered.
    ASSERT_EQ(help().currStep(), 0);
    ASSERT_TRUE(help().isStepShowing());

    // Step 1 starts on the event that ended step 0: it has just happened, so step 1 shows at once.
    post("turretPlaced");
    EXPECT_EQ(help().currStep(), 1);
    EXPECT_TRUE(help().isStepShowing());

    // Ended in the frame it was started, before it was drawn: it never appears.
    post("lessonDone");
    post("nextRound");
    // Posted by name instead of through touch, with no frame since nextRound, so step 2 starts and
    // ends before a node could be made for it.
    post("helpSysTouchEnd");
    game.frames(2);
    EXPECT_EQ(help().stepNode(), nullptr);
    EXPECT_EQ(Stage::instance().runningScene()->childByName(GAMEHelpSystem::kStepNodeName), nullptr);
    EXPECT_TRUE(help().isIdle());
    EXPECT_TRUE(help().isCurrHelpFinished(1));
}

TEST_F(HelpFixture, APauseStepFreezesTheGameClockUntilItEnds) {
    boot(R"([{"endEventName": "helpSysTouchEnd", "stepNode": {"needPauseGame": true}}])");
    game.frames(2);
    const auto before = GAME::getInstance()->ticks();
    post("lessonStart");
    EXPECT_TRUE(Stage::instance().isPaused()) << "from the step's start, not its first frame";
    game.frames(30);
    EXPECT_TRUE(Stage::instance().isPaused());
    const auto frozen = GAME::getInstance()->ticks();
    // Up to two ticks may slip in around the pause; a clock still running would gain more than
    // twenty in thirty frames, as the end of this test expects.
    EXPECT_LE(frozen - before, 2u);
    game.frames(30);
    // Once frozen the count must match exactly, with no allowance.
    EXPECT_EQ(GAME::getInstance()->ticks(), frozen);

    touch({10, 10});  // nothing allowed, but lifting a touch is the step's end
    EXPECT_FALSE(Stage::instance().isPaused());
    game.frames(30);
    EXPECT_GT(GAME::getInstance()->ticks(), frozen + 20);
}

TEST_F(HelpFixture, RectanglesWinOverCirclesAndTheCoverIsCutOnlyThere) {
    // Three names are listed but only btn_setting can become a hole. The circle on btn_play is
    // there to be dropped because a rectangle was found.
    boot(R"([{"endEventName": "lessonDone", "stepNode": {"hilightArea": ["btn_setting", "_matrixNode_x", "no_such_node"],
             "hilightCircles": ["btn_play"], "touchArea": {"equalsToHilight": true}}}])",
         R"([{"endEventName": "lessonDone", "stepNode": {"hilightCircles": ["btn_play"],
             "touchCircles": {"equalsToHilight": true}}}])");
    post("lessonStart");
    game.frames(2);
    ASSERT_EQ(help().hilightAreas().size(), 1u) << "ignored and missing names add nothing";
    EXPECT_TRUE(help().hilightCircles().empty());
    const Rect hole = help().hilightAreas()[0];
    const Vec2 inside{hole.minX() + hole.size.width / 2, hole.minY() + hole.size.height / 2};
    EXPECT_EQ(coverAlphaAt(inside), 0);
    // A point far from any hole gives the full darkness that the later readings are compared with.
    const int opaque = coverAlphaAt({2, 2});
    EXPECT_GT(opaque, 0);
    EXPECT_EQ(coverAlphaAt(centreOf("btn_play")), opaque) << "the circle is not cut";
    EXPECT_EQ(coverAlphaAt({hole.minX() - 1, hole.minY() + 1}), opaque) << "dark right up to the hole";
    EXPECT_EQ(coverAlphaAt({1279, 719}), opaque) << "the far corner of a 16:9 screen";
    // Help 1 must be over first, because a trigger that comes during another help is ignored.
    post("lessonDone");

    post("otherStart");
    game.frames(2);
    ASSERT_EQ(help().touchCircles().size(), 1u);
    // Help 12 names no touch circle itself; this one is copied from its highlighted circle through
    // equalsToHilight.
    const HelpSysCircle c = help().touchCircles()[0];
    EXPECT_TRUE(help().checkCanTouch(c.centre + Vec2(c.radius, 0)));  // the rim counts
    EXPECT_FALSE(help().checkCanTouch(c.centre + Vec2(c.radius + 1, 0)));
    EXPECT_LT(coverAlphaAt(c.centre), 10) << "nearly clear in the middle";
    EXPECT_GT(coverAlphaAt(c.centre + Vec2(c.radius - 1, 0)), coverAlphaAt(c.centre)) << "a soft rim";
    // Going out by radius + 2 on both axes lands about 1.41 times that far from the centre, so
    // outside the circle. With a radius of 50 the point is some 73 away.
    EXPECT_EQ(coverAlphaAt(c.centre + Vec2(c.radius + 2, c.radius + 2)), opaque) << "the square's corner stays dark";
    EXPECT_EQ(coverAlphaAt(c.centre + Vec2(c.radius + 40, 0)), opaque) << "dark beside the square";
}

TEST_F(HelpFixture, TheBackKeyDoesNothingDuringAHelpAndWorksAfterIt) {
    boot("[" + std::string(kSettingsStep) + "]");
    post("lessonStart");
    game.frames(2);
    game.back();
    // Gives a delayed quit time to appear before its absence is checked.
    game.seconds(0.5f);
    EXPECT_FALSE(Stage::instance().quitRequested());
    post("lessonDone");
    game.back();
    EXPECT_TRUE(Stage::instance().quitRequested());
}

TEST_F(HelpFixture, FinishedHelpsStayFinishedAcrossARestart) {
    boot(R"([{"endEventName": "helpSysTouchEnd", "stepNode": {}}])");
    post("lessonStart");
    game.frames(2);
    touch({500, 500});
    ASSERT_TRUE(help().isIdle());
    ASSERT_TRUE(help().isCurrHelpFinished(1));
    post("lessonStart");  // a finished help's trigger does nothing, also in this run
    game.frames(2);
    EXPECT_TRUE(help().isIdle());

    game.restart(host);
    // The restarted game has to learn this from the save, as the earlier run's state is gone.
    EXPECT_TRUE(GAMEHelpSystem::getInstance()->isCurrHelpFinished(1));
    EXPECT_FALSE(GAMEHelpSystem::getInstance()->isCurrHelpFinished(12));
    // Finished helps are kept as bits of one int. Help 1 alone gives 1, so it owns the lowest bit.
    EXPECT_EQ(GAMESaveManage::getInstance()->getSaveValue(SAVE_ID_HELP_FINISHED, Variant(0), true).asInt(), 1);
    post("lessonStart");
    game.frames(2);
    EXPECT_TRUE(GAMEHelpSystem::getInstance()->isIdle());
    EXPECT_EQ(GAMEHelpSystem::getInstance()->stepNode(), nullptr);
}

TEST_F(HelpFixture, AHelpFileThatCannotRunDoesNotStartAndTheNextTriggerTriesAgain) {
    boot(R"([{"startEventName": "x", "stepNode": {}}])");  // its only step could never end
    post("lessonStart");
    game.frames(2);
    EXPECT_TRUE(help().isIdle());
    EXPECT_TRUE(game.logged("help/help1.json: step 0 has no \"endEventName\""));
    // help 12 has no file at all
    post("otherStart");
    EXPECT_TRUE(help().isIdle());
    // Written while the game runs: the help file is looked for each time its trigger fires, so the
    // earlier failure does not stick and no restart is needed.
    saves.dir().write("data/help/help12.json", R"([{"endEventName": "lessonDone", "stepNode": {}}])");
    post("otherStart");
    EXPECT_FALSE(help().isIdle());
    EXPECT_EQ(help().currHelpId(), 12);
}

TEST_F(HelpFixture, ABattleEndingUnderAHelpSetsItAsideAndItsNextTriggerStartsItAfresh) {
    std::vector<std::string> traced;
    GAMEHelpSystem::setTraceObserver([&](const std::string& line) { traced.push_back(line); });
    boot(R"([{"endEventName": "helpSysTouchBegin", "stepNode": {"needPauseGame": true}},
             {"startEventName": "helpSysTouchEnd", "endEventName": "lessonDone", "stepNode": {}}])",
         R"([{"endEventName": "lessonDone", "stepNode": {}}])");
    post("lessonStart");
    game.frames(2);
    // One tap moves the help on by a whole step: its press ends step 0 and its release is the
    // event that starts step 1.
    touch({10, 10});
    ASSERT_EQ(help().currStep(), 1);
    post("otherStart");  // a trigger during a help is ignored
    post(GAMEHelpSystem::kBattleEndedEvent);
    EXPECT_TRUE(help().isIdle());
    EXPECT_FALSE(help().isCurrHelpFinished(1));
    EXPECT_FALSE(Stage::instance().isPaused());
    EXPECT_EQ(help().stepNode(), nullptr);
    post("lessonDone");  // the set-aside step's end event no longer counts
    EXPECT_FALSE(help().isCurrHelpFinished(1));

    // Starting again goes back to step 0, not to step 1 where the help was set aside.
    post("lessonStart");
    EXPECT_EQ(help().currHelpId(), 1);
    EXPECT_EQ(help().currStep(), 0);
    touch({10, 10});
    post("lessonDone");
    EXPECT_TRUE(help().isCurrHelpFinished(1));
    post(GAMEHelpSystem::kBattleEndedEvent);  // nothing running: nothing to set aside
    // The observer writes into the local list, so it must be gone before the test returns.
    GAMEHelpSystem::setTraceObserver(nullptr);
    // Two full runs of help 1. The ignored otherStart leaves no line for help 12, and the last
    // battle end adds nothing after "finished".
    const std::vector<std::string> expected = {"help: 1 started", "help: 1 step 0",   "help: 1 step 1", "help: 1 set aside",
                                               "help: 1 started", "help: 1 step 0",   "help: 1 step 1", "help: 1 finished"};
    EXPECT_EQ(traced, expected);
}

TEST_F(HelpFixture, WhileAStepShowsNoKeyReachesTheGame) {
    boot(R"([{"endEventName": "helpSysTouchBegin", "stepNode": {}},
             {"startEventName": "lessonNext", "endEventName": "lessonDone", "stepNode": {}}])");
    int heard = 0;
    auto keys = KeyboardListener::create();
    // Only presses are counted, so each press call that gets through adds exactly one.
    keys->onKeyPressed = [&](KeyCode, Event&) { ++heard; };
    Stage::instance().eventDispatcher().addListenerWithFixedPriority(keys, 1);
    const auto press = [&](KeyCode k) {
        Stage::instance().postKey(k, true);
        Stage::instance().postKey(k, false);
        game.frames(1);
    };
    post("lessonStart");
    game.frames(2);
    press(InputAction::Pause);  // pause, build or level up by key must not slip past a step's limits
    EXPECT_EQ(heard, 0);
    // The press ends step 0, and step 1 waits for lessonNext, so the help is now running with no
    // step showing.
    touch({10, 10});
    press(InputAction::Pause);  // between steps other keys pass; the back key still waits for the help
    EXPECT_EQ(heard, 1);
    press(KeyCode::Back);
    EXPECT_EQ(heard, 1);
    post("lessonNext");
    post("lessonDone");
    press(InputAction::Pause);
    EXPECT_EQ(heard, 2);
    // The listener refers to the local counter and must not outlive it.
    Stage::instance().eventDispatcher().removeListener(keys.get());
}

TEST(HelpBoxPlacement, TheSpeechBoxKeepsClearOfTheStepsAreasAndInsideTheScreen) {
    // With this box and screen, the centre can lie from 184 to 1096 across and from 161.5 to 558.5
    // up.
    const Size screen{1280, 720}, box{368, 323};
    const auto rectOf = [&](Vec2 c) { return Rect{c.x - box.width / 2, c.y - box.height / 2, box.width, box.height}; };
    // Strict comparisons: a box that just touches an area's edge is still clear of it.
    const auto overlaps = [](const Rect& a, const Rect& b) {
        return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
    };
    struct Case {
        const char* what;
        Vec2 wanted;
        std::vector<Rect> keep;
        bool found;
    };
    const Case cases[] = {
        {"clear where wanted: stays", {640, 360}, {{0, 0, 100, 100}}, true},
        {"off the screen: brought in", {1250, 700}, {}, true},
        {"over the highlight: moved beside it", {640, 360}, {{500, 200, 300, 300}}, true},
        {"over a button in a corner", {1100, 600}, {{1020, 620, 80, 80}, {0, 0, 500, 120}}, true},
        {"the whole screen to keep clear", {640, 360}, {{0, 0, 1280, 720}}, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so a call that never sets it fails.
        bool found = !c.found;
        const Vec2 at = GAMEHelpSystem::placeBoxClear(c.wanted, box, screen, c.keep, &found);
        EXPECT_EQ(found, c.found) << c.what;
        const Rect r = rectOf(at);
        EXPECT_GE(r.minX(), 0) << c.what;
        EXPECT_GE(r.minY(), 0) << c.what;
        EXPECT_LE(r.maxX(), screen.width) << c.what;
        EXPECT_LE(r.maxY(), screen.height) << c.what;
        // Even when no clear place exists the box must stay on the screen, but overlap can no
        // longer be ruled out.
        if (!c.found) continue;
        for (const Rect& k : c.keep) EXPECT_FALSE(overlaps(r, k)) << c.what;
        // Where the first area does not force a move, the box may only be pulled inside the
        // screen: wanted at (1250, 700), it must land at (1096, 558.5).
        if (c.keep.empty() || !overlaps(rectOf(c.wanted), c.keep.front())) {
            const Vec2 inside{std::clamp(c.wanted.x, box.width / 2, screen.width - box.width / 2),
                              std::clamp(c.wanted.y, box.height / 2, screen.height - box.height / 2)};
            EXPECT_LT(at.distance(inside), 0.01f) << c.what;
        }
    }
    // Moved no further than it must: beside the highlight, not across the screen.
    const Vec2 moved = GAMEHelpSystem::placeBoxClear({640, 360}, box, screen, {{500, 200, 300, 300}});
    // Going left of the highlight puts the centre at 500 - 184 = 316, a move of 324. Going right
    // needs 800 + 184 = 984, a move of 344, which is too far. The 323-high box fits neither in the
    // 220 above nor in the 200 below.
    EXPECT_LT(moved.distance({640, 360}), 340.f);
}
