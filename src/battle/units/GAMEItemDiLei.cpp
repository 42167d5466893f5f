/*
 * Waits until an enemy still in play comes within the trigger radius, then explodes once: it plays
 * the sound and effect, kills the enemies in play within the blast radius with their gold paid,
 * and takes itself out of the world.
 */
#include "battle/units/GAMEItemDiLei.h"

#include <vector>

#include "app/GAME.h"
#include "app/GAMEUtility.h"
#include "battle/units/GAMEEnemy.h"
#include "battle/units/GAMEItemPathCell.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEResManage.h"
#include "data/GAMESoundManage.h"

bool GAMEItemDiLei::init() {
    if (!GAMEItem::init()) return false;
    m_range = kBlastRadius;
    m_isWholeBattle = false;
    m_isBlockPath = false;
    m_isExploded = false;
    return true;
}

bool GAMEItemDiLei::checkCanPut(int x, int y) { return GAMEItemPathCell::isWalkable(x, y); }

void GAMEItemDiLei::update(float) {
    if (m_isExploded) return;
    GAMEWorld* world = GAMEWorld::existingGameWorld();
    if (!world) return;
    for (auto& e : world->m_enemies) {
        if (e->isOutOfPlay()) continue;
        if (distanceTo(e->position()) < kTriggerRadius) {
            // Set before the blast, so a later update of this item returns at once.
            m_isExploded = true;
            excute();
            // The loop must end here, since the blast can change the m_enemies list it is walking.
            return;
        }
    }
}

void GAMEItemDiLei::excute() {
    GAMEWorld* world = GAMEWorld::existingGameWorld();
    GAMESoundManage::getInstance()->playSound(SOUND_I003);
    const bw::Variant& file = GAMEResManage::getInstance()->getResEffect(EFFECT_RED_EXPLODE_CSB);
    if (parent() && file.type() == bw::Variant::Type::String) {
        if (bw::Rc<bw::Node> fx = GAMEUtility::runCommonActionTimeLine(file.asString(), false, GAME::getInstance()->m_actionManager)) {
            fx->setPosition(position());
            parent()->addChild(fx, localZOrder() + 2);
        }
    }
    if (world) {
        // A copy: a death may release smaller enemies into the list.
        const std::vector<bw::Rc<GAMEEnemy>> enemies = world->m_enemies;
        // Enemies released by these deaths are not in the copy, so this blast leaves them alone.
        for (const auto& e : enemies) {
            if (e->isOutOfPlay()) continue;
            if (distanceTo(e->position()) < kBlastRadius) e->dead(true);
        }
    }
    // This comes last because removal detaches the item from the parent that receives the effect
    // above.
    removeFromWorld();
}
