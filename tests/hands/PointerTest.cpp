// The mouse and keyboard's ways into the battle over small levels: a turret or item picked by
// key and built by a click through the same rule as a drop, putting it back, keeping it picked,
// the reason a refusal gives, the level-up and sell keys, tooltips and enemy cards, red prices
// and the kill pop-ups that merge.
#include "HandsFixture.h"

#include "battle/turrets/GAMETurretSelectLayer.h"
#include "battle/units/GAMEItem.h"
#include "battle/units/GAMEKillPopups.h"
#include "battle/world/GAMEWorldPointer.h"
#include "platform/UiTrace.h"
#include "platform/ui/UiText.h"

namespace bw::test {
namespace {

// One ground path along row 2 and a flight path, as the drag tests have it; the bar is
// t011 (140), t010 (120), t007 (100) from the left.
HandsLevel corridor() {
    HandsLevel l;
    l.paths.push_back({0, 0, 7, 4, true});
    return l;
}

// The UI trace lines of the test, kept while it runs.
struct TraceLines {
    std::vector<std::string> lines;
    // The observer holds a raw this, so the object must stay where it was built, and the
    // destructor unhooks it before lines is gone. The tests declare it after their HandsWorld, so
    // it is destroyed first and lines from the world's construction are not in it.
    TraceLines() { UiTrace::setObserver([this](const std::string& l) { lines.push_back(l); }); }
    ~TraceLines() { UiTrace::setObserver(nullptr); }
    // Compares whole lines, so "tooltip: bar 7" would not count a "tooltip: bar 70". Each
    // comparison adds 0 or 1.
    size_t count(const std::string& line) const {
        size_t n = 0;
        for (const auto& l : lines) n += l == line;
        return n;
    }
};

// Down and up are posted back to back with no frame between them, so this is a tap of the key. A
// test that needs a key held posts the two halves itself.
void press(InputAction a) {
    Stage::instance().postKey(a, true);
    Stage::instance().postKey(a, false);
}

// Runs one frame after the tap, so that the world has acted on the key before the caller's
// assertions look.
void key(HandsWorld& h, InputAction a) {
    press(a);
    h.frames(1);
}

// Moves the pointer without pressing anything, then runs two frames before the caller reads what
// follows from hovering.
void pointAt(HandsWorld& h, Vec2 p) {
    Stage::instance().setPointer(p);
    h.frames(2);
}

constexpr InputAction kCheapest = InputAction::PickTurretSlot3;  // t007, the last slot

TEST(PointerHands, AKeyPicksTheSlotsTurretWhichFollowsThePointerAndAClickBuildsIt) {
    HandsWorld h(corridor());
    TraceLines trace;
    // Prices are checked as a difference from this reading, so the test does not depend on how
    // much gold the level starts with.
    const int gold = h.world->m_battleGold;
    key(h, kCheapest);
    ASSERT_TRUE(h.world->m_buildingTurret);
    EXPECT_EQ(h.world->m_buildingTurret->m_id, 7);
    EXPECT_EQ(trace.count("key: pickTurretSlot3"), 1u);
    pointAt(h, h.tileOnScreen(3, 1));
    EXPECT_EQ(h.world->m_buildingTurret->position(), h.world->mapPointOf(h.tileOnScreen(3, 1))) << "under the pointer, no lift";
    EXPECT_TRUE(h.world->m_colorTiles.front()->isVisible()) << "the plots show while it is picked";
    h.tap(h.tileOnScreen(3, 1));
    ASSERT_EQ(h.world->m_turrets.size(), 1u);
    EXPECT_EQ(h.world->m_turrets[0]->position(), h.world->getMapPositionByTileCoordinate({3, 1}));
    EXPECT_EQ(h.world->m_battleGold, gold - 100);
    EXPECT_EQ(h.sounds("put"), 1u);
    EXPECT_EQ(h.count("turretPlaced"), 1u);
    EXPECT_FALSE(h.world->m_buildingTurret) << "built: nothing is picked any more";
    EXPECT_FALSE(h.world->m_isDragging);
    EXPECT_FALSE(h.world->m_colorTiles.front()->isVisible());
}

TEST(PointerHands, ARefusedClickKeepsThePickAndEscapeOrTheRightButtonPutsItBack) {
    // Both ways of putting back run through the same steps in a world of their own, so neither
    // pass sees the other's pick or pause.
    for (InputAction putBack : {InputAction::Back, InputAction::PutBack}) {
        HandsWorld h(corridor());
        TraceLines trace;
        const int gold = h.world->m_battleGold;
        key(h, kCheapest);
        pointAt(h, h.tileOnScreen(4, 2));
        h.tap(h.tileOnScreen(4, 2));  // the road: it would cut the only ground path
        // The refusal is looked for in two places: the pointer's trace line, which gives the
        // reason, and the world's own event. One click must produce exactly one of each.
        EXPECT_EQ(trace.count("refused: road closed"), 1u);
        EXPECT_EQ(h.count("buildRefused"), 1u) << "the world's own refusal";
        EXPECT_TRUE(h.world->m_buildingTurret) << "another tile may do";
        key(h, putBack);
        EXPECT_FALSE(h.world->m_buildingTurret);
        EXPECT_EQ(h.turretsOnMap(), 0u);
        EXPECT_EQ(h.world->m_battleGold, gold);
        EXPECT_FALSE(h.world->m_isPaused) << "putting back is not the way to the pause menu";
        // The same Back key that puts a turret back in the first pass now has nothing to put back,
        // so it reaches the pause menu. A pick therefore has to be cleared by the first press, or
        // this second one would be spent on it.
        key(h, InputAction::Back);
        EXPECT_TRUE(h.world->m_isPaused) << "with nothing picked Escape opens the pause menu";
    }
}

TEST(PointerHands, HeldKeepPickedBuildsAgainAndTheSameSlotAgainPutsBack) {
    HandsWorld h(corridor());
    // Only the down half is posted, so the key counts as held through the three clicks below until
    // its up half is posted.
    Stage::instance().postKey(InputAction::KeepPicked, true);
    key(h, kCheapest);
    // Row 1 lies beside the road on row 2, so none of these plots closes the ground path, and the
    // columns differ so that each click finds a free plot.
    for (int col : {1, 3, 5}) {
        pointAt(h, h.tileOnScreen(col, 1));
        h.tap(h.tileOnScreen(col, 1));
    }
    EXPECT_EQ(h.world->m_turrets.size(), 3u);
    ASSERT_TRUE(h.world->m_buildingTurret) << "still picked";
    // Letting go does not drop the pick by itself. The next click still builds the fourth turret,
    // and only that build ends the pick.
    Stage::instance().postKey(InputAction::KeepPicked, false);
    pointAt(h, h.tileOnScreen(1, 3));
    h.tap(h.tileOnScreen(1, 3));
    EXPECT_EQ(h.world->m_turrets.size(), 4u);
    EXPECT_FALSE(h.world->m_buildingTurret);
    key(h, kCheapest);
    key(h, kCheapest);
    EXPECT_FALSE(h.world->m_buildingTurret) << "the same key again puts it back";
    EXPECT_EQ(h.turretsOnMap(), 4u);
}

TEST(PointerHands, EveryRefusalSaysWhyWhereItWasDroppedAndCostsNothing) {
    // A spur of road above the corridor at column 1: a turret on (1, 1) leaves the level's path
    // open but shuts in an enemy standing at the spur's end.
    HandsLevel spur = corridor();
    // Rows are indexed [row][column], so column 1 is road in rows 0, 1 and 2. An enemy at (1, 0)
    // has plots on both sides and can leave only through (1, 1), while the road along row 2 does
    // not need that tile.
    spur.rows = {"BRBBBBBB", "BRBBBBBB", "RRRRRRRR", "BBBBBBBB", "BBBBBBBB"};
    spur.rows[4][6] = '.';  // no building plot
    // byKey chooses the way in: a key and a click, or a drag from the bar. Refusals reached by
    // either way must read alike, which is why "not a plot" and "enemy shut in" appear for both.
    const struct {
        const char* what;
        int col, row;
        bool byKey;
        const char* says;
    } cases[] = {
        {"a drop cutting the only path", 4, 2, false, "refused: road closed"},
        {"a drop shutting in an enemy", 1, 1, false, "refused: enemy shut in"},
        {"a drop on water", 6, 4, false, "refused: not a plot"},
        {"a click on a built turret", 5, 3, true, "refused: not a plot"},
        {"a click shutting in an enemy", 1, 1, true, "refused: enemy shut in"},
    };
    // Each case gets a new world, because the sound count and the single refusal text below would
    // otherwise carry over from the case before.
    for (const auto& c : cases) {
        HandsWorld h(spur);
        TraceLines trace;
        h.enemyOn(1, 0, 7, 2);
        // This turret is the occupied plot for the fourth case and also the one turret that must
        // still be there, alone, after each refusal.
        ASSERT_TRUE(h.world->buildTurret(7, 5, 3));
        // Read after the set-up turret is paid for, so that any change from here on would be the
        // refused build's.
        const int gold = h.world->m_battleGold;
        if (c.byKey) {
            key(h, kCheapest);
            pointAt(h, h.tileOnScreen(c.col, c.row));
            h.tap(h.tileOnScreen(c.col, c.row));
            // A refused click leaves the turret picked, so it is put back before the checks. The
            // drag needs no such step, as it ends with the finger's release.
            key(h, InputAction::PutBack);
        } else {
            h.drag(centreOf(h.icon("play_turret1")), {h.fingerFor(c.col, c.row)}, 3);
        }
        EXPECT_EQ(trace.count(c.says), 1u) << c.what;
        EXPECT_EQ(h.world->m_turrets.size(), 1u) << c.what;
        EXPECT_EQ(h.world->m_battleGold, gold) << c.what;
        Node* text = GAMEUtility::seekNodeByName(h.world, "refusal");
        ASSERT_TRUE(text) << c.what;
        EXPECT_FALSE(static_cast<UiText*>(text)->string().empty()) << c.what;
        EXPECT_EQ(h.sounds("btn"), 1u) << c.what << ": a soft sound";
        // At 60 frames a second this is two seconds, by which time the refusal text must have
        // removed itself.
        h.frames(120);
        EXPECT_FALSE(GAMEUtility::seekNodeByName(h.world, "refusal")) << c.what << ": it rises and goes";
    }
    // Gold: a key cannot pick what the battle cannot pay for; its price shows red meanwhile.
    HandsWorld h(corridor());
    TraceLines trace;
    // One short of t007's price of 100. Further down the gold is set to exactly 100, which must be
    // enough, so the two values pin the boundary.
    h.world->m_battleGold = 99;
    h.frames(1);
    key(h, kCheapest);
    EXPECT_EQ(trace.count("refused: gold"), 1u);
    EXPECT_FALSE(h.world->m_buildingTurret);
    ASSERT_EQ(h.world->m_turretPriceTexts.size(), 3u);
    EXPECT_EQ(h.world->m_turretPriceTexts[2]->textColor(), GAMEUtility::priceColor(false));
    h.world->m_battleGold = 100;
    // The gold is written straight into the field, so a frame has to pass before the price texts
    // are compared with it.
    h.frames(1);
    EXPECT_EQ(h.world->m_turretPriceTexts[2]->textColor(), GAMEUtility::priceColor(true));
    EXPECT_EQ(h.world->m_turretPriceTexts[1]->textColor(), GAMEUtility::priceColor(false)) << "t010 costs 120";
}

TEST(PointerHands, AKeyPicksAMapItemAndAClickPlacesIt) {
    HandsWorld h(corridor(), {7, 10, 11}, 7, false, {GAMEItem::kDiLei}, {{GAMEItem::kDiLei, 2}});
    ASSERT_FALSE(h.world->m_itemIcons.empty());
    key(h, InputAction::UseItemSlot1);
    ASSERT_TRUE(h.world->m_placingItem);
    // Row 2 is the road, where the earlier test has a turret refused. An item is accepted there.
    pointAt(h, h.tileOnScreen(3, 2));
    h.tap(h.tileOnScreen(3, 2));
    ASSERT_EQ(h.world->m_items.size(), 1u);
    EXPECT_EQ(h.world->m_items[0]->position(), h.world->getMapPositionByTileCoordinate({3, 2}));
    EXPECT_FALSE(h.world->m_placingItem);
    // Two were owned and one was placed, which leaves one.
    EXPECT_EQ(GAMEDataManager::_dataItem->getItemLeftUseTimes(GAMEItem::kDiLei), 1);
}

TEST(PointerHands, TheLevelUpAndSellKeysPressTheOpenMenusButtons) {
    HandsWorld h(corridor());
    ASSERT_TRUE(h.world->buildTurret(7, 4, 1));
    // Keeps its own reference, so the turret stays valid for the level checks whatever the world
    // does with its list.
    Rc<GAMETurret> t = h.world->m_turrets[0];
    key(h, InputAction::LevelUp);
    EXPECT_EQ(t->m_level, 1) << "no menu open: the key does nothing";
    // The tap opens the turret's menu. From here the same key that did nothing above raises the
    // level from 1 to 2 for 80 gold.
    h.tap(h.tileOnScreen(4, 1));
    const int gold = h.world->m_battleGold;
    key(h, InputAction::LevelUp);
    EXPECT_EQ(t->m_level, 2);
    EXPECT_EQ(h.world->m_battleGold, gold - 80);
    h.frames(1);
    h.tap(h.tileOnScreen(4, 1));
    key(h, InputAction::Sell);
    EXPECT_TRUE(h.world->m_turrets.empty());
}

TEST(PointerHands, HoveringTellsWhatABarIconATurretAndAnEnemyAre) {
    HandsWorld h(corridor());
    TraceLines trace;
    GAMEWorldPointer& hands = *h.world->m_pointerHands;
    pointAt(h, centreOf(h.icon("play_turret1")));
    EXPECT_EQ(trace.count("tooltip: bar 7"), 1u);
    EXPECT_NE(hands.tooltipText().find("100"), std::string::npos) << hands.tooltipText();
    pointAt(h, centreOf(h.icon("play_turret1")));
    // The pointer was set to the same spot again and two more frames ran, yet the count stays at
    // one.
    EXPECT_EQ(trace.count("tooltip: bar 7"), 1u) << "a line when the hovered thing changes, not every frame";

    ASSERT_TRUE(h.world->buildTurret(7, 4, 1));
    pointAt(h, h.tileOnScreen(4, 1));
    EXPECT_EQ(trace.count("tooltip: turret 7"), 1u);
    const std::string tip = hands.tooltipText();
    // The prices are those of a level 1 turret: bought for 100, it sells for 70, and the 80 for
    // level 2 is what the level-up key is charged in the test above.
    for (const char* part : {"level 1", "Damage", "a second", "Range", "Kills 0", "Sells for 70", "Level 2 for 80"})
        EXPECT_NE(tip.find(part), std::string::npos) << part << " in " << tip;
    EXPECT_TRUE(h.world->m_turrets[0]->childByTag(7777)) << "its ring";

    GAMEEnemy* e = h.enemyOn(6, 2, 7, 2);
    ASSERT_TRUE(e);
    // The enemy's position is in the map's coordinates while the pointer works on the screen, so
    // it is converted first.
    pointAt(h, h.world->m_map->convertToWorldSpace(e->position()));
    EXPECT_EQ(trace.count("card: enemy 14"), 1u);
    for (const char* part : {"Health", "Speed", "Walking", "gold"})
        EXPECT_NE(hands.tooltipText().find(part), std::string::npos) << part << " in " << hands.tooltipText();
    EXPECT_FALSE(h.world->m_turrets[0]->childByTag(7777)) << "the ring goes with the turret's tooltip";
    // A bare tile far from the turret and the enemy, so the last card must be cleared and not left
    // standing.
    pointAt(h, h.tileOnScreen(0, 4));
    EXPECT_EQ(hands.tooltipText(), "");
}

TEST(PointerHands, AnEnemyKindNeverSeenGetsItsCardOnce) {
    HandsWorld h(corridor());
    TraceLines trace;
    h.enemyOn(6, 2, 7, 2);
    h.frames(2);
    // A second enemy of the same kind, added after the first has been seen. It must not trace
    // another card line.
    h.enemyOn(5, 2, 7, 2);
    h.frames(2);
    EXPECT_EQ(trace.count("card: new enemy 14"), 1u);
    EXPECT_NE(h.world->m_pointerHands->cardText().find("Crawler"), std::string::npos) << h.world->m_pointerHands->cardText();
    EXPECT_FALSE(h.world->m_isPaused) << "the card does not stop the battle";
    // The whole set is compared, so the save store must hold no kinds when the test begins.
    EXPECT_EQ(GAMEWorldPointer::seenEnemies(), (std::set<int>{14})) << "kept in the save store";
    // The card's time turned into frames at 60 a second, with two more to get past the last one.
    h.frames(static_cast<int>(GAMEWorldPointer::kCardSeconds * 60) + 2);
    EXPECT_EQ(h.world->m_pointerHands->cardText(), "");
}

// Where nothing is drawn the card is not laid out (its text wraps, and only a picture would
// tell its size), while the enemy still counts as seen and the card's line is still traced.
TEST(PointerHands, WithoutPixelsTheCardIsCountedButNotLaidOut) {
    // This is a static setting, so it has to be chosen before the HandsWorld below is built.
    HandsWorld::pictures = NullRenderer::Pictures::SizesOnly;
    // Puts the setting back even when an assertion leaves the test early. Being declared before
    // the world, it is destroyed after it, so the setting does not change while the world is
    // alive.
    struct Restore {
        ~Restore() { HandsWorld::pictures = NullRenderer::Pictures::Decoded; }
    } restore;
    HandsWorld h(corridor());
    TraceLines trace;
    h.enemyOn(6, 2, 7, 2);
    h.frames(2);
    EXPECT_EQ(trace.count("card: new enemy 14"), 1u);
    EXPECT_EQ(GAMEWorldPointer::seenEnemies(), (std::set<int>{14}));
    EXPECT_EQ(h.world->m_pointerHands->cardText(), "") << "no text was laid out";
}

TEST(PointerHands, KillsCloseTogetherShareOneRisingNumber) {
    HandsWorld h(corridor());
    GAMEKillPopups& popups = *h.world->m_killPopups;
    // The second and third kills lie about 32 and 30 units from the first, near enough to join it:
    // 10 + 10 + 5 gives the 25 read below. The fourth is 300 units away and starts a number of its
    // own.
    popups.show({100, 100}, 10, 5);
    popups.show({130, 110}, 10, 5);
    popups.show({100, 130}, 5, 5);
    EXPECT_EQ(popups.liveCount(), 1u);
    EXPECT_EQ(popups.amountNear({100, 100}), 25);
    popups.show({400, 100}, 10, 5);
    EXPECT_EQ(popups.liveCount(), 2u) << "far apart, each its own";
    h.world->gameResume();
    // 90 frames are a second and a half, in which both numbers must have gone.
    h.frames(90);
    EXPECT_EQ(popups.liveCount(), 0u) << "they rise and fade";
}

} // namespace
} // namespace bw::test
