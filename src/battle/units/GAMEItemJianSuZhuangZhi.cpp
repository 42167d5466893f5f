/*
 * Waits on the path until an enemy comes close, then smokes for a fixed time, renewing a short
 * slow-down on enemies inside, and finally leaves the world. update drives this: it ages a running
 * smoke, then walks the enemies, where one within the trigger radius makes excute start smoke and
 * sound. excuteOver ends both and removes the item; m_isActive tells the two phases apart.
 */
#include "battle/units/GAMEItemJianSuZhuangZhi.h"

#include <vector>

#include "battle/units/GAMEEffectSlowDown.h"
#include "battle/units/GAMEEnemy.h"
#include "battle/units/GAMEItemPathCell.h"
#include "battle/world/GAMEMap.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMESoundManage.h"
#include "platform/ParticleSystem.h"

GAMEItemJianSuZhuangZhi::~GAMEItemJianSuZhuangZhi() {
    // A battle torn down while the smoke is on must not leave the loop playing.
    if (m_soundId >= 0) GAMESoundManage::getInstance()->stopSound(m_soundId);
}

bool GAMEItemJianSuZhuangZhi::init() {
    if (!GAMEItem::init()) return false;
    m_range = kSmokeRadius;
    m_isWholeBattle = false;
    m_isBlockPath = false;
    m_slowValue = 0.8f;
    m_duration = 8;
    m_elapsedTime = 0;
    m_isActive = false;
    return true;
}

bool GAMEItemJianSuZhuangZhi::checkCanPut(int x, int y) { return GAMEItemPathCell::isWalkable(x, y); }

void GAMEItemJianSuZhuangZhi::update(float dt) {
    if (m_isActive) {
        m_elapsedTime += dt;
        // The return matters: excuteOver has cleared m_isActive and m_smoke, so going on to the
        // walk could set the device off a second time.
        if (m_elapsedTime > m_duration) {
            excuteOver();
            return;
        }
    }
    GAMEWorld* world = GAMEWorld::existingGameWorld();
    if (!world) return;
    const std::vector<bw::Rc<GAMEEnemy>> enemies = world->m_enemies;
    for (const auto& e : enemies) {
        if (e->isOutOfPlay()) continue;
        const float d = distanceTo(e->position());
        if (!m_isActive) {
            if (d < kTriggerRadius) excute();
            // Enemies passed over before the trigger in this walk are caught from the next frame.
            if (!m_isActive) continue;
        }
        if (d < kSmokeRadius) {
            bw::Rc<GAMEEffectSlowDown> slow = GAMEEffectSlowDown::create(kEffectTime, m_slowValue);
            slow->m_noFrozenLook = true;
            e->addEffect(slow.get());
        }
    }
}

void GAMEItemJianSuZhuangZhi::excute() {
    // A second start would overwrite m_soundId, and the first loop could then no longer be
    // stopped.
    if (m_smoke) return;
    m_soundId = GAMESoundManage::getInstance()->playSound(SOUND_I002, true);
    GAMEWorld* world = GAMEWorld::existingGameWorld();
    bw::Rc<bw::ParticleSystem> smoke = bw::ParticleSystem::createWithFile("particles/particle_smoke.plist");
    if (smoke && world && world->m_map) {
        bindToGameClock(smoke.get());
        smoke->setPosition(position());
        smoke->setRotation(rotation());
        world->m_map->addChild(smoke, kSmokeDepth);
        m_smoke = smoke;
    }
    // Set even when no smoke could be made: the slowing and its time limit do not depend on the
    // picture.
    m_isActive = true;
}

void GAMEItemJianSuZhuangZhi::excuteOver() {
    if (m_smoke) m_smoke->removeFromParent(true);
    m_smoke = nullptr;
    if (m_soundId >= 0) GAMESoundManage::getInstance()->stopSound(m_soundId);
    // With -1 the destructor will not stop the same sound id again.
    m_soundId = -1;
    m_isActive = false;
    removeFromWorld();
}
