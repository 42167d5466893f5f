// ItemWorld: the player's-hands battle with items in the bar and stock of the test's choosing,
// plus what item tests need: standing enemies set out around a point, the item icons, the ring's
// colour, and the placed items.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "battle/units/GAMEEffect.h"
#include "battle/units/GAMEItem.h"
#include "data/GAMEDataItem.h"
#include "data/GAMEResManage.h"
#include "hands/HandsFixture.h"
#include "platform/TextureStore.h"

namespace bw::test {

class ItemWorld : public HandsWorld {
public:
    using HandsWorld::HandsWorld;

    // A standing enemy (no route) of kind 14 at a map point; held, as the world lets go of the dead.
    Rc<GAMEEnemy> enemyAt(Vec2 p, int health = 1000) {
        Rc<GAMEEnemy> e = GAMEEnemy::create(14);
        EXPECT_TRUE(e);
        if (!e) return nullptr;
        e->setOriginalHealth(health);
        e->m_immuneType = -1;
        e->setPosition(p);
        world->m_map->addChild(e, 10);
        world->m_enemies.push_back(e);
        return e;
    }
    Vec2 tileAt(int col, int row) const { return world->getMapPositionByTileCoordinate(Vec2(float(col), float(row))); }
    // The finger point that holds a dragged item over a tile.
    Vec2 itemFingerFor(int col, int row) const {
        return tileOnScreen(col, row) + Vec2(GAMEWorld::kItemLift * world->m_map->scale(), 0) + Vec2(0, 5);
    }
    Sprite* itemIcon(int id) const {
        for (auto& i : world->m_itemIcons)
            if (i->tag() == id) return i.get();
        return nullptr;
    }
    // Makes item `id` and puts it on a tile through the world's placing operation.
    GAMEWorld::ItemRefusal put(int id, int col, int row) {
        Rc<GAMEItem> item = GAMEItem::create(id);
        EXPECT_TRUE(item);
        return world->placeItem(item, col, row);
    }
    static int stock(int id) { return GAMEDataManager::_dataItem->getItemLeftUseTimes(id); }
    static int usedInLevel() { return GAMEDataManager::_dataItem->getCurrLevelUseItemTimes(); }
    // Whether a sprite shows the ring picture of the valid (green) or the invalid (red) ring.
    static bool showsImage(Sprite* ring, GAME_RES_IMG_ID id) {
        GraphicsContext* g = GraphicsContext::current();
        return ring && g && ring->texture() == g->textures().load(GAMEResManage::getInstance()->getResImgPath(id));
    }
    void seconds(float s) { frames(static_cast<int>(std::lround(s / GAME::kTick))); }
    template <class F>
    bool framesUntil(F condition, int limit = 60 * 120) {
        for (int i = 0; i < limit; ++i) {
            if (condition()) return true;
            frames(1);
        }
        return condition();
    }
};

} // namespace bw::test
