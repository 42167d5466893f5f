/*
 * Damages and slows every enemy in reach within the attack call itself; the growing ring is only a
 * picture and decides no hits. The tower is drawn as a base and a top sprite, so the methods that
 * change frames or opacity must treat both.
 */
#include "battle/turrets/GAMETurretT012.h"

#include "battle/units/GAMEEffectSlowDown.h"
#include "battle/units/GAMEEnemy.h"
#include "data/GAMEResManage.h"
#include "platform/Actions.h"
#include "platform/Sprite.h"

bool GAMETurretT012::init() {
    makeBody("t012_level1.png", 1);
    bw::Rc<bw::Sprite> top = GAMEResManage::getInstance()->getSpriteBySpriteFrameName("t012_level1_top.png");
    bindToGameClock(top.get());
    top->setAnchorPoint(m_anchorPoint);
    // Sharing the turret's anchor and the base's scale keeps the two pictures aligned.
    if (m_sprite) top->setScale(m_sprite->scale());
    addChild(top, 3);
    m_topSprite = top.get();
    m_slowValue = kSlowByLevel[0];
    return true;
}

void GAMETurretT012::attack() {
    playAttackSound();
    if (bw::Node* m = map()) {
        bw::Rc<bw::Sprite> ring = GAMEResManage::getInstance()->getSpriteBySpriteFrameName("t012_attack.png");
        bindToGameClock(ring.get());
        ring->setAnchorPoint({0.5f, 0.5f});
        ring->setPosition(position());
        ring->setScale(scale() * 0.25f);
        const float w = ring->contentSize().width;
        // This scale brings the ring's radius to m_range: a picture 100 wide and a range of 120
        // give 120 / 50 = 2.4. The fallback avoids dividing by zero.
        const float full = w > 0 ? m_range / (w * 0.5f) : 1.0f;
        m->addChild(ring, kProjectileDepth);
        // The ring detaches itself after 0.15 + 0.3 + 0.1 = 0.55 s, so the turret keeps no pointer
        // to it.
        ring->runAction(bw::Chain::create({bw::GrowTo::create(0.15f, full), bw::OpacityTo::fadeOut(0.3f), bw::Wait::create(0.1f),
                                           bw::Detach::create(true)}));
    }
    for (GAMEEnemy* e : enemiesWithin(position(), m_range)) {
        hitEnemy(e, 0);
        e->addEffect(GAMEEffectSlowDown::create(kSlowSeconds, m_slowValue).get());
    }
}

void GAMETurretT012::updateSprite() {
    const uint8_t opacity = m_isReadyToBuild ? 100 : 255;
    if (m_sprite) {
        showFrame(m_sprite, -1);
        m_sprite->setOpacity(opacity);
    }
    if (m_topSprite) {
        showFrame(m_topSprite, -1, "_top");
        m_topSprite->setOpacity(opacity);
    }
}

void GAMETurretT012::setReadyToBuildState(bool ready) {
    GAMETurret::setReadyToBuildState(ready);
    // m_topSprite belongs to this class, so the base call cannot fade it.
    if (m_topSprite) m_topSprite->setOpacity(ready ? 100 : 255);
}

void GAMETurretT012::levelUp(bool paid) {
    GAMETurret::levelUp(paid);
    // The table has three entries, so m_level must stay within 1 to 3; level 3 reads 0.7.
    m_slowValue = kSlowByLevel[m_level - 1];
}
