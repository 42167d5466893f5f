/*
 * Stretches one reusable arc sprite between the turret and its target, plays three frames and
 * hides it again, while the hit is dealt in the same call as the shot. The arc is made on the
 * first attack that has a map and is kept, hidden, between shots. It hangs on the map, so
 * cleanup() has to stop and remove it separately.
 */
#include "battle/turrets/GAMETurretT018.h"

#include <cmath>
#include <cstdio>

#include "battle/units/GAMEEnemy.h"
#include "data/GAMEResManage.h"
#include "platform/Actions.h"
#include "platform/Sprite.h"

bool GAMETurretT018::init() {
    makeBody("t018_level1.png", 1);
    return true;
}

void GAMETurretT018::attack() {
    playAttackSound();
    bw::Node* m = map();
    GAMEResManage* res = GAMEResManage::getInstance();
    if (!m_arc && m) {
        m_arc = res->getSpriteBySpriteFrameName("t018_attack_1.png");
        bindToGameClock(m_arc.get());
        m->addChild(m_arc, kProjectileDepth);
    }
    GAMEEnemy* target = m_targetEnemy.get();
    if (m_arc && target) {
        m_arc->setVisible(true);
        // The arc starts higher on higher levels: 20 pixels above the centre at level 1, 25 at
        // level 2, 30 at level 3.
        const bw::Vec2 o{position().x, position().y + 5.0f * static_cast<float>(m_level - 1) + 20};
        const bw::Vec2 t = target->position();
        m_arc->setPosition((o.x + t.x) * 0.5f, (o.y + t.y) * 0.5f);
        const float w = m_arc->contentSize().width;
        // Placed midway and scaled until its width spans the gap: a frame 100 wide over 150 pixels
        // gets 1.5, in height as well.
        if (w > 0) m_arc->setScale(std::hypot(t.x - o.x, t.y - o.y) / w);
        m_arc->setRotation(360 - calculateAngleToTargetEnemyInternal());
        bw::FrameList frames;
        frames.delayPerFrame = kArcFrameSeconds;
        frames.restoreOriginalFrame = true;
        for (int i = 1; i <= 3; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "t018_attack_%d.png", i);
            if (bw::SpriteFramePtr f = res->getSpriteFrameByName(name)) frames.frames.push_back(f);
        }
        // Without this, the chain of a previous shot could hide the arc in the middle of this one.
        m_arc->stopAllActions();
        bw::Sprite* arc = m_arc.get();
        // The callback holds a plain pointer to the turret, so it must not outlive it; cleanup()
        // stops the arc's actions for that reason.
        m_arc->runAction(bw::Chain::create({bw::FramePlayer::create(std::move(frames)), bw::Invoke::create([this, arc] { attackCallBack(arc); })}));
    }
    hitEnemy(target, kAttackType);
}

void GAMETurretT018::attackCallBack(bw::Node* arc) { arc->setVisible(false); }

void GAMETurretT018::updateSprite() {
    if (!m_sprite) return;
    showFrame(m_sprite, -1);
    m_sprite->setOpacity(m_isReadyToBuild ? 100 : 255);
}

void GAMETurretT018::cleanup() {
    if (m_arc) {
        m_arc->stopAllActions();
        m_arc->removeFromParent(true);
    }
    GAMETurret::cleanup();
}
