// Building by dragging a turret from the bar, driven by touches over small levels: where a drop
// lands, what it is refused for (nothing paid), the ring's colour, placing while paused, grey icons,
// and the turret menu a tap on a built turret opens.
#include "HandsFixture.h"

#include "battle/turrets/GAMETurretRangeNode.h"
#include "battle/turrets/GAMETurretSelectLayer.h"
#include "data/GAMEDataManager.h"
#include "data/GAMEDataTurret.h"
#include "platform/Renderer.h"
#include "platform/ui/UiButton.h"

namespace bw::test {
namespace {

// One ground path along row 2 and a flight path; every tile can be built on, and a road tile
// cuts the only ground path.
HandsLevel corridor() {
    HandsLevel l;
    l.paths.push_back({0, 0, 7, 4, true});
    return l;
}

GAMETurretRangeNode* ring(GAMETurret* t) { return t ? dynamic_cast<GAMETurretRangeNode*>(t->childByTag(GAMEWorld::kRangeRingTag)) : nullptr; }

TEST(BuildByDrag, TheBarIsNumberedFromItsFarEndWithPricesAndSpareSlotsHidden) {
    HandsWorld h(corridor(), {7, 11});
    ASSERT_EQ(h.world->m_turretIcons.size(), 2u);
    // Dearest first: t011 (140) in the first slot is number 2, t007 (100) number 1.
    EXPECT_EQ(h.world->m_turretIcons[0]->name(), "play_turret2");
    EXPECT_EQ(h.world->m_turretIcons[0]->tag(), 11);
    EXPECT_EQ(h.world->m_turretIcons[1]->name(), "play_turret1");
    EXPECT_EQ(h.world->m_turretIcons[1]->tag(), 7);
    for (int slot = 3; slot <= 5; ++slot) {
        Node* placeholder = GAMEUtility::seekNodeByName(h.world->m_rootNode, "turret" + std::to_string(slot));
        ASSERT_TRUE(placeholder);
        EXPECT_FALSE(placeholder->isVisible()) << "slot " << slot;
    }
}

TEST(BuildByDrag, ADropLandsOnTheTileAboveTheFingerAndPaysForIt) {
    HandsWorld h(corridor());
    const int gold = h.world->m_battleGold;
    // The finger is over the road (row 2), which would cut the only path; the turret rides 75
    // units higher, over the free tile (3, 1), and goes there.
    const Vec2 finger = h.fingerFor(3, 1);
    ASSERT_EQ(h.world->getTileCoordinateByPosition(h.world->mapPointOf(finger)), Vec2(3, 2));
    h.drag(centreOf(h.icon("play_turret1")), {finger}, 2);
    ASSERT_EQ(h.world->m_turrets.size(), 1u);
    EXPECT_EQ(h.world->m_turrets[0]->m_id, 7);
    EXPECT_EQ(h.world->m_turrets[0]->position(), h.world->getMapPositionByTileCoordinate({3, 1}));
    EXPECT_TRUE(h.built(3, 1));
    EXPECT_EQ(h.world->m_battleGold, gold - 100);
    EXPECT_EQ(h.world->m_turrets[0]->localZOrder(), GAMEWorld::getObjectZorderOnMap(0) + 3);
    EXPECT_FALSE(ring(h.world->m_turrets[0].get())) << "a placed turret has no drag ring";
    EXPECT_EQ(h.sounds("put"), 1u) << "the put-down sound";
    EXPECT_EQ(h.count("turretPlaced"), 1u);
    EXPECT_FALSE(h.world->m_isDragging);
}

TEST(BuildByDrag, RefusedDropsCostNothingAndLeaveNoTurret) {
    struct Case {
        const char* what;
        int col, row;
        bool withEnclosedEnemy;
    };
    // A spur of road above the corridor at column 1 (rows 0 and 1): a turret on (1, 1) leaves the
    // level's path open but shuts in an enemy standing at the spur's end.
    HandsLevel spur = corridor();
    spur.rows = {"BRBBBBBB", "BRBBBBBB", "RRRRRRRR", "BBBBBBBB", "BBBBBBBB"};
    const Case cases[] = {
        {"cuts the only ground path", 4, 2, false},
        {"shuts in a walking enemy", 1, 1, true},
        {"off the map", 3, -3, false},
    };
    for (const Case& c : cases) {
        HandsWorld h(spur);
        if (c.withEnclosedEnemy) h.enemyOn(1, 0, 7, 2);
        const int gold = h.world->m_battleGold;
        h.drag(centreOf(h.icon("play_turret1")), {h.fingerFor(c.col, c.row)}, 3);
        EXPECT_TRUE(h.world->m_turrets.empty()) << c.what;
        EXPECT_EQ(h.world->m_battleGold, gold) << c.what;
        EXPECT_EQ(h.turretsOnMap(), 0u) << c.what << ": the dragged turret is gone";
        if (c.row >= 0) {
            EXPECT_FALSE(h.built(c.col, c.row)) << c.what;
        }
        EXPECT_EQ(h.sounds("put"), 0u) << c.what;
        EXPECT_EQ(h.count("turretPlaced"), 0u) << c.what;
        EXPECT_FALSE(h.world->m_isDragging) << c.what;
    }
}

TEST(BuildByDrag, TheRingIsGreenOverAFreeTileAndTurnsRedOnceTheCheckFindsABlockedPath) {
    HandsWorld h(corridor());
    h.touch(TouchPhase::Began, centreOf(h.icon("play_turret1")));
    ASSERT_TRUE(h.world->m_buildingTurret);
    GAMETurretRangeNode* r = ring(h.world->m_buildingTurret.get());
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->isVisible()) << "hidden until the finger moves";
    h.touch(TouchPhase::Moved, h.fingerFor(2, 1));
    EXPECT_TRUE(r->isVisible());
    EXPECT_TRUE(r->isGreen());
    EXPECT_TRUE(h.world->m_colorTiles.front()->isVisible()) << "the hint tiles show while dragging";
    h.frames(3);
    EXPECT_TRUE(r->isGreen()) << "every path stays open";
    // Over the road the tile is free too, so the ring starts green; the per-frame check then finds
    // the ground path cut. The flight path (second) never turns it red by itself.
    h.touch(TouchPhase::Moved, h.fingerFor(2, 2));
    h.frames(2);
    EXPECT_FALSE(r->isGreen());
    EXPECT_EQ(h.world->m_buildCheckPathIndex, GAMEDataManager::_dataLevel->getPathCount()) << "a blocked path ends the check";
    h.touch(TouchPhase::Ended, h.fingerFor(2, 2));
    EXPECT_FALSE(h.world->m_colorTiles.front()->isVisible());
    EXPECT_TRUE(h.world->m_turrets.empty());
}

TEST(BuildByDrag, AFastMoveSkipsTheTileCheckButTheDropStillAppliesTheRule) {
    HandsWorld h(corridor());
    h.touch(TouchPhase::Began, centreOf(h.icon("play_turret1")));
    // Coming from the bar is itself a fast move; the step down to (2, 4) is checked.
    h.touch(TouchPhase::Moved, h.fingerFor(2, 3));
    h.touch(TouchPhase::Moved, h.fingerFor(2, 4));
    h.frames(3);
    // Jumps of 50 units up land over the road without a new check: the ring keeps its green,
    // but letting go there is refused all the same.
    h.touch(TouchPhase::Moved, h.fingerFor(2, 3));
    h.touch(TouchPhase::Moved, h.fingerFor(2, 2));
    h.frames(3);
    EXPECT_EQ(h.world->m_buildCheckTile, Vec2(2, 4)) << "the fast move started no check";
    EXPECT_TRUE(ring(h.world->m_buildingTurret.get())->isGreen());
    h.touch(TouchPhase::Ended, h.fingerFor(2, 2));
    EXPECT_TRUE(h.world->m_turrets.empty());
}

TEST(BuildByDrag, PlacedWhilePausedItIsPaidTranslucentAndWakesOnResume) {
    HandsWorld h(corridor());
    Node* play = GAMEUtility::seekNodeByName(h.world->m_rootNode, "btn_play");
    ASSERT_TRUE(play);
    h.tap(centreOf(play));
    ASSERT_TRUE(h.world->m_isPaused);
    const int gold = h.world->m_battleGold;
    h.drag(centreOf(h.icon("play_turret1")), {h.fingerFor(5, 3)}, 2);
    ASSERT_EQ(h.world->m_turrets.size(), 1u);
    GAMETurret* t = h.world->m_turrets[0].get();
    EXPECT_EQ(h.world->m_battleGold, gold - 100);
    EXPECT_TRUE(t->isReadyToBuild());
    ASSERT_TRUE(t->m_sprite);
    EXPECT_EQ(t->m_sprite->opacity(), 100);
    h.frames(5);
    EXPECT_FALSE(h.world->m_shownArrows.empty());
    for (auto& a : h.world->m_shownArrows) EXPECT_TRUE(a->isVisible()) << "a paused battle keeps its routes shown";
    h.tap(centreOf(play));
    EXPECT_FALSE(h.world->m_isPaused);
    EXPECT_FALSE(t->isReadyToBuild());
    EXPECT_EQ(t->m_sprite->opacity(), 255);
}

TEST(BuildByDrag, AnIconIsGreyAndCannotBePickedUpOneGoldBelowItsPrice) {
    HandsWorld h(corridor());
    Sprite* cheap = h.icon("play_turret1");  // t007 at 100
    h.world->m_battleGold = 99;
    h.frames(1);
    EXPECT_EQ(cheap->programName(), Renderer::kGrayscaleProgram);
    h.drag(centreOf(cheap), {h.fingerFor(2, 1)});
    EXPECT_TRUE(h.world->m_turrets.empty());
    EXPECT_EQ(h.world->m_battleGold, 99);
    h.world->m_battleGold = 100;
    h.frames(1);
    EXPECT_EQ(cheap->programName(), "");
    EXPECT_EQ(h.icon("play_turret2")->programName(), Renderer::kGrayscaleProgram) << "t010 costs 120";
}

TEST(BuildByDrag, ATapOnABuiltTurretOpensItsMenuWhoseButtonsLevelUpAndSell) {
    HandsWorld h(corridor());
    h.drag(centreOf(h.icon("play_turret1")), {h.fingerFor(4, 1)}, 2);
    ASSERT_EQ(h.world->m_turrets.size(), 1u);
    Rc<GAMETurret> t = h.world->m_turrets[0];
    auto menu = [&]() -> GAMETurretSelectLayer* {
        for (auto& c : h.world->m_map->children())
            if (auto* m = dynamic_cast<GAMETurretSelectLayer*>(c.get())) return m;
        return nullptr;
    };
    h.tap(h.tileOnScreen(4, 1));
    ASSERT_TRUE(menu());
    int gold = h.world->m_battleGold;
    ASSERT_TRUE(menu()->m_btnLevelUp);
    h.tap(centreOf(menu()->m_btnLevelUp));
    EXPECT_EQ(t->m_level, 2);
    EXPECT_EQ(h.world->m_battleGold, gold - 80);
    h.frames(1);
    EXPECT_FALSE(menu()) << "the menu closes after acting";
    h.tap(h.tileOnScreen(4, 1));
    ASSERT_TRUE(menu());
    gold = h.world->m_battleGold;
    h.tap(centreOf(menu()->m_btnSold));
    EXPECT_TRUE(h.world->m_turrets.empty());
    EXPECT_EQ(h.world->m_battleGold, gold + static_cast<int>((100 + 80) * 0.7));
    EXPECT_FALSE(h.built(4, 1));
}

} // namespace
} // namespace bw::test
