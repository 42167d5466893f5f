/*
 * Stands on a free building tile and gives enemies within its radius a short gold bonus effect.
 * usedItem only adds the picture to the map; update does the work and remembers no enemies, so one
 * that walks away is simply not renewed and its effect runs out.
 */
#include "battle/units/GAMEItemXiJinZhuangZhi.h"

#include <vector>

#include "app/GAME.h"
#include "app/GAMEUtility.h"
#include "battle/units/GAMEEffectAddCostGold.h"
#include "battle/units/GAMEEnemy.h"
#include "battle/world/GAMEMap.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEResManage.h"
#include "map/BuildingInfoMap.h"

bool GAMEItemXiJinZhuangZhi::init() {
    if (!GAMEItem::init()) return false;
    m_range = kRadius;
    m_isWholeBattle = false;
    m_isBlockPath = true;
    return true;
}

bool GAMEItemXiJinZhuangZhi::checkCanPut(int x, int y) {
    BuildingInfoMap* grid = BuildingInfoMap::sharedBuildingInfoMap();
    // The bounds come before the two tile questions, so the grid is asked only about cells it has;
    // without a grid nothing can be put down.
    return grid && x >= 0 && y >= 0 && x < grid->getColumns() && y < grid->getRows() && grid->isCanBuild(x, y) && !grid->isHasBuilt(x, y);
}

bool GAMEItemXiJinZhuangZhi::usedItem() {
    GAMEWorld* world = GAMEWorld::existingGameWorld();
    const bw::Variant& file = GAMEResManage::getInstance()->getResEffect(EFFECT_XIJIN_ZHUANGZHI_CSB);
    if (world && world->m_map && file.type() == bw::Variant::Type::String) {
        if (bw::Rc<bw::Node> fx = GAMEUtility::runCommonActionTimeLine(file.asString(), true, GAME::getInstance()->m_actionManager)) {
            // The map's own child: it stays as long as the device, to the end of the battle.
            fx->setPosition(position());
            world->m_map->addChild(fx, kAnimationDepth);
        }
    }
    return true;
}

void GAMEItemXiJinZhuangZhi::update(float) {
    GAMEWorld* world = GAMEWorld::existingGameWorld();
    if (!world) return;
    // This walks the live list, not a copy, so addEffect must not add or remove enemies here.
    for (const auto& e : world->m_enemies) {
        if (e->isOutOfPlay()) continue;
        if (distanceTo(e->position()) < kRadius) {
            bw::Rc<GAMEEffectAddCostGold> bonus = GAMEEffectAddCostGold::create(kEffectTime);
            e->addEffect(bonus.get());
        }
    }
}
