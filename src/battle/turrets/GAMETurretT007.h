// GAMETurretT007: the machine gun. Fast invisible rounds that home on the target and spark where
// they hit; rounds whose target is lost fly on to its last place and vanish harmlessly.
#pragma once

#include "battle/turrets/GAMETurretHoming.h"

class GAMETurretT007 : public GAMETurretHoming {
public:
    static constexpr float kSpeed = 360;
    static constexpr float kRoundSize = 10;

    bool init() override;
    void runBulletHitEffect(bw::Vec2 at);

protected:
    bw::Rc<bw::Node> makeBullet(float exactAngleRadians) override;
    int bulletDepth() const override { return localZOrder() + 1; }
    bool bulletTurns() const override { return false; }
    void bulletHit(bw::Vec2 at, GAMEEnemy* target) override;
};
