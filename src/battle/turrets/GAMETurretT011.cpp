/*
 * Deals damage in two stages: bulletHit hurts the target at once and starts the explosion, whose
 * last frame calls bulletRemove for the splash. A stray goes straight to bulletRemove.
 */
#include "battle/turrets/GAMETurretT011.h"

#include <cmath>

#include "data/GAMEResManage.h"
#include "data/GAME_RES_EFFECT_ID.h"
#include "platform/Sprite.h"
#include "platform/ui/Timeline.h"

bool GAMETurretT011::init() {
    makeBody("t011_level1_230.png", 0);
    m_bulletSpeed = kSpeed;
    return true;
}

bw::Rc<bw::Node> GAMETurretT011::makeBullet(float a) {
    bw::Rc<bw::Sprite> shell = GAMEResManage::getInstance()->getSpriteBySpriteFrameName("t011_zidan.png");
    shell->setPosition(position().x + 20 * std::cos(a), position().y + 15 + 20 * std::sin(a));
    return shell;
}

void GAMETurretT011::bulletHit(bw::Vec2 at, GAMEEnemy* target) {
    runBulletHitEffect(at);
    hitEnemy(target, 0);
}

void GAMETurretT011::runBulletHitEffect(bw::Vec2 at) {
    bw::Node* fx = playEffectOnMap(EFFECT_RED_EXPLODE_CSB, at, kExplosionScale, localZOrder() + 2);
    if (!fx) return;
    if (bw::Timeline* t = bw::Timeline::of(fx)) {
        // Holding the turret lets the splash still happen if it is sold during the explosion.
        bw::Rc<GAMETurretT011> self(this);
        t->setLastFrameCallback([self, fx] { self->bulletRemove(fx); });
    }
}

void GAMETurretT011::bulletRemove(bw::Node* node) {
    bw::Rc<bw::Node> keep(node);
    // The target passed here is the one held when the splash happens, which may differ from the
    // one the shell struck.
    for (GAMEEnemy* e : enemiesWithin(node->position(), kSplashRadius, m_targetEnemy.get())) hitEnemy(e, 0);
    node->removeFromParent(true);
}
