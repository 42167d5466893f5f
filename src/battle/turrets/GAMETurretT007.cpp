/*
 * Supplies the homing base class with rounds that have a size but no picture. A hit plays its
 * spark first, then deals the damage.
 */
#include "battle/turrets/GAMETurretT007.h"

#include <cstdio>

#include "data/GAME_RES_EFFECT_ID.h"

bool GAMETurretT007::init() {
    char frame[40];
    // The name follows m_id, so a subclass with id 8 starts from a t008 picture.
    std::snprintf(frame, sizeof frame, "t%03d_level1_%d.png", m_id, kInitialSpriteAngle);
    makeBody(frame, 0);
    m_bulletSpeed = kSpeed;
    return true;
}

bw::Rc<bw::Node> GAMETurretT007::makeBullet(float) {
    bw::Rc<bw::Node> round = bw::Node::create();
    // This size sets the hit distance: half of 10, so 5 units.
    round->setContentSize({kRoundSize, kRoundSize});
    round->setPosition(position());
    return round;
}

void GAMETurretT007::bulletHit(bw::Vec2 at, GAMEEnemy* target) {
    runBulletHitEffect(at);
    hitEnemy(target, 0);
}

void GAMETurretT007::runBulletHitEffect(bw::Vec2 at) { playEffectOnMap(EFFECT_JIQIANG_DAJI_CSB, at, 1.0f, localZOrder() + 2); }
