// GAMETurretT011: the cannon. A homing shell that hits its target and explodes; when the
// explosion dies away it splashes every other enemy close to it. A shell whose target is lost
// lands where the target was last seen and splashes there.
#pragma once

#include "battle/turrets/GAMETurretHoming.h"

class GAMETurretT011 : public GAMETurretHoming {
public:
    static constexpr float kSpeed = 300;
    static constexpr float kSplashRadius = 25;
    static constexpr float kExplosionScale = 0.5f;

    bool init() override;
    // Splash around a node (an explosion or a landed stray), then the node goes.
    void bulletRemove(bw::Node* node);
    void runBulletHitEffect(bw::Vec2 at);

protected:
    bw::Rc<bw::Node> makeBullet(float exactAngleRadians) override;
    void bulletHit(bw::Vec2 at, GAMEEnemy* target) override;
    void strayLanded(bw::Node* bullet) override { bulletRemove(bullet); }
};
