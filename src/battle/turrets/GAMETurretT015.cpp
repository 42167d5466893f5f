/*
 * Lobs a shell by an action chain on the map and settles the damage in the callback at the end of
 * the hop. The shell flies to a point fixed at launch, so an enemy that walks on may be missed.
 * The base class decides when attack() is called; levelUp() only affects later shells.
 */
#include "battle/turrets/GAMETurretT015.h"

#include <cmath>
#include <memory>

#include "battle/units/GAMEEffectSlowDown.h"
#include "battle/units/GAMEEnemy.h"
#include "data/GAMEResManage.h"
#include "data/GAME_RES_EFFECT_ID.h"
#include "platform/Actions.h"
#include "platform/Sprite.h"

bool GAMETurretT015::init() {
    makeBody("t015_level1_230.png", 1);
    m_shellSpeed = kShellSpeed;
    m_slowValue = kSlowByLevel[0];
    return true;
}

void GAMETurretT015::levelUp(bool paid) {
    GAMETurret::levelUp(paid);
    // Read after the base call to use the level that call leaves. m_level must stay within 1 to 3,
    // the length of the table.
    m_slowValue = kSlowByLevel[m_level - 1];
}

void GAMETurretT015::attack() {
    playAttackSound();
    runMuzzleFlash(calculateTurretTowardsAngleToTargetEnemy());
    shot();
}

void GAMETurretT015::shot() {
    bw::Node* m = map();
    if (!m) return;
    bw::Rc<bw::Sprite> shell = GAMEResManage::getInstance()->getSpriteBySpriteFrameName("t015_zidan.png");
    bindToGameClock(shell.get());
    const float bodyScale = m_sprite ? m_sprite->scale() : 1.0f;
    // Grows with level: 0.8 of the body's scale at level 1, 0.9 at level 2 and 1.0 at level 3.
    shell->setScale(bodyScale * (0.1f * static_cast<float>(m_level) + 0.7f));
    shell->setPosition(position().x - 5, position().y + 15);
    const bw::Vec2 to = m_targetEnemy ? m_targetEnemy->position() : m_lastTargetPos;
    const bw::Vec2 from = shell->position();
    // Flight time follows distance, so the speed over the ground is constant: 150 pixels at 300 a
    // second take 0.5 s.
    const float seconds = std::hypot(to.x - from.x, to.y - from.y) / m_shellSpeed;
    m->addChild(shell, kProjectileDepth);
    // What the shell carries is fixed when it leaves; the turret may be sold or upgraded meanwhile.
    const int damage = static_cast<int>(m_damage);
    const float slow = m_slowValue;
    // The callback's reference keeps the turret alive until the shell has landed.
    bw::Rc<GAMETurretT015> self(this);
    bw::Sprite* raw = shell.get();
    shell->runAction(bw::Chain::create({bw::HopTo::create(seconds, to, 10, 1), bw::Invoke::create([self, raw, damage, slow] {
                                            // Removing the shell from the map may drop its last
                                            // other reference; this one keeps it valid until the
                                            // callback returns.
                                            bw::Rc<bw::Node> keep(raw);
                                            self->playEffectOnMap(EFFECT_RED_EXPLODE_CSB, raw->position(), 1.0f, kProjectileDepth, raw->parent());
                                            for (GAMEEnemy* e : self->enemiesWithin(raw->position(), kBlastRadius)) {
                                                self->hitEnemy(e, damage, 0);
                                                // An effect has a single acceptor, so each enemy
                                                // gets its own.
                                                e->addEffect(GAMEEffectSlowDown::create(kSlowSeconds, slow).get());
                                            }
                                            raw->removeFromParent(true);
                                        })}));
}
