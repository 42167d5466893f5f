/*
 * Plays a one-shot wave animation over the turret and hurts the enemies in its reach within the
 * same call, so damage does not wait for the picture. Without a map the picture is skipped and the
 * hits still go out.
 */
#include "battle/turrets/GAMETurretT013.h"

#include <cstdio>

#include "battle/units/GAMEEnemy.h"
#include "data/GAMEResManage.h"
#include "platform/Actions.h"
#include "platform/Sprite.h"

bool GAMETurretT013::init() {
    makeBody("t013_level1.png", 1);
    return true;
}

void GAMETurretT013::attack() {
    playAttackSound();
    if (bw::Node* m = map()) {
        GAMEResManage* res = GAMEResManage::getInstance();
        bw::Rc<bw::Sprite> wave = res->getSpriteBySpriteFrameName("t013_attack_1.png");
        bindToGameClock(wave.get());
        const float w = wave->contentSize().width;
        // Makes half the frame's width equal the range: a frame 200 wide with a range of 150 gets
        // 150 / 100 = 1.5. The test avoids dividing by a zero width.
        if (w > 0) wave->setScale(m_range / (w * 0.5f));
        wave->setPosition(position());
        bw::FrameList frames;
        frames.delayPerFrame = kWaveFrameSeconds;
        for (int i = 1; i <= kWaveFrames; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "t013_attack_%d.png", i);
            if (bw::SpriteFramePtr f = res->getSpriteFrameByName(name)) frames.frames.push_back(f);
        }
        m->addChild(wave, kProjectileDepth);
        wave->runAction(bw::Chain::create({bw::FramePlayer::create(std::move(frames)), bw::Detach::create(true)}));
    }
    for (GAMEEnemy* e : enemiesWithin(position(), m_range)) hitEnemy(e, kAttackType);
}

void GAMETurretT013::updateSprite() {
    if (!m_sprite) return;
    showFrame(m_sprite, -1);
    m_sprite->setOpacity(m_isReadyToBuild ? 100 : 255);
}
