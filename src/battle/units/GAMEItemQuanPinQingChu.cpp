/*
 * Deals one fixed blow to the enemies in play, at the last frame of a blast animation or, when
 * that cannot be loaded, at once. usedItem plays the sound and starts the blast on the map;
 * strikeAll is static and finds the world itself, so the blow still lands if the item is gone by
 * then.
 */
#include "battle/units/GAMEItemQuanPinQingChu.h"

#include <vector>

#include "app/GAME.h"
#include "battle/units/GAMEEnemy.h"
#include "battle/world/GAMEMap.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEResManage.h"
#include "data/GAMESoundManage.h"
#include "platform/Log.h"
#include "platform/ui/LayoutLoader.h"
#include "platform/ui/Timeline.h"
#include "platform/ui/UiLayout.h"

bool GAMEItemQuanPinQingChu::init() {
    if (!GAMEItem::init()) return false;
    m_range = 0;
    m_isWholeBattle = true;
    m_isBlockPath = false;
    return true;
}

void GAMEItemQuanPinQingChu::strikeAll() {
    GAMEWorld* world = GAMEWorld::existingGameWorld();
    if (!world) return;
    // A copy: deaths pay, and some release smaller enemies into the list.
    const std::vector<bw::Rc<GAMEEnemy>> enemies = world->m_enemies;
    for (const auto& e : enemies)
        if (!e->isOutOfPlay()) e->beAttack(kDamage, 0);
}

bool GAMEItemQuanPinQingChu::usedItem() {
    GAMESoundManage::getInstance()->playSound(SOUND_I001);
    GAMEWorld* world = GAMEWorld::existingGameWorld();
    // With no battle or map the use still counts, but nothing is struck.
    if (!world || !world->m_map) return true;
    const bw::Variant& file = GAMEResManage::getInstance()->getResEffect(EFFECT_QUAN_PING_ATTACK_ANI_CSB);
    bw::Rc<bw::UiLayout> blast =
        file.type() == bw::Variant::Type::String ? bw::LayoutLoader::shared().load(file.asString(), GAME::getInstance()->m_actionManager) : nullptr;
    bw::Timeline* timeline = blast ? blast->runTimeline() : nullptr;
    if (!timeline) {
        // Without its animation the clear still strikes, at once.
        BW_LOG_WARN("item %d: the full-screen clear has no animation; striking at once", m_id);
        strikeAll();
        return true;
    }
    // Captured as a plain pointer: a counted one would let the blast's own timeline keep the blast
    // alive.
    bw::Node* raw = blast.get();
    timeline->setLastFrameCallback([raw] {
        raw->removeFromParent(true);
        strikeAll();
    });
    timeline->play(0, false);
    blast->setScale(2);
    // Half the map's content size is its centre in the map's own coordinates, which a child's
    // position is given in.
    const bw::Size size = world->m_map->contentSize();
    blast->setPosition({size.width * 0.5f, size.height * 0.5f});
    world->m_map->addChild(blast, kAnimationDepth);
    return true;
}
