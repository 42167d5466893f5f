// GAMETurretHoming: the part the homing-projectile kinds (7, 8, 10, 11, 16) share: a projectile
// leaves the muzzle on each attack and chases the target until it is close enough to hit; when
// the target is lost, the projectiles in flight become strays that fly to where it was last seen.
// A kind says what its projectile looks like, where it starts and what a hit and a stray do.
#pragma once

#include <vector>

#include "battle/turrets/GAMETurret.h"

class GAMETurretHoming : public GAMETurret {
public:
    void attack() override;
    void haveTargetProcess(float dt) override;
    void haveNoTargetProcess(float dt) override;
    void cleanup() override;

    const std::vector<bw::Rc<bw::Node>>& bullets() const { return m_bullets; }
    float m_bulletSpeed = 300;

protected:
    // A new projectile at the muzzle, not yet on the map.
    virtual bw::Rc<bw::Node> makeBullet(float exactAngleRadians) = 0;
    virtual int bulletDepth() const { return kProjectileDepth; }
    virtual bool bulletTurns() const { return true; }
    // The picture the body shows on an attack: the muzzle flash (default) or the aimed frame.
    virtual void showAttackFrame(int sectorAngle) { runMuzzleFlash(sectorAngle); }
    // A projectile reached the target (already off the map and the list).
    virtual void bulletHit(bw::Vec2 at, GAMEEnemy* target) = 0;
    // A stray reached where the target was last seen; by default it just vanishes.
    virtual void strayLanded(bw::Node* bullet) { bullet->removeFromParent(true); }

    std::vector<bw::Rc<bw::Node>> m_bullets;
};
