/*
 * Keeps a damage bonus running on nearby turrets by renewing it on each update, and pulses its own
 * body between two frames. No step takes the bonus back: once renewals stop, the effect runs out
 * by itself. Which bonus wins on a turret is left to its addEffect().
 */
#include "battle/turrets/GAMETurretT017.h"

#include <cmath>
#include <cstdio>

#include "battle/units/GAMEEffectAddDamage.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEResManage.h"
#include "platform/Actions.h"
#include "platform/Sprite.h"

bool GAMETurretT017::init() {
    makeBody("t017_level1.png", 1);
    m_damageBonus = kBonusByLevel[0];
    runNormalAction();
    return true;
}

void GAMETurretT017::runNormalAction() {
    if (!m_sprite) return;
    GAMEResManage* res = GAMEResManage::getInstance();
    char shot[32], rest[32];
    std::snprintf(shot, sizeof shot, "t017_level%d_shot.png", m_level);
    std::snprintf(rest, sizeof rest, "t017_level%d.png", m_level);
    bw::SpriteFramePtr a = res->getSpriteFrameByName(shot), b = res->getSpriteFrameByName(rest);
    // With either frame missing the body simply stays still.
    if (!a || !b) return;
    bw::FrameList pulse;
    pulse.frames = {a, b};
    pulse.delayPerFrame = kPulseSeconds;
    m_sprite->runAction(bw::LoopForever::create(bw::FramePlayer::create(std::move(pulse))));
}

void GAMETurretT017::update(float) {
    GAMEWorld* w = GAMEWorld::existingGameWorld();
    if (!w) return;
    const bw::Vec2 p = position();
    for (size_t i = 0; i < w->m_turrets.size(); ++i) {
        GAMETurret* t = w->m_turrets[i].get();
        const bw::Vec2 q = t->position();
        // The reach is exclusive: a turret exactly m_range away gets nothing.
        if (std::hypot(q.x - p.x, q.y - p.y) >= m_range) continue;
        // The steady case, every frame: an equal bonus is only restarted, which is what adding a
        // new one would come to; nothing is made.
        bool restarted = false;
        for (auto& e : t->effects()) {
            // An effect already over is passed by, because restart() only clears its clock and
            // would not revive it. Exact comparison of the values works since equal beacons read
            // the same table entry.
            if (e->m_type == GAMEEffect::kTypeAddDamage && !e->m_isCastOver && e->value() == m_damageBonus) {
                e->restart();
                restarted = true;
                break;
            }
        }
        if (!restarted) t->addEffect(GAMEEffectAddDamage::create(kBonusSeconds, m_damageBonus).get());
    }
}

void GAMETurretT017::updateSprite() {
    if (!m_sprite) return;
    showFrame(m_sprite, -1);
    m_sprite->setOpacity(m_isReadyToBuild ? 100 : 255);
    // The old endless pulse has to stop first, or it would run beside the new one and keep showing
    // the earlier level's frames.
    m_sprite->stopAllActions();
    runNormalAction();
}

void GAMETurretT017::levelUp(bool paid) {
    GAMETurret::levelUp(paid);
    // Set after the base call, so the index is the new level less one; m_level must be 1 to 3.
    m_damageBonus = kBonusByLevel[m_level - 1];
}
