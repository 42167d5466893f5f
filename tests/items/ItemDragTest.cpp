// Dragging a map item from the bar: the ring under it green or red as the finger moves, the
// per-frame path check for the gold-absorbing device, and the drop that places it or puts it back.
#include <gtest/gtest.h>

#include "ItemWorld.h"

namespace bw::test {
namespace {

// Sends touches at chosen map tiles to a battle world and reads the result back from the dragged
// item, its ring sprite, the built tiles and the stock. A touch on a bar icon creates the world's
// m_placingItem; moves recolour the ring found here by tag, and the release either adds the item
// to m_items or drops it. Both tests keep to that order, since there is no ring to read before the
// first touch. A null item gives a null ring, so asserting the ring also catches a drag that never
// started.
Sprite* ringOf(GAMEItem* item) { return item ? dynamic_cast<Sprite*>(item->childByTag(GAMEWorld::kItemRingTag)) : nullptr; }

TEST(ItemDrag, TheGoldDeviceRingTurnsRedOverTheOnlyRoadAndTheDropThereIsRefused) {
    ItemWorld h(HandsLevel{}, {7}, 7, false, {8}, {{8, 2}});
    ASSERT_TRUE(h.world);
    Sprite* icon = h.itemIcon(GAMEItem::kXiJinZhuangZhi);
    ASSERT_TRUE(icon);
    h.touch(TouchPhase::Began, centreOf(icon));
    GAMEItem* dragged = h.world->m_placingItem.get();
    ASSERT_TRUE(dragged);
    Sprite* ring = ringOf(dragged);
    ASSERT_TRUE(ring);
    EXPECT_FALSE(ring->isVisible()) << "hidden until the finger moves";
    // Half the drawn width, which is the unscaled content width times the scale, must equal the
    // item's range to within half a unit.
    EXPECT_NEAR(ring->contentSize().width * ring->scale() * 0.5f, dragged->m_range, 0.5f) << "the ring shows the radius";

    h.touch(TouchPhase::Moved, h.itemFingerFor(3, 1));
    h.frames(3);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_TRUE(ItemWorld::showsImage(ring, IMG_PLAY_YUAN_GREEN_PNG)) << "a free building tile off the road";
    EXPECT_TRUE(h.world->m_colorTiles.front()->isVisible()) << "the buildable tiles are shown for a device that blocks";

    h.touch(TouchPhase::Moved, h.itemFingerFor(3, 2));
    // The blocked-road answer comes from a check made per frame, so frames have to run between the
    // move and reading the colour.
    h.frames(3);
    EXPECT_TRUE(ItemWorld::showsImage(ring, IMG_PLAY_YUAN_RED_PNG)) << "the path check finds the road cut";
    h.touch(TouchPhase::Ended, h.itemFingerFor(3, 2));
    EXPECT_TRUE(h.world->m_items.empty());
    EXPECT_FALSE(h.built(3, 2));
    EXPECT_EQ(ItemWorld::stock(GAMEItem::kXiJinZhuangZhi), 2) << "a refused drop costs nothing";
    EXPECT_FALSE(h.world->m_placingItem);
    EXPECT_FALSE(h.world->m_isDragging);

    // The same icon starts a second drag, which shows that the refused drop left the bar usable.
    // The path crosses the road at (4, 2) and ends on (4, 1), so the last point decides, and the
    // stock goes from 2 to 1.
    h.drag(centreOf(icon), {h.itemFingerFor(4, 2), h.itemFingerFor(4, 1)}, 3);
    ASSERT_EQ(h.world->m_items.size(), 1u);
    const Rc<GAMEItem> placed = h.world->m_items.front();
    EXPECT_EQ(placed->position(), h.tileAt(4, 1));
    EXPECT_FALSE(ringOf(placed.get())) << "the ring goes when it is placed";
    EXPECT_TRUE(h.built(4, 1));
    EXPECT_EQ(ItemWorld::stock(GAMEItem::kXiJinZhuangZhi), 1);
    EXPECT_FALSE(h.world->m_colorTiles.front()->isVisible());

    // A turret cannot go where the device stands.
    EXPECT_FALSE(h.world->isFreeTile(4, 1));
}

TEST(ItemDrag, AMineIsRedOffTheRoadGreenOnItAndIsLaidWhereItWasLastShown) {
    ItemWorld h(HandsLevel{}, {7}, 7, false, {3}, {{3, 1}});
    ASSERT_TRUE(h.world);
    Sprite* icon = h.itemIcon(GAMEItem::kDiLei);
    ASSERT_TRUE(icon);
    h.touch(TouchPhase::Began, centreOf(icon));
    Sprite* ring = ringOf(h.world->m_placingItem.get());
    ASSERT_TRUE(ring);
    h.touch(TouchPhase::Moved, h.itemFingerFor(2, 1));
    EXPECT_TRUE(ItemWorld::showsImage(ring, IMG_PLAY_YUAN_RED_PNG));
    // No frames are run in this test: the mine's colour follows the move itself, unlike the path
    // check of the gold device.
    h.touch(TouchPhase::Moved, h.itemFingerFor(2, 2));
    EXPECT_TRUE(ItemWorld::showsImage(ring, IMG_PLAY_YUAN_GREEN_PNG));
    h.touch(TouchPhase::Ended, h.itemFingerFor(2, 2));
    ASSERT_EQ(h.world->m_items.size(), 1u);
    EXPECT_EQ(h.world->m_items.front()->position(), h.tileAt(2, 2));
    EXPECT_FALSE(h.built(2, 2)) << "a mine does not block";
    EXPECT_EQ(ItemWorld::stock(GAMEItem::kDiLei), 0);
    EXPECT_EQ(h.count("itemUsed"), 1u);
}

} // namespace
} // namespace bw::test
