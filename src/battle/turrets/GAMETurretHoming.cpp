/*
 * Each attack adds one projectile to the map and to m_bullets, the list of those still chasing.
 * While a target is held, haveTargetProcess moves them straight at its current position and passes
 * arrivals to bulletHit. Without one, haveNoTargetProcess empties the list and gives each
 * projectile a glide ending in strayLanded, so a new target does not call strays back.
 */
#include "battle/turrets/GAMETurretHoming.h"

#include <cmath>

#include "battle/units/GAMEEnemy.h"
#include "platform/Actions.h"

namespace {
constexpr float kDegToRad = 0.017453292f;
}

void GAMETurretHoming::attack() {
    playAttackSound();
    showAttackFrame(calculateTurretTowardsAngleToTargetEnemy());
    bw::Node* m = map();
    if (!m) return;
    bw::Rc<bw::Node> bullet = makeBullet(calculateAngleToTargetEnemyInternal() * kDegToRad);
    if (!bullet) return;
    bindToGameClock(bullet.get());
    m->addChild(bullet, bulletDepth());
    m_bullets.push_back(bullet);
}

void GAMETurretHoming::haveTargetProcess(float dt) {
    GAMEEnemy* target = m_targetEnemy.get();
    if (!target) return;
    const bw::Vec2 goal = target->position();
    const float exact = calculateAngleToTargetEnemyInternal();
    for (size_t i = 0; i < m_bullets.size(); ++i) {
        bw::Node* p = m_bullets[i].get();
        const float w = p->contentSize().width;
        bw::Vec2 at = p->position();
        const float gap = std::hypot(goal.x - at.x, goal.y - at.y);
        // A step never carries a projectile past its target, so a fast one cannot circle it.
        const float step = std::fmin(dt * m_bulletSpeed, gap);
        const float heading = std::atan2(goal.y - at.y, goal.x - at.x);
        at.x += step * std::cos(heading);
        at.y += step * std::sin(heading);
        p->setPosition(at);
        if (bulletTurns()) p->setRotation(360 - exact);
        // A projectile 10 wide hits at under 5 units. The test is strict, so makeBullet must
        // return a node with a width above 0.
        if (std::hypot(goal.x - at.x, goal.y - at.y) < w * 0.5f) {
            // The list may hold the last reference, so keep carries the projectile through its
            // removal. Stepping i back revisits the slot the next projectile slid into; at 0 the
            // unsigned index wraps and ++i restores it.
            bw::Rc<bw::Node> keep = m_bullets[i];
            m_bullets.erase(m_bullets.begin() + static_cast<long>(i));
            --i;
            keep->removeFromParent(true);
            bulletHit(at, target);
            if (!m_targetEnemy) break;  // the hit killed it and something dropped the target
        }
    }
}

void GAMETurretHoming::haveNoTargetProcess(float) {
    if (m_bullets.empty()) return;
    std::vector<bw::Rc<bw::Node>> strays;
    strays.swap(m_bullets);
    for (auto& p : strays) {
        const bw::Vec2 at = p->position();
        const float d = std::hypot(m_lastTargetPos.x - at.x, m_lastTargetPos.y - at.y);
        // The captured reference keeps the turret alive until the stray lands, even if it leaves
        // the map first.
        bw::Rc<GAMETurretHoming> self(this);
        bw::Node* raw = p.get();
        // Distance over speed keeps the pace of the chase: 150 units at 300 take 0.5 s.
        p->runAction(bw::Chain::create({bw::GlideTo::create(d / m_bulletSpeed, m_lastTargetPos),
                                        bw::Invoke::create([self, raw] { self->strayLanded(raw); })}));
    }
}

void GAMETurretHoming::cleanup() {
    std::vector<bw::Rc<bw::Node>> bullets;
    bullets.swap(m_bullets);
    for (auto& p : bullets) p->removeFromParent(true);
    GAMETurret::cleanup();
}
