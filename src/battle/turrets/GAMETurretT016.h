// GAMETurretT016: the plasma cannon. A heavy homing bolt, bigger at higher levels, that bursts on
// its target without splash; a bolt whose target is lost lands where it was last seen and
// splashes there.
#pragma once

#include "battle/turrets/GAMETurretHoming.h"

class GAMETurretT016 : public GAMETurretHoming {
public:
    static constexpr float kSpeed = 480;
    static constexpr float kSplashRadius = 25;

    bool init() override;
    void bulletRemove(bw::Node* node);
    void runBulletHitEffect(bw::Vec2 at);

protected:
    bw::Rc<bw::Node> makeBullet(float exactAngleRadians) override;
    void bulletHit(bw::Vec2 at, GAMEEnemy* target) override;
    void strayLanded(bw::Node* bullet) override { bulletRemove(bullet); }
};
