/*
 * Fires one reusable beam sprite along a fixed heading and hurts the enemies its line passes
 * through. attack places the beam at the nozzle, sets the heading and clears the travel and the
 * list of enemies already hit. haveTargetProcess then advances it every frame, whether or not a
 * target remains, until the travel reaches its limit and the beam is hidden.
 */
#include "battle/turrets/GAMETurretT014.h"

#include <algorithm>
#include <cmath>

#include "battle/units/GAMEEnemy.h"
#include "battle/world/GAMEWorld.h"
#include "data/GAMEResManage.h"
#include "data/GAME_RES_EFFECT_ID.h"
#include "platform/Sprite.h"

namespace {
constexpr float kEpsilon = 1.1920929e-7f;
constexpr float kDegToRad = 0.017453292f;
}

bool GAMETurretT014::init() {
    makeBody("t014_level1_230.png", 1);
    m_beamSpeed = kBeamSpeed;
    m_beamMaxTravel = kBeamMaxTravel;
    m_beamTravel = 0;
    return true;
}

void GAMETurretT014::attack() {
    playAttackSound();
    bw::Node* m = map();
    // The sprite is made on the first attack and reused by later ones. Without a map there is no
    // beam, and the attack ends after the sound and the flash.
    if (!m_beam && m) {
        m_beam = GAMEResManage::getInstance()->getSpriteBySpriteFrameName("t014_jiguangshu.png");
        bindToGameClock(m_beam.get());
        m->addChild(m_beam, kProjectileDepth);
    }
    m_hitEnemies.clear();
    const int s = calculateAngleToTargetEnemyInTheMiddle();
    runMuzzleFlash(s);
    m_beamAngle = calculateAngleToTargetEnemyInternalInTheMiddle();
    if (!m_beam) return;
    m_beam->setRotation(360 - m_beamAngle);
    // The nozzle lies 20 pixels from a point 10 above the turret's position: with s equal to the
    // turret's rotation the beam starts at x + 20, y + 10.
    const float phi = (static_cast<float>(s) - rotation()) * kDegToRad;
    m_beam->setPosition(position().x + 20 * std::cos(phi), position().y + 10 + 20 * std::sin(phi));
    m_beam->setScale(1);
    m_beam->setVisible(true);
    m_beamTravel = 0;
}

void GAMETurretT014::haveTargetProcess(float dt) {
    if (!m_beam) return;
    // The limit is tested before the step, so the last step may pass it: at 2400 a second and dt
    // 0.1 the travel goes 1440, 1680, and the next call hides the beam.
    if (m_beamTravel >= m_beamMaxTravel) {
        m_beam->setVisible(false);
        return;
    }
    const float b = m_beamAngle * kDegToRad;
    const bw::Vec2 p0 = m_beam->position();
    const bw::Vec2 p1{p0.x + dt * m_beamSpeed * std::cos(b), p0.y + dt * m_beamSpeed * std::sin(b)};
    m_beam->setPosition(p1);
    m_beamTravel += dt * m_beamSpeed;
    m_beam->setScaleX(2 * m_beamTravel);
    // Coefficients of the line Ax + By + C = 0 through p0 and p1; |Ax + By + C| / norm is a
    // point's distance from it. From (0,0) to (10,0), B is 10 and the others 0, so an enemy at
    // (50,6) is 60 / 10 = 6 away.
    const float A = p0.y - p1.y, B = p1.x - p0.x, C = p0.x * p1.y - p1.x * p0.y;
    const float norm = std::sqrt(A * A + B * B);
    GAMEWorld* w = GAMEWorld::existingGameWorld();
    // A zero dt gives p0 equal to p1 and a zero norm, which must not reach the division below.
    if (!w || norm <= 0) return;
    // By index, each held: a hit may kill (released enemies join the list later, by action).
    // The tests read the list's own reference; only an enemy about to be hit is held.
    const GAMEEnemyScanTable* table = w->enemyScanTable();
    // Table entries match m_enemies by index. Enemies past the table's end are tested from their
    // own position and radius.
    const size_t held = table ? table->size() : 0;
    for (size_t i = 0; i < w->m_enemies.size(); ++i) {
        if (i < held) {
            const GAMEEnemyScanTable::Entry& at = (*table)[i];
            if (!at.inPlay || std::fabs(A * at.position.x + B * at.position.y + C) / norm >= at.radius) continue;
        }
        GAMEEnemy* candidate = w->m_enemies[i].get();
        // Asked of the enemy itself, since the table entry may predate a hit made earlier in this
        // sweep.
        if (candidate->isOutOfPlay()) continue;
        const bw::Vec2 q = candidate->position();
        if (i >= held && std::fabs(A * q.x + B * q.y + C) / norm >= candidate->m_radius) continue;
        if (std::find(m_hitEnemies.begin(), m_hitEnemies.end(), candidate) != m_hitEnemies.end()) continue;
        bw::Rc<GAMEEnemy> e(candidate);
        hitEnemy(e.get(), 0);
        runHitEffect(getChuiZu(p0, p1, q));
        // The comparison above is by address, so holding the enemy until the next attack also
        // keeps a new enemy from taking that address and being skipped.
        m_hitEnemies.push_back(e);
    }
}

bw::Vec2 GAMETurretT014::getChuiZu(bw::Vec2 p1, bw::Vec2 p2, bw::Vec2 q) {
    // Level and upright lines are answered first, because the slope form below divides by k and by
    // the difference in x. For (0,0), (2,2) and q (4,0), k is 1 and c is 0, so x = 4 / 2 and the
    // foot is (2,2).
    if (std::fabs(p1.y - p2.y) < kEpsilon) return {q.x, p1.y};
    if (std::fabs(p1.x - p2.x) < kEpsilon) return {p1.x, q.y};
    const float k = (p1.y - p2.y) / (p1.x - p2.x);
    const float c = p1.y - k * p1.x;
    const float x = (q.x / k + q.y - c) / (k + 1 / k);
    return {x, k * x + c};
}

void GAMETurretT014::runHitEffect(bw::Vec2 at) { playEffectOnMap(EFFECT_JIGUANG_DAJI_CSB, at, 1.0f, 203); }

void GAMETurretT014::cleanup() {
    // The beam is a child of the map, not of the turret, so it would stay on the map if it were
    // not removed here.
    if (m_beam) m_beam->removeFromParent(true);
    m_hitEnemies.clear();
    GAMETurret::cleanup();
}
