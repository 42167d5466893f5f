// The items that act on the whole battle, used by a tap on their bar icon: the full-screen clear
// and the time reversal (its refusal in the first round, and round 4 turned back to round 3).
#include <gtest/gtest.h>

#include "ItemWorld.h"
#include "battle/units/GAMESuperTurret.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"
#include "screens/GAMELayerCommonPopup.h"

namespace bw::test {
namespace {

using Refusal = GAMEWorld::ItemRefusal;

// The health values bracket the damage of 5000: an enemy with exactly 5000 dies, one with 5001
// keeps 1, and the immune one keeps all 300. The tap spends the use at once, but the damage comes
// later, so frames have to run before the results are read.
TEST(FullScreenClear, AtTheEndOfItsBlastEveryEnemyTakesFiveThousandUnlessImmune) {
    ItemWorld h(HandsLevel{}, {7}, 7, false, {1}, {{1, 2}});
    ASSERT_TRUE(h.world);
    const Vec2 at = h.tileAt(2, 2);
    Rc<GAMEEnemy> exact = h.enemyAt(at, 5000);
    Rc<GAMEEnemy> tough = h.enemyAt(at + Vec2(50, 0), 5001);
    Rc<GAMEEnemy> immune = h.enemyAt(at + Vec2(100, 0), 300);
    // Overrides the -1 that enemyAt sets, which leaves the other three enemies open to the blast.
    immune->m_immuneType = 0;
    Rc<GAMEEnemy> weak = h.enemyAt(at + Vec2(150, 0), 10);
    Sprite* icon = h.itemIcon(GAMEItem::kQuanPinQingChu);
    ASSERT_TRUE(icon);

    // Dragged off the icon and let go elsewhere, it is put back unused.
    h.drag(centreOf(icon), {h.tileOnScreen(3, 2)});
    EXPECT_EQ(ItemWorld::stock(GAMEItem::kQuanPinQingChu), 2);
    EXPECT_EQ(h.sounds("effect_i001"), 0u);

    h.tap(centreOf(icon));
    EXPECT_EQ(h.sounds("effect_i001"), 1u);
    EXPECT_EQ(ItemWorld::stock(GAMEItem::kQuanPinQingChu), 1);
    EXPECT_EQ(ItemWorld::usedInLevel(), 1);
    EXPECT_EQ(h.count("itemUsed"), 1u);
    EXPECT_FALSE(exact->isDead()) << "the blast strikes at its end";
    ASSERT_TRUE(h.framesUntil([&] { return exact->isDead(); }, 600));
    EXPECT_TRUE(weak->isDead());
    EXPECT_FALSE(tough->isDead());
    EXPECT_EQ(tough->m_health, 1);
    EXPECT_EQ(immune->m_health, 300) << "immune to attack type 0";
    for (auto& c : h.world->m_map->children()) EXPECT_FALSE(dynamic_cast<GAMEItem*>(c.get())) << "the item left the map";
}

// Rounds of two enemies each, at 1 s and 2 s; the road is long enough for them to walk a while.
HandsLevel roundsLevel() {
    HandsLevel level;
    // Six rounds of two enemies make 12, far fewer than the 100 allowed to escape, so enemies
    // reaching the end do not finish the battle during the test.
    level.escape = 100;
    for (int r = 0; r < 6; ++r)
        level.rounds.push_back("[{\"id\":14,\"health\":1,\"speed\":1,\"time\":1,\"path\":0},"
                               "{\"id\":14,\"health\":1,\"speed\":1,\"time\":2,\"path\":0}]");
    return level;
}

// Returns the popup shown during the tap, or null if none was; if several appear, the last one
// wins. The observer holds a reference to the local pointer, so it must be removed before this
// function returns.
GAMELayerCommonPopup* tapForPopup(ItemWorld& h, Sprite* icon) {
    GAMELayerCommonPopup* popup = nullptr;
    GAMELayer::setShownObserver([&](GAMELayer* layer) {
        if (auto* p = dynamic_cast<GAMELayerCommonPopup*>(layer)) popup = p;
    });
    h.tap(centreOf(icon));
    GAMELayer::setShownObserver(nullptr);
    return popup;
}

TEST(TimeReversal, InTheFirstRoundExplainsItselfKeepsItsUseAndTheBattleGoesOnWhenTheTipCloses) {
    ItemWorld h(roundsLevel(), {7}, 7, true, {4}, {{4, 1}});
    ASSERT_TRUE(h.world);
    // m_currRound counts from 0, so this waits for the first round to begin; round four is index
    // 3.
    ASSERT_TRUE(h.framesUntil([&] { return h.world->m_roundManage->m_currRound == 0; }));
    Sprite* icon = h.itemIcon(GAMEItem::kNiZhuanShiJian);
    ASSERT_TRUE(icon);
    const int gold = h.world->m_battleGold;

    GAMELayerCommonPopup* tip = tapForPopup(h, icon);
    ASSERT_TRUE(tip) << "the tip is shown";
    EXPECT_EQ(tip->m_text, GAMELayer::textResource("use_time_machine_tips"));
    EXPECT_TRUE(h.world->m_isPaused);
    EXPECT_EQ(ItemWorld::stock(GAMEItem::kNiZhuanShiJian), 1) << "no use is taken";
    EXPECT_EQ(ItemWorld::usedInLevel(), 0);
    EXPECT_EQ(h.count("itemUsed"), 0u);
    ASSERT_TRUE(tip->m_btnOK);
    h.frames(60);  // the tip comes in
    h.tap(centreOf(tip->m_btnOK));
    h.frames(30);
    EXPECT_FALSE(h.world->m_isPaused) << "OK resumes the battle";

    // The popup is opened a second time to try the other way of closing it. That it appears again
    // also shows that the first refusal left the item usable.
    tip = tapForPopup(h, icon);
    ASSERT_TRUE(tip);
    EXPECT_TRUE(h.world->m_isPaused);
    h.frames(60);
    Stage::instance().postKey(KeyCode::Back, true);
    Stage::instance().postKey(KeyCode::Back, false);
    h.frames(30);
    EXPECT_FALSE(h.world->m_isPaused) << "Escape resumes it too";
    EXPECT_EQ(h.world->m_roundManage->m_currRound, 0);
    EXPECT_EQ(h.world->m_battleGold, gold);
    EXPECT_EQ(ItemWorld::stock(GAMEItem::kNiZhuanShiJian), 1);

    // The plan's way refuses it without a popup.
    std::string why;
    // The item needs no tile, so -1 is passed for both coordinates. The refusal comes back as a
    // result and a reason, and the battle is not paused.
    EXPECT_EQ(h.world->useItem(GAMEItem::kNiZhuanShiJian, -1, -1, &why), Refusal::NotNow);
    EXPECT_EQ(why, "there is no earlier round to go back to");
    EXPECT_FALSE(h.world->m_isPaused);
}

TEST(TimeReversal, InRoundFourTurnsTheBattleBackToTheStartOfRoundThree) {
    ItemWorld h(roundsLevel(), {7}, 7, true, {4, 8}, {{4, 2}, {8, 3}});
    ASSERT_TRUE(h.world);
    GAMEWorld* w = h.world;
    // Waits until the round index equals the given one. It must be called with rising indexes, as
    // a round already passed would not come again by waiting.
    auto reach = [&](int round) { return h.framesUntil([&] { return w->m_roundManage->m_currRound == round; }); };
    ASSERT_TRUE(reach(1));
    ASSERT_EQ(h.put(GAMEItem::kXiJinZhuangZhi, 1, 1), Refusal::None);  // stands from round 2 on
    const Vec2 devicePos = w->m_items.front()->position();
    ASSERT_TRUE(reach(2));
    // These values are taken as index 2 begins, after the first device was placed, and are what
    // the reversal has to bring back.
    const int gold = w->m_battleGold, escapes = w->m_escapeLeft, scores = w->m_scores;
    const int charge = w->m_superTurret ? w->m_superTurret->m_chargeValue : 0;

    // Round 3: a turret, a second device, gold and score change.
    w->m_battleGold += 500;
    ASSERT_TRUE(w->buildTurret(7, 5, 1));
    ASSERT_EQ(h.put(GAMEItem::kXiJinZhuangZhi, 5, 3), Refusal::None);
    w->m_scores += 70;
    if (w->m_superTurret) w->m_superTurret->setChargeValue(charge + 3);
    ASSERT_TRUE(reach(3));
    // Waiting for live enemies gives the later check for an empty enemy list something to prove.
    ASSERT_TRUE(h.framesUntil([&] { return !w->m_enemies.empty(); }));

    h.tap(centreOf(h.itemIcon(GAMEItem::kNiZhuanShiJian)));
    EXPECT_EQ(ItemWorld::stock(GAMEItem::kNiZhuanShiJian), 1);
    // The count covers the two gold devices and the reversal itself. Like the stock, it is not
    // part of what is turned back.
    EXPECT_EQ(ItemWorld::usedInLevel(), 3);
    EXPECT_TRUE(w->m_isPaused) << "paused while the clock turns back";
    EXPECT_FALSE(Stage::instance().eventDispatcher().isEnabled()) << "no input meanwhile";
    EXPECT_EQ(w->m_roundManage->m_currRound, 3) << "turned back at the animation's end";

    // Input is switched on again when the reversal is over, so that marks the moment to check the
    // restored state. The limit is 1200 frames.
    ASSERT_TRUE(h.framesUntil([&] { return Stage::instance().eventDispatcher().isEnabled(); }, 60 * 20));
    EXPECT_FALSE(w->m_isPaused);
    EXPECT_EQ(w->m_roundManage->m_currRound, 2);
    EXPECT_EQ(w->m_battleGold, gold);
    EXPECT_EQ(w->m_escapeLeft, escapes);
    EXPECT_EQ(w->m_scores, scores);
    if (w->m_superTurret) {
        EXPECT_EQ(w->m_superTurret->m_chargeValue, charge);
    }
    // The turret was built after the moment returned to, so both it and its hold on tile (5, 1)
    // must be gone.
    EXPECT_TRUE(w->m_turrets.empty());
    EXPECT_FALSE(h.built(5, 1));
    ASSERT_EQ(w->m_items.size(), 1u) << "the device of round 2 only";
    EXPECT_EQ(w->m_items.front()->m_id, GAMEItem::kXiJinZhuangZhi);
    EXPECT_EQ(w->m_items.front()->position(), devicePos);
    EXPECT_TRUE(h.built(1, 1));
    EXPECT_FALSE(h.built(5, 3));
    EXPECT_TRUE(w->m_enemies.empty());
    // Of three devices two were placed, which leaves 1, even though the second one has been
    // removed from the map.
    EXPECT_EQ(ItemWorld::stock(GAMEItem::kXiJinZhuangZhi), 1) << "the stock is not turned back";

    // The battle plays on from there: round 3 again, and its enemies come.
    ASSERT_TRUE(h.framesUntil([&] { return !w->m_enemies.empty(); }));
    // Reaching index 3 a second time shows that the round counter moves on after being set back.
    ASSERT_TRUE(reach(3));
}

} // namespace
} // namespace bw::test
