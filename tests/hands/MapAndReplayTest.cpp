// The map under the player's fingers and mouse (route arrows, zoom and pan, the wheel), the HUD's
// top bars, and a battle played by touches, recorded as a plan and replayed to the same end.
#include <SDL.h>

#include "HandsFixture.h"

#include "app/InputScript.h"
#include "battle/world/GAMEBattlePlan.h"
#include "battle/world/GAMEBattlePlanRecorder.h"
#include "battle/turrets/GAMETurretSelectLayer.h"
#include "platform/ui/UiButton.h"
#include "data/GAMEDataManager.h"
#include "map/GAMEPathArrow.h"
#include "platform/InputTranslator.h"
#include "platform/ui/UiText.h"
#include "support/ScratchDir.h"
#include "support/ToolRun.h"
#include "data/GAMEDataItem.h"
#include "screens/GAMELayer.h"

namespace bw::test {
namespace {

// Two ground roads (rows 1 and 3) and a flight path listed last.
HandsLevel twoRoads() {
    // Both roads cross all eight columns. The flight path goes from corner to corner and comes
    // last, so the route search ends on a path that adds no arrows.
    HandsLevel l;
    l.rows = {"BBBBBBBB", "RRRRRRRR", "BBBBBBBB", "RRRRRRRR", "BBBBBBBB"};
    l.paths = {{0, 1, 7, 1}, {0, 3, 7, 3}, {0, 0, 7, 4, true}};
    return l;
}

// Looks below m_rootNode only. The build phase and round call buttons further down are sought from
// the world itself.
Node* element(GAMEWorld* w, const char* name) { return GAMEUtility::seekNodeByName(w->m_rootNode, name); }

// The search fills m_pendingArrows path by path and replaces m_shownArrows in one go at the end;
// m_isShowPathArrow is true as long as it runs.
TEST(PathArrows, AreReplacedAllAtOnceAfterTheLastPathOnePathAFrame) {
    HandsWorld h(twoRoads());
    Node* play = element(h.world, "btn_play");
    h.tap(centreOf(play));  // pausing shows the routes
    // Three paths at one a frame fit into five frames. The limit keeps a search that never ends
    // from hanging the test, and the assertion after it then reports it.
    for (int i = 0; i < 5 && h.world->m_isShowPathArrow; ++i) h.frames(1);
    ASSERT_FALSE(h.world->m_isShowPathArrow);
    // A copy that holds its own references. The old arrows stay alive after the map drops them, so
    // their parent can still be asked at the end, and no new arrow can turn up at an old one's
    // address.
    const std::vector<Rc<GAMEPathArrow>> first = h.world->m_shownArrows;
    ASSERT_EQ(first.size(), 16u) << "eight cells on each road, none for the flight path";
    for (auto& a : first) EXPECT_EQ(a->parent(), h.world->m_map);

    // Resume (arrows hidden) and pause again: a new computation, one path a frame, while the old
    // arrows stay exactly as they are until the last path is done.
    h.tap(centreOf(play));
    for (auto& a : first) EXPECT_FALSE(a->isVisible());
    // Not a tap(), because that would run the frame of the release before anything is looked at.
    // Here the release is only posted, and the first frame of the loop below delivers it, so the
    // search is seen from its first step.
    Stage::instance().postTouches(TouchPhase::Began, {{0, centreOf(play)}});
    h.frames(1);
    Stage::instance().postTouches(TouchPhase::Ended, {{0, centreOf(play)}});
    std::vector<size_t> pendingSeen;
    // On entry the release has not been delivered and the flag is still false; the test for an
    // empty pendingSeen lets the loop start all the same.
    for (int i = 0; i < 6 && (h.world->m_isShowPathArrow || pendingSeen.empty()); ++i) {
        h.frames(1);
        if (!h.world->m_isShowPathArrow) break;
        pendingSeen.push_back(h.world->m_pendingArrows.size());
        EXPECT_EQ(h.world->m_shownArrows, first) << "old arrows stay until every path is searched";
    }
    ASSERT_FALSE(h.world->m_isShowPathArrow);
    ASSERT_GE(pendingSeen.size(), 1u);
    // One road gives eight arrows. Sixteen here would mean both roads were searched in the same
    // frame.
    EXPECT_LE(pendingSeen.front(), 8u) << "one path a frame";
    ASSERT_EQ(h.world->m_shownArrows.size(), 16u);
    for (auto& a : h.world->m_shownArrows) {
        // Holds because `first` still owns the old arrows, so equal pointers could only mean a
        // reused arrow.
        EXPECT_TRUE(std::find(first.begin(), first.end(), a) == first.end()) << "every arrow is new";
        EXPECT_EQ(a->parent(), h.world->m_map);
    }
    for (auto& a : first) EXPECT_FALSE(a->parent()) << "the old arrows left the map";
}

// The zoom grows by the change in finger distance, a tenth for 150 units, measured from the
// distance noted at the gesture's first move, and stays between 1 and 2.
TEST(MapGestures, PinchZoomsInStepsOfATenthPer150UnitsBetweenOneAndTwo) {
    HandsWorld h(twoRoads());
    GAMEMap* map = h.world->m_map;
    const Vec2 c = h.tileOnScreen(4, 2);
    const Vec2 placed = map->position();
    h.touch(TouchPhase::Began, c + Vec2(0, 0));
    h.touch(TouchPhase::Moved, c + Vec2(-60, 0));
    h.touch(TouchPhase::Ended, c + Vec2(-60, 0));
    EXPECT_EQ(map->position(), placed) << "at scale 1 one finger does not move the map";

    // `half` is each finger's distance from the centre, so spread(175) puts them 350 units apart.
    auto spread = [&](float half) { h.touches(TouchPhase::Moved, c - Vec2(half, 0), c + Vec2(half, 0)); };
    h.touches(TouchPhase::Began, c - Vec2(100, 0), c + Vec2(100, 0));
    spread(100);
    EXPECT_FLOAT_EQ(map->scale(), 1.0f) << "the first move only records the distance";
    // From 200 units apart to 350 is a change of 150, which adds 0.1.
    spread(175);
    EXPECT_NEAR(map->scale(), 1.1f, 1e-5);
    // The fingers have not moved since the last step, but the distance is still compared with the
    // first 200, so another 0.1 is added.
    spread(175);
    EXPECT_NEAR(map->scale(), 1.2f, 1e-5) << "the distance is not measured afresh within a gesture";
    // Twelve more steps would lead from 1.2 to 2.4, so the scale has to stop at the upper limit.
    for (int i = 0; i < 12; ++i) spread(175);
    EXPECT_FLOAT_EQ(map->scale(), 2.0f);
    h.touches(TouchPhase::Ended, c - Vec2(175, 0), c + Vec2(175, 0));

    // Zoomed in, one finger pans within the bounds that keep the screen covered.
    const Vec2 before = map->position();
    h.touch(TouchPhase::Began, c);
    h.touch(TouchPhase::Moved, c + Vec2(-40, -30));
    h.touch(TouchPhase::Ended, c + Vec2(-40, -30));
    const Vec2 moved = map->position();
    const Size v = h.world->m_visibleSize, content = map->contentSize();
    const Vec2 centred{(v.width - content.width) * 0.5f, (v.height - content.height) * 0.5f};
    const Vec2 low = centred - Vec2(v.width, v.height);  // scale 2: the extra size is the visible size
    // Both outcomes are accepted: the map follows the finger by the full step, or it stays where
    // it was. The bounds below have to hold in either case.
    EXPECT_TRUE(moved == before + Vec2(-40, -30) || moved == before);
    EXPECT_GE(moved.x, low.x);
    EXPECT_LE(moved.x, centred.x);
    EXPECT_GE(moved.y, low.y);
    EXPECT_LE(moved.y, centred.y);

    h.touches(TouchPhase::Began, c - Vec2(300, 0), c + Vec2(300, 0));
    // The first move of the new gesture notes 600 units. Every spread(100) after it is 400 units
    // closer than that, and twenty of them are far more than it takes to get from 2 back to 1.
    spread(300);
    for (int i = 0; i < 20; ++i) spread(100);
    EXPECT_FLOAT_EQ(map->scale(), 1.0f) << "never below 1";
    EXPECT_EQ(map->position(), centred) << "back at scale 1 the map sits centred";
}

// Each half runs in a block of its own, so the first game is gone before the second one boots;
// only the scales are carried out.
TEST(MapGestures, TheWheelGivesTheScalesAPinchGives) {
    // Through the window's input layer: each notch is a pinch of 150 units about the cursor.
    float wheelScale[3], pinchScale[3];
    {
        HandsWorld h(twoRoads());
        InputTranslator in;
        const DesignView view = DesignView::forWindow(1120, 720);
        for (int notch = 0; notch < 3; ++notch) {
            // The braces zero the whole event, so nothing but the type and the vertical wheel step
            // is set.
            SDL_Event e{};
            e.type = SDL_MOUSEWHEEL;
            // Two notches up and then one down, matching the 150, 150, -150 of the pinches below.
            e.wheel.y = notch < 2 ? 1 : -1;
            in.handle(e, view);
            std::vector<InputEvent> events;
            in.takeInto(events);
            // One frame per event, the same rhythm as h.touches() in the second half, so both ways
            // reach the game alike.
            for (auto& ev : events) {
                Stage::instance().postTouches(ev.touch.phase, ev.touch.touches);
                h.frames(1);
            }
            wheelScale[notch] = h.world->m_map->scale();
        }
    }
    {
        HandsWorld h(twoRoads());
        const Vec2 c = h.tileOnScreen(4, 2);
        const float change[] = {150, 150, -150};
        // Every change is a gesture of its own, with a first move at the starting distance to have
        // it noted. The fingers go from 200 units to 350, to 350 again and then to 50, which gives
        // 1.1, 1.2 and 1.1.
        for (int g = 0; g < 3; ++g) {
            const float from = 200, to = 200 + change[g];
            h.touches(TouchPhase::Began, c - Vec2(from / 2, 0), c + Vec2(from / 2, 0));
            h.touches(TouchPhase::Moved, c - Vec2(from / 2, 0), c + Vec2(from / 2, 0));
            h.touches(TouchPhase::Moved, c - Vec2(to / 2, 0), c + Vec2(to / 2, 0));
            h.touches(TouchPhase::Ended, c - Vec2(to / 2, 0), c + Vec2(to / 2, 0));
            pinchScale[g] = h.world->m_map->scale();
        }
    }
    const float expected[] = {1.1f, 1.2f, 1.1f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(wheelScale[i], expected[i], 1e-5) << "notch " << i;
        EXPECT_FLOAT_EQ(wheelScale[i], pinchScale[i]) << "notch " << i;
    }
}

// Boots one battle per mode and checks that just that mode's bar is visible and that its counters
// are filled in.
TEST(BattleHud, EachModeShowsItsOwnTopBarWithItsCounters) {
    struct Case {
        int mode;
        const char* bar;
        const char* goal;  // the counter only this mode's bar has among the three
        const char* shows;
    };
    // With no round files the level counts one round, so mode 0 shows 1/1. The 65 seconds show as
    // 1:5, one minute and five seconds without a leading zero, and mode 2 shows kills against
    // needKill.
    const Case cases[] = {
        {0, "top_bar_normal", "text_round_num", "1/1"},
        {1, "top_bar_time", "text_time", "1:5"},
        {2, "top_bar_no_time", "text_has_kill", "0/50"},
    };
    for (const Case& c : cases) {
        HandsLevel l = twoRoads();
        l.mode = c.mode;
        l.timeSeconds = 65;
        l.needKill = 50;
        // Waves are on here because the counters need the round manager.
        HandsWorld h(l, {7, 10, 11}, 7, true);
        for (const char* bar : {"top_bar_normal", "top_bar_time", "top_bar_no_time"})
            EXPECT_EQ(element(h.world, bar)->isVisible(), std::string(bar) == c.bar) << c.bar << " / " << bar;
        h.frames(2);  // the first running frame starts round 1; the time text is written by the battle step
        // Sought inside this mode's bar and not from the root, so a text of the same name in
        // another bar can't be picked up.
        auto* text = dynamic_cast<UiText*>(GAMEUtility::seekNodeByName(element(h.world, c.bar), c.goal));
        ASSERT_TRUE(text) << c.bar;
        EXPECT_EQ(text->string(), c.shows) << c.bar;
        // Written straight into the world; the next frame has to bring it to the bar.
        h.world->m_battleGold = 1234;
        h.frames(1);
        auto* gold = dynamic_cast<UiText*>(GAMEUtility::seekNodeByName(element(h.world, c.bar), "text_gold_num"));
        ASSERT_TRUE(gold);
        EXPECT_EQ(gold->string(), "1234");
    }
}

// The press names the icon and the other steps give coordinates. The last line names an element
// that does not exist, so the script is meant to end in an error after the turret has been built.
TEST(InputScripts, DownMoveAndUpTakeAnElementNameForADragFromTheBar) {
    HandsWorld h(twoRoads());
    // Worked out before the script is written, since the script takes plain numbers. The map must
    // not be moved or zoomed between here and the drop.
    const Vec2 to = h.fingerFor(3, 2);
    InputScript script;
    char text[256];
    std::snprintf(text, sizeof text, "down play_turret1\nmove %g %g\nwait 2\nup %g %g\ndown no_such_icon\n", to.x, to.y, to.x, to.y);
    ASSERT_TRUE(script.parse(text)) << script.error();
    InputScript::Status status = InputScript::Status::Running;
    for (int i = 0; i < 10 && status == InputScript::Status::Running; ++i) {
        // Steps the script before the frame, so the touches it posts are delivered in that same
        // frame.
        status = script.step(Stage::instance(), nullptr);
        h.frames(1);
    }
    EXPECT_EQ(status, InputScript::Status::Error);
    EXPECT_NE(script.error().find("no visible element named 'no_such_icon'"), std::string::npos) << script.error();
    ASSERT_EQ(h.world->m_turrets.size(), 1u) << "the drag from the icon built on (3, 2)";
    EXPECT_EQ(h.world->getTileCoordinateByPosition(h.world->m_turrets[0]->position()), Vec2(3, 2));
}

TEST(PlanHeader, ReadsWhatTheRecorderWritesAndRejectsWhatItCannotRead) {
    GAMEBattlePlanHeader h;
    h.level = 7;
    h.difficulty = 2;
    // The largest seed the header takes; one more is in the list of rejected lines below.
    h.seed = 2147483647;
    h.turrets = {7, 10, 11};
    h.items = {1, 5};
    EXPECT_EQ(h.format(), "# plan level=7 difficulty=heroic seed=2147483647 turrets=7,10,11 items=1,5");
    GAMEBattlePlanHeader back;
    std::string error;
    // The header is found even though another comment stands before it and an action after it.
    ASSERT_TRUE(GAMEBattlePlanHeader::find("# a comment\n" + h.format() + "\n1.5 build 7 3 4\n", back, error)) << error;
    EXPECT_EQ(back.level, 7);
    EXPECT_EQ(back.difficulty, 2);
    EXPECT_EQ(back.seed, 2147483647);
    EXPECT_EQ(back.turrets, h.turrets);
    EXPECT_EQ(back.items, h.items);
    // `back` still holds items 1 and 5 from the call above, so this also shows that an empty list
    // replaces them.
    ASSERT_TRUE(GAMEBattlePlanHeader::find("# plan level=1 items=\n", back, error));
    EXPECT_TRUE(back.items.empty());

    // One flaw each: level too high, unknown key, negative seed, seed one too large, gap in a
    // list, turret and item ids that are not accepted, unknown difficulty, and a key without a
    // value.
    const char* bad[] = {"# plan level=19", "# plan level=1 colour=red", "# plan seed=-4", "# plan seed=2147483648",
                         "# plan turrets=7,,10", "# plan turrets=6", "# plan items=9", "# plan difficulty=easy", "# plan level"};
    for (const char* line : bad) {
        EXPECT_FALSE(GAMEBattlePlanHeader::find(line, back, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
    // "# planned" begins like a header but is another word, so it doesn't count. `error` still
    // holds the text from the last bad line, so find() has to clear it when there is simply no
    // header.
    EXPECT_FALSE(GAMEBattlePlanHeader::find("0 speed 2\n# planned\n", back, error));
    EXPECT_TRUE(error.empty()) << "no header is not an error";
}

// One round of walkers along the corridor, a mode-0 battle that ends by itself.
HandsLevel shortBattle() {
    // Keeps the default map, so the corridor is row 2 with buildable rows on both sides. The gold
    // has to cover what the tests buy, in the first one two turrets and an upgrade.
    HandsLevel l;
    l.gold = 400;
    l.escape = 4;
    std::string r = "[";
    // Eight enemies on path 0, with times 1 to 8.
    for (int i = 0; i < 8; ++i) r += std::string(i ? "," : "") + "{\"id\":14,\"health\":3,\"speed\":1,\"time\":" + std::to_string(1 + i) + ",\"path\":0}";
    l.rounds = {r + "]"};
    return l;
}

// What two runs of the same battle are compared by.
struct Ending {
    bool won = false, lost = false;
    int score = 0, gold = 0, kills = 0;
    double seconds = 0;
};

// Filled by position, so the order must follow the fields of Ending. Swapping won with lost, or
// two of the numbers, would still compile.
Ending endingOf(const GAMEWorld* w) { return {w->m_isWin, w->m_isOver, w->m_scores, w->m_battleGold, w->m_killedNum, w->battleSeconds()}; }

// Plays a battle by touches with the recorder on, reads the file back, runs its actions in a fresh
// battle with the recorded seed and turrets, and compares the two endings.
TEST(RecordedPlan, ABattlePlayedByTouchesReplaysToTheSameEnd) {
    ScratchDir dir;
    const std::string file = dir.file("battle.plan");
    Ending played;
    {
        // Started before the world is made, so the recorder is already on when the battle is set
        // up.
        GAMEBattlePlanRecorder::start(file);
        HandsWorld h(shortBattle(), {7, 10, 11}, 99, true);
        h.frames(20);
        // Column 2, row 1 is buildable and lies right next to the road.
        h.drag(centreOf(h.icon("play_turret1")), {h.fingerFor(2, 1)}, 1);
        h.frames(37);
        h.tap(centreOf(element(h.world, "btn_speed_up")));
        h.tap(centreOf(element(h.world, "btn_play")));  // pause, and build while paused
        h.drag(centreOf(h.icon("play_turret3")), {h.fingerFor(4, 3)}, 1);
        h.tap(centreOf(element(h.world, "btn_play")));
        h.frames(30);
        // Tapping the finished turret opens its menu, which the loop below finds among the map's
        // children.
        h.tap(h.tileOnScreen(2, 1));
        for (auto& c : h.world->m_map->children())
            if (auto* m = dynamic_cast<GAMETurretSelectLayer*>(c.get())) {
                h.tap(centreOf(m->m_btnLevelUp));
                // The tap runs frames, and those can change the very list this loop walks, so it
                // must not go on to another child.
                break;
            }
        // Gives up after 7200 frames; the check on won or lost below then fails in place of a
        // hang.
        for (int i = 0; i < 60 * 120 && !h.world->m_isWin && !h.world->m_isOver; ++i) h.frames(1);
        // Copied while the world is still alive, since the block's end takes it down.
        played = endingOf(h.world);
        ASSERT_EQ(h.world->m_turrets.size(), 2u);
        EXPECT_EQ(h.world->m_turrets[0]->m_level, 2);
        GAMEBattlePlanRecorder::stop();
    }
    ASSERT_TRUE(played.won || played.lost);
    const std::string text = ScratchDir::read(file);
    GAMEBattlePlanHeader header;
    std::string error;
    ASSERT_TRUE(GAMEBattlePlanHeader::find(text, header, error)) << text;
    EXPECT_EQ(header.level, 1);
    EXPECT_EQ(header.seed, 99);
    // The turrets come back in the reverse of the order passed in. The replay uses the header's
    // order as it stands.
    EXPECT_EQ(header.turrets, (std::vector<int>{11, 10, 7}));
    GAMEBattlePlan plan;
    ASSERT_TRUE(GAMEBattlePlan::parse(text, plan, error)) << error << "\n" << text;
    std::vector<std::string> verbs;
    for (auto& a : plan.actions) verbs.push_back(a.verb);
    // The record holds what the touches did and not where they were. The second build stands
    // between pause and resume, as it was made.
    EXPECT_EQ(verbs, (std::vector<std::string>{"build", "speed", "pause", "build", "resume", "upgrade"})) << text;

    Ending replayed;
    {
        // Seed and turrets come from the recorded header, while the level has to be the same one
        // as before, because the plan does not carry the map or the rounds.
        HandsWorld h(shortBattle(), header.turrets, header.seed, true);
        GAMEBattlePlanRunner runner(plan);
        std::vector<std::string> refusals;
        for (int i = 0; i < 60 * 120 && !h.world->m_isWin && !h.world->m_isOver; ++i) {
            // Run before the frame, so an action that is due takes effect ahead of the step, as a
            // touch delivered at the start of a frame does.
            runner.runDue(*h.world, refusals);
            h.frames(1);
        }
        // front() is reached only if the check fails, when the list has at least one entry; on
        // success the message is not evaluated.
        EXPECT_TRUE(refusals.empty()) << refusals.front();
        EXPECT_TRUE(runner.finished());
        replayed = endingOf(h.world);
    }
    EXPECT_EQ(replayed.won, played.won);
    EXPECT_EQ(replayed.lost, played.lost);
    EXPECT_EQ(replayed.score, played.score);
    EXPECT_EQ(replayed.gold, played.gold);
    EXPECT_EQ(replayed.kills, played.kills);
    EXPECT_DOUBLE_EQ(replayed.seconds, played.seconds);
}

} // namespace
} // namespace bw::test

namespace bw::test {
namespace {

TEST(BattleHud, SupplyItemsPayAtTheStartAndTheBarShowsTheRest) {
    // Items 5 and 7 are supplies: the last one chosen (7) adds 20 gold and is used up once;
    // neither is put in the bar. Item 2 goes to slot 1, with none left.
    HandsLevel l = twoRoads();
    // The arguments after `waves` are the chosen items, in order, and their stock: none of item 2,
    // three each of 5 and 7.
    HandsWorld h(l, {7, 10, 11}, 7, false, {5, 2, 7}, {{2, 0}, {5, 3}, {7, 3}});
    EXPECT_EQ(h.world->m_battleGold, l.gold + 20);
    GAMEDataItem* items = GAMEDataManager::_dataItem;
    // Only the supply that paid goes down, from 3 to 2. Item 5 was chosen too but keeps its 3.
    EXPECT_EQ(items->getItemLeftUseTimes(7), 2);
    EXPECT_EQ(items->getItemLeftUseTimes(5), 3);
    ASSERT_EQ(h.world->m_itemIcons.size(), 1u);
    EXPECT_EQ(h.world->m_itemIcons[0]->name(), "play_item1");
    // The name gives the slot and the tag gives the item's id.
    EXPECT_EQ(h.world->m_itemIcons[0]->tag(), 2);
    ASSERT_EQ(h.world->m_itemTimesTexts.size(), 1u);
    EXPECT_EQ(h.world->m_itemTimesTexts[0]->string(), "x0");
    for (const char* slot : {"item2", "item3"}) EXPECT_FALSE(GAMEUtility::seekNodeByName(h.world->m_rootNode, slot)->isVisible()) << slot;
    // Changes the stock behind the battle's back: 0 + 4 uses have to show after a single frame.
    items->addItemLeftUseTimes(2, 4);
    h.frames(1);
    EXPECT_EQ(h.world->m_itemTimesTexts[0]->string(), "x4") << "counts follow the stock every frame";
}

TEST(BattleHud, AnItemWithNoUsesLeftOffersToBuyAndLeavesTheBattlePausedWithRoutesShown) {
    HandsWorld h(twoRoads(), {7, 10, 11}, 7, false, {2}, {{2, 0}});
    ASSERT_EQ(h.world->m_itemIcons.size(), 1u);
    std::vector<std::string> shown;
    // Notes the class of every layer as it is shown. The text of typeid names differs between
    // compilers, so the check below only looks for the class name within it.
    GAMELayer::setShownObserver([&](GAMELayer* layer) { shown.push_back(typeid(*layer).name()); });
    h.tap(centreOf(h.world->m_itemIcons[0].get()));
    // The observer refers to the local `shown`, so it has to be gone before this test returns.
    GAMELayer::setShownObserver(nullptr);
    EXPECT_TRUE(h.world->m_isPaused);
    EXPECT_FALSE(h.world->m_isDragging);
    EXPECT_TRUE(h.world->m_colorTiles.front()->isVisible());
    bool buy = false;
    for (auto& n : shown) buy = buy || n.find("GAMELayerBuyItem") != std::string::npos;
    EXPECT_TRUE(buy) << "the buy popup is shown";
}

TEST(BattleKeys, SpaceTogglesPauseAndEveryToggleIsKeptForTheRecord) {
    ScratchDir dir;
    GAMEBattlePlanRecorder::start(dir.file("keys.plan"));
    {
        HandsWorld h(twoRoads());
        // Starting from a running battle, three strokes must give paused, running, paused.
        for (bool paused : {true, false, true}) {
            Stage::instance().postKey(InputAction::Pause, true);
            // Press and release are posted before the same frame, and together they have to count
            // as one toggle.
            Stage::instance().postKey(InputAction::Pause, false);
            h.frames(1);
            EXPECT_EQ(h.world->m_isPaused, paused);
        }
        // The battle is paused at this point; the speed button still works and still goes into the
        // record.
        h.tap(centreOf(GAMEUtility::seekNodeByName(h.world->m_rootNode, "btn_speed_up")));
        EXPECT_EQ(h.world->m_gameSpeed, 2);
    }
    GAMEBattlePlanRecorder::stop();
    GAMEBattlePlan plan;
    std::string error;
    ASSERT_TRUE(GAMEBattlePlan::parse(ScratchDir::read(dir.file("keys.plan")), plan, error)) << error;
    std::vector<std::string> lines;
    // Joins the verb with its first argument if it has one, which gives "speed 2" but plain
    // "pause".
    for (auto& a : plan.actions) lines.push_back(a.verb + (a.args.empty() ? "" : " " + a.args[0]));
    EXPECT_EQ(lines, (std::vector<std::string>{"pause", "resume", "pause", "speed 2"}));
}

// Built in the build phase, started, a round called early by the button: the recorded plan has
// the phase, its start and the call, and replays to the same end.
TEST(RecordedPlan, ABuildPhaseAndACalledRoundReplayToTheSameEnd) {
    HandsLevel level = shortBattle();
    // Makes three equal rounds, so there is a later round left to call early.
    level.rounds.push_back(level.rounds.front());
    level.rounds.push_back(level.rounds.front());
    ScratchDir dir;
    const std::string file = dir.file("called.plan");
    Ending played;
    int calls = 0;
    {
        GAMEBattlePlanRecorder::start(file);
        HandsWorld h(level, {7, 10, 11}, 5, true);
        // Opened right after the world is made. The replay below does it at the same point, since
        // the plan's actions don't open the phase themselves.
        h.world->openBuildPhase();
        h.frames(5);
        h.drag(centreOf(h.icon("play_turret1")), {h.fingerFor(2, 1)}, 1);
        h.drag(centreOf(h.icon("play_turret1")), {h.fingerFor(5, 3)}, 1);
        ASSERT_EQ(h.world->m_turrets.size(), 2u);
        h.tap(centreOf(GAMEUtility::seekNodeByName(h.world, "btn_start")));
        ASSERT_FALSE(h.world->isBuildPhase());
        // Fetched once and watched; the button exists from here on but shows only at times.
        Node* call = GAMEUtility::seekNodeByName(h.world, "btn_call_round");
        ASSERT_NE(call, nullptr);
        for (int i = 0; i < 60 * 120 && !h.world->m_isWin && !h.world->m_isOver; ++i) {
            h.frames(1);
            // Pressed the first time it comes up and not again, so the record holds exactly one
            // call.
            if (call->isVisible() && h.world->m_roundCalls == 0) h.tap(centreOf(call));
        }
        played = endingOf(h.world);
        calls = h.world->m_roundCalls;
        GAMEBattlePlanRecorder::stop();
    }
    ASSERT_TRUE(played.won || played.lost);
    ASSERT_EQ(calls, 1) << "the call button came up and was pressed";
    const std::string text = ScratchDir::read(file);
    GAMEBattlePlan plan;
    std::string error;
    ASSERT_TRUE(GAMEBattlePlan::parse(text, plan, error)) << error << "\n" << text;
    ASSERT_TRUE(plan.hasStart) << text;
    std::vector<std::string> verbs;
    for (auto& a : plan.actions) verbs.push_back(a.verb);
    // Both builds come before the start, and the call after it.
    EXPECT_EQ(verbs, (std::vector<std::string>{"build", "build", "start", "call"})) << text;

    Ending replayed;
    {
        HandsWorld h(level, {7, 10, 11}, 5, true);
        h.world->openBuildPhase();
        GAMEBattlePlanRunner runner(plan);
        std::vector<std::string> refusals;
        for (int i = 0; i < 60 * 120 && !h.world->m_isWin && !h.world->m_isOver; ++i) {
            runner.runDue(*h.world, refusals);
            h.frames(1);
        }
        EXPECT_TRUE(refusals.empty()) << refusals.front();
        // The call has to come from the plan, as nothing presses the button in this run.
        EXPECT_EQ(h.world->m_roundCalls, 1);
        replayed = endingOf(h.world);
    }
    EXPECT_EQ(replayed.won, played.won);
    EXPECT_EQ(replayed.score, played.score);
    EXPECT_EQ(replayed.gold, played.gold);
    EXPECT_EQ(replayed.kills, played.kills);
    EXPECT_DOUBLE_EQ(replayed.seconds, played.seconds);
}

// Runs the sim tool on plan files: the header fills in what the command line doesn't say, and the
// command line wins where both speak.
TEST(RecordedPlan, SimTakesTheBattleFromTheHeaderForWhatItsCommandLineLeavesOpen) {
    ScratchDir dir;
    const std::string plan = dir.write("p.plan", "# plan level=2 difficulty=tough seed=42 turrets=7 items=\n0 speed 2\n");
    auto r = runTool("sim --plan " + plan + " --max-seconds 3");
    ASSERT_EQ(r.code, 0) << r.out;
    // rfind with position 0 matches only at the very start, so the seed has to be the first line
    // of the output.
    EXPECT_EQ(r.out.rfind("seed 42\n", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\"level\":2,\"difficulty\":\"tough\""), std::string::npos) << r.out;
    // Level and seed are given here and replace the header's 2 and 42. Difficulty is not, so it
    // stays tough.
    auto own = runTool("sim --plan " + plan + " --max-seconds 3 --level 3 --seed 5");
    EXPECT_EQ(own.out.rfind("seed 5\n", 0), 0u) << own.out;
    EXPECT_NE(own.out.find("\"level\":3,\"difficulty\":\"tough\""), std::string::npos) << own.out;
    // Level 40 is out of range, so the tool has to end with code 2 and name the allowed levels.
    const std::string bad = dir.write("bad.plan", "# plan level=40\n");
    auto b = runTool("sim --plan " + bad, true);
    EXPECT_EQ(b.code, 2);
    EXPECT_NE(b.out.find("level is 1 to 18"), std::string::npos) << b.out;
}

} // namespace
} // namespace bw::test
