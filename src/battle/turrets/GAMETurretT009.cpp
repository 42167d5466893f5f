/*
 * Burns enemies in a circle around the tip of a particle flame that hangs on the map, not under
 * the turret. attack puts the flame on the map when it has no parent, aims it and deals the
 * damage; haveTargetProcess keeps it visible. Once the target is lost, haveNoTargetProcess
 * schedules fireDisapear to hide it, and cleanup takes it off the map.
 */
#include "battle/turrets/GAMETurretT009.h"

#include <cmath>

#include "battle/units/GAMEEnemy.h"
#include "platform/ParticleBatchNode.h"
#include "platform/ParticleSystem.h"
#include "platform/Sprite.h"

namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr const char* kFireOffKey = "fireDisapear";
}

GAMETurretT009::~GAMETurretT009() = default;

bool GAMETurretT009::init() {
    makeBody("t009_level1_230.png", 0, false);
    m_fire = bw::ParticleSystem::createWithFile("particles/particle_fire.plist");
    if (m_fire) {
        bindToGameClock(m_fire.get());
        m_fire->setPosition(0, 0);
        m_flameBatch = bw::ParticleBatchNode::create(m_fire->texture(), kParticleCapacity);
        bindToGameClock(m_flameBatch.get());
        m_flameBatch->addSystem(m_fire);
    }
    m_fireLength = kFlameLength;
    m_isFireOffScheduled = false;
    return true;
}


void GAMETurretT009::attack() {
    playAttackSound();
    if (m_flameBatch && !m_flameBatch->parent() && map()) map()->addChild(m_flameBatch, kProjectileDepth);
    showFrame(m_sprite, calculateTurretTowardsAngleToTargetEnemy());
    const float deg = calculateAngleToTargetEnemyInternal();
    const float a = deg * kDegToRad;
    const bw::Vec2 nozzle{position().x + kNozzle * std::cos(a), position().y + kNozzle * std::sin(a)};
    if (m_flameBatch) {
        m_flameBatch->setPosition(nozzle);
        m_flameBatch->setRotation(360 - deg + 90);
    }
    // For a turret at (100, 100) aiming at 0 degrees, the nozzle is at (125, 100) and the tip at
    // (200, 100). The burn radius of 75 reaches back exactly to the nozzle.
    m_flameTip = {nozzle.x + m_fireLength * std::cos(a), nozzle.y + m_fireLength * std::sin(a)};
    for (GAMEEnemy* e : enemiesWithin(m_flameTip, m_fireLength)) hitEnemy(e, kAttackType);
}

void GAMETurretT009::haveTargetProcess(float) {
    if (m_flameBatch) m_flameBatch->setVisible(true);
}

void GAMETurretT009::haveNoTargetProcess(float) {
    // Without this flag every frame lacking a target would schedule the call anew. A returning
    // target does not cancel it; the next haveTargetProcess shows the flame again.
    if (m_isFireOffScheduled) return;
    m_isFireOffScheduled = true;
    scheduleOnce(kFireOffKey, [this](float dt) { fireDisapear(dt); }, kFireOffDelay);
}

void GAMETurretT009::fireDisapear(float) {
    if (m_flameBatch) m_flameBatch->setVisible(false);
    m_isFireOffScheduled = false;
}

void GAMETurretT009::exited() {
    GAMETurret::exited();
    // The flame is no child of the turret, so it has to be hidden separately.
    if (m_flameBatch) m_flameBatch->setVisible(false);
}

void GAMETurretT009::cleanup() {
    // The flame lives on the map; it goes with the turret.
    if (m_flameBatch) m_flameBatch->removeFromParent(true);
    GAMETurret::cleanup();
}
