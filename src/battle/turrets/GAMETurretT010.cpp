/*
 * Fires homing orbs that damage and slow. init and levelUp take m_slowValue from the level table
 * and bulletHit reads it on impact, so an orb already in flight gains from a level-up.
 */
#include "battle/turrets/GAMETurretT010.h"

#include <cmath>

#include "battle/units/GAMEEffectSlowDown.h"
#include "battle/units/GAMEEnemy.h"
#include "data/GAMEResManage.h"
#include "platform/Sprite.h"

bool GAMETurretT010::init() {
    makeBody("t010_level1_230.png", 0, false);
    m_bulletSpeed = kSpeed;
    m_slowValue = kSlowByLevel[0];
    return true;
}

void GAMETurretT010::levelUp(bool paid) {
    GAMETurretHoming::levelUp(paid);
    // Read after the base call to use the new level: level 2 takes index 1, 0.55.
    m_slowValue = kSlowByLevel[m_level - 1];
}

void GAMETurretT010::showAttackFrame(int sectorAngle) { showFrame(m_sprite, sectorAngle); }

bw::Rc<bw::Node> GAMETurretT010::makeBullet(float a) {
    bw::Rc<bw::Sprite> orb = GAMEResManage::getInstance()->getSpriteBySpriteFrameName("t010_zidan.png");
    // At angle 0 the orb starts 15 right of the turret and 15 above it.
    orb->setPosition(position().x + 15 * std::cos(a), position().y + 15 + 15 * std::sin(a));
    return orb;
}

void GAMETurretT010::bulletHit(bw::Vec2, GAMEEnemy* target) {
    hitEnemy(target, 0);
    target->addEffect(GAMEEffectSlowDown::create(kSlowSeconds, m_slowValue).get());
}
