/*
 * Supplies the homing base with its bolt and with the two ways a flight can end. makeBullet()
 * builds and places the sprite; bulletHit() bursts and hurts one enemy, while a stray bolt goes
 * through bulletRemove(), which hurts by radius and takes the bolt off.
 */
#include "battle/turrets/GAMETurretT016.h"

#include <cmath>

#include "data/GAMEResManage.h"
#include "data/GAME_RES_EFFECT_ID.h"
#include "platform/Sprite.h"

namespace {
constexpr float kDegToRad = 0.017453292f;
}

bool GAMETurretT016::init() {
    makeBody("t016_level1_230.png", 0);
    m_bulletSpeed = kSpeed;
    return true;
}

bw::Rc<bw::Node> GAMETurretT016::makeBullet(float) {
    bw::Rc<bw::Sprite> bolt = GAMEResManage::getInstance()->getSpriteBySpriteFrameName("t016_zidan.png");
    const float bodyScale = m_sprite ? m_sprite->scale() : 1.0f;
    bolt->setScale(bodyScale * (0.1f * static_cast<float>(m_level) + 0.7f));
    // From the muzzle of the barrel as drawn (the sector), not the exact heading.
    const float phi = (static_cast<float>(m_spriteAngle) - rotation()) * kDegToRad;
    // The muzzle lies 30 pixels along phi from a point 10 above the centre: phi 0 gives (+30,
    // +10), a quarter turn gives (0, +40).
    bolt->setPosition(position().x + 30 * std::cos(phi), position().y + 10 + 30 * std::sin(phi));
    return bolt;
}

void GAMETurretT016::bulletHit(bw::Vec2 at, GAMEEnemy* target) {
    runBulletHitEffect(at);
    hitEnemy(target, 0);
}

void GAMETurretT016::runBulletHitEffect(bw::Vec2 at) { playEffectOnMap(EFFECT_BLUE_EXPLODE_CSB, at, 1.0f, localZOrder() + 1); }

void GAMETurretT016::bulletRemove(bw::Node* node) {
    // Holds the bolt while it is taken from its parent, whose reference may be the last.
    bw::Rc<bw::Node> keep(node);
    for (GAMEEnemy* e : enemiesWithin(node->position(), kSplashRadius, m_targetEnemy.get())) hitEnemy(e, 0);
    node->removeFromParent(true);
}
