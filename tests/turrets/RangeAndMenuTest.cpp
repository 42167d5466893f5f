// The range ring's blind-zone hole and the turret menu: opening by a tap, its level-up button
// following the battle gold, its texts, and closing by a button or a touch elsewhere.
#include <gtest/gtest.h>

#include "TurretWorld.h"
#include "app/GAMEUtility.h"
#include "battle/turrets/GAMETurretRangeNode.h"
#include "battle/turrets/GAMETurretSelectLayer.h"
#include "map/GAMETexture2d.h"
#include "platform/Renderer.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"

using bw::test::TurretWorld;

TEST(RangeRing, TheHoleKeepsTheBlindZonesRatioToTheRange) {
    EXPECT_EQ(GAMETurretRangeNode::holeRadius(200, 150, 50), 33u);
    EXPECT_EQ(GAMETurretRangeNode::holeRadius(256, 200, 60), 38u);
    EXPECT_EQ(GAMETurretRangeNode::holeRadius(201, 150, 50), 33u) << "the width is halved as an integer";
    EXPECT_EQ(GAMETurretRangeNode::holeRadius(256, 150, 0), 0u);
}

TEST(RangeRing, ClearsTheBlindZoneOutOfBothDiscsAndScalesToTheRange) {
    TurretWorld w;
    bw::Rc<GAMETurretRangeNode> ring = GAMETurretRangeNode::create(200, 60);
    ASSERT_TRUE(ring);
    GAMETexture2d* green = ring->m_greenTexture.get();
    const int width = green->pixelWidth();
    // Worked out from the picture's own width, so the radius is in picture pixels and can be used
    // for the pixel probes below. The range of 200 and blind zone of 60 enter as a ratio.
    const unsigned r = GAMETurretRangeNode::holeRadius(width, 200, 60);
    // With a smaller hole the probe one pixel inside its edge would fall on or next to the centre
    // and add nothing to the centre check.
    ASSERT_GT(r, 2u);
    // Halved as an integer, as holeRadius does, so the probes are measured from the same middle.
    const float c = static_cast<float>(width / 2);
    for (GAMETexture2d* disc : {green, ring->m_redTexture.get()}) {
        const bw::Color4 centre = disc->getPixelAt({c, c});
        EXPECT_EQ(centre.a, 0);
        const bw::Color4 inside = disc->getPixelAt({c + static_cast<float>(r) - 1, c});
        EXPECT_EQ(inside.a, 0);
        // Just outside the hole the picture is as loaded.
        const bw::Vec2 out{c + static_cast<float>(r) + 1, c};
        const bw::Color4 now = disc->getPixelAt(out), was = disc->getOriginalPixelAt(out);
        EXPECT_EQ(now.a, was.a);
        EXPECT_EQ(now.r, was.r);
        EXPECT_GT(was.a, 0) << "the disc picture is filled near its middle";
    }
    // Half the picture's width has to cover the range on the map. A picture 256 wide, for example,
    // would be scaled by 200 / 128 = 1.5625.
    EXPECT_FLOAT_EQ(ring->m_ringSprite->scale(), 200.0f / (static_cast<float>(width) * 0.5f));
    EXPECT_EQ(ring->m_ringSprite->texture().get(), static_cast<bw::Texture2D*>(green));
    // Passing false shows the red disc and passing true the green one, which is also what a new
    // ring starts with.
    ring->setDisable(false);
    EXPECT_EQ(ring->m_ringSprite->texture().get(), static_cast<bw::Texture2D*>(ring->m_redTexture.get()));
    ring->setDisable(true);
    EXPECT_EQ(ring->m_ringSprite->texture().get(), static_cast<bw::Texture2D*>(green));

    bw::Rc<GAMETurretRangeNode> whole = GAMETurretRangeNode::create(130, 0);
    ASSERT_TRUE(whole);
    const bw::Color4 centre = whole->m_greenTexture->getPixelAt({c, c});
    EXPECT_EQ(centre.a, whole->m_greenTexture->getOriginalPixelAt({c, c}).a) << "no blind zone, no hole";
}

namespace {

// Press and release share touch 0 and the same point, which makes them a tap. The frame afterwards
// gives the menu and the world a turn before the caller looks at the result.
void tapAt(TurretWorld& w, bw::Vec2 world) {
    bw::Stage::instance().postTouches(bw::TouchPhase::Began, {{0, world}});
    bw::Stage::instance().postTouches(bw::TouchPhase::Ended, {{0, world}});
    w.frames(1);
}

// Menus already open are closed first, so the one returned is the one this tap opened. The
// turret's position is in map coordinates and has to be converted, as touches are posted in world
// coordinates. The pointer is borrowed from the map's children, so a caller that outlives the menu
// needs its own reference; null means no menu opened.
GAMETurretSelectLayer* openMenu(TurretWorld& w, GAMETurret* t) {
    for (auto& c : w.world->m_map->children())
        if (auto* m = dynamic_cast<GAMETurretSelectLayer*>(c.get())) m->close();
    tapAt(w, w.world->m_map->convertToWorldSpace(t->position()));
    for (auto& c : w.world->m_map->children())
        if (auto* m = dynamic_cast<GAMETurretSelectLayer*>(c.get())) return m;
    return nullptr;
}

std::string textOf(bw::Node* root, const char* name) {
    auto* t = dynamic_cast<bw::UiText*>(GAMEUtility::seekNodeByName(root, name));
    return t ? t->string() : "<none>";
}

// Goes through the node's own coordinates, so the point is right wherever the menu stands and
// whatever its parents' scale.
bw::Vec2 centreOf(bw::Node* n) {
    const bw::Size s = n->contentSize();
    return n->convertToWorldSpace({s.width / 2, s.height / 2});
}

} // namespace

TEST(TurretMenu, ATapOpensItWithThePricesAndTheLevelUpButtonFollowsTheGold) {
    TurretWorld w;
    GAMETurret* t = w.build(7, 9, 6);
    ASSERT_TRUE(t);
    GAMETurretSelectLayer* menu = openMenu(w, t);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(t->m_isSelected);
    EXPECT_EQ(menu->position(), t->position());
    EXPECT_EQ(menu->localZOrder(), GAMETurret::kMenuDepth);
    ASSERT_TRUE(menu->m_ring && menu->m_btnLevelUp && menu->m_btnSold && menu->m_textLevel);
    EXPECT_EQ(textOf(menu, "levelup_cost"), std::to_string(t->getLevelUpMoney()));
    EXPECT_EQ(textOf(menu, "sold_cost"), std::to_string(t->getSoldMoney()));
    EXPECT_EQ(textOf(menu, "text_level"), "Level 1");

    // The gold is set directly, and the button follows during a frame, so one has to run between
    // each change and its check. Price and price less one test both sides of the limit.
    w.world->m_battleGold = t->getLevelUpMoney();
    w.frames(1);
    EXPECT_TRUE(menu->m_btnLevelUp->isEnabled()) << "exactly the price is enough";
    EXPECT_EQ(menu->m_btnLevelUp->programName(), "");
    w.world->m_battleGold = t->getLevelUpMoney() - 1;
    w.frames(1);
    EXPECT_FALSE(menu->m_btnLevelUp->isEnabled());
    EXPECT_EQ(menu->m_btnLevelUp->programName(), bw::Renderer::kGrayscaleProgram);
    // The menu keeps up while the battle is paused.
    w.world->gamePause(false, false);
    // The button was left disabled by the step before, so finding it enabled shows that the menu
    // was updated during the pause.
    w.world->m_battleGold = 100000;
    w.frames(1);
    EXPECT_TRUE(menu->m_btnLevelUp->isEnabled());
    w.world->gameResume();
}

TEST(TurretMenu, LevelUpAndSellButtonsActThroughTheWorldAndCloseTheMenu) {
    TurretWorld w;
    GAMETurret* t = w.build(7, 9, 6);
    ASSERT_TRUE(t);
    w.world->m_battleGold = 10000;
    GAMETurretSelectLayer* menu = openMenu(w, t);
    ASSERT_TRUE(menu);
    // Read before the tap, since the turret's price changes with its level.
    const int price = t->getLevelUpMoney();
    tapAt(w, centreOf(menu->m_btnLevelUp));
    EXPECT_EQ(t->m_level, 2);
    EXPECT_EQ(w.world->m_battleGold, 10000 - price);
    EXPECT_FALSE(t->m_isSelected);
    menu = openMenu(w, t);
    ASSERT_TRUE(menu);
    // Takes the turret from level 2 to 3 past the open menu, which has to pick up the new level in
    // its next frame.
    t->levelUp(false);
    w.frames(1);
    EXPECT_EQ(textOf(menu, "text_level"), "Max Level");
    EXPECT_FALSE(menu->m_btnLevelUp->isEnabled()) << "no level above the third";
    menu = openMenu(w, t);
    ASSERT_TRUE(menu);
    EXPECT_EQ(textOf(menu, "levelup_cost"), "0");
    // Both values are taken before the tap, because the sale changes the gold and removes the
    // turret.
    const int gold = w.world->m_battleGold, refund = t->getSoldMoney();
    tapAt(w, centreOf(menu->m_btnSold));
    EXPECT_EQ(w.world->m_battleGold, gold + refund);
    EXPECT_TRUE(w.world->m_turrets.empty());
    for (auto& c : w.world->m_map->children()) EXPECT_FALSE(dynamic_cast<GAMETurretSelectLayer*>(c.get()));
}

TEST(TurretMenu, ATouchElsewhereClosesItAndLeavesTheTurretAsItWas) {
    TurretWorld w;
    GAMETurret* t = w.build(7, 9, 6);
    ASSERT_TRUE(t);
    GAMETurretSelectLayer* menu = openMenu(w, t);
    ASSERT_TRUE(menu);
    // Holds a reference of its own, so the menu can still be asked for its parent after the map
    // has let go of it.
    bw::Rc<GAMETurretSelectLayer> held(menu);
    tapAt(w, w.world->m_map->convertToWorldSpace(w.tile(2, 12)));
    EXPECT_FALSE(held->parent());
    EXPECT_EQ(t->m_level, 1);
    EXPECT_TRUE(t->m_isSelected) << "closing by a touch outside does not clear the mark";
    // The back key closes it too, and goes no further.
    ASSERT_TRUE(menu = openMenu(w, t));
    // Moves the reference to the newly opened menu; the first one is released here.
    held = menu;
    bw::Stage::instance().postKey(bw::KeyCode::Back, true);
    bw::Stage::instance().postKey(bw::KeyCode::Back, false);
    w.frames(1);
    EXPECT_FALSE(held->parent());
    EXPECT_FALSE(w.world->m_isPaused) << "the pause menu did not open";
    // A drag over the turret is not a tap.
    bw::Vec2 p = w.world->m_map->convertToWorldSpace(t->position());
    bw::Stage::instance().postTouches(bw::TouchPhase::Began, {{0, p}});
    // Press and release are 12 units apart, which is enough for the pair not to count as a tap.
    // The back key closed the last menu, so one found below could only come from this drag.
    bw::Stage::instance().postTouches(bw::TouchPhase::Ended, {{0, p + bw::Vec2(12, 0)}});
    w.frames(1);
    for (auto& c : w.world->m_map->children()) EXPECT_FALSE(dynamic_cast<GAMETurretSelectLayer*>(c.get()));
}
