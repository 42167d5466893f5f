// GAMETurretT014: the laser lance. Each attack fires a beam towards the middle of the target's
// tile that runs on for 1500 pixels and pierces every enemy on its line, each once per shot.
#pragma once

#include <vector>

#include "battle/turrets/GAMETurret.h"
#include "platform/Sprite.h"

class GAMETurretT014 : public GAMETurret {
public:
    static constexpr float kBeamSpeed = 2400;
    static constexpr float kBeamMaxTravel = 1500;

    bool init() override;
    void attack() override;
    void haveTargetProcess(float dt) override;
    void haveNoTargetProcess(float dt) override { haveTargetProcess(dt); }
    void runHitEffect(bw::Vec2 at);
    void cleanup() override;
    // Foot of the perpendicular from q on the line through p1 and p2.
    static bw::Vec2 getChuiZu(bw::Vec2 p1, bw::Vec2 p2, bw::Vec2 q);

    bw::Sprite* beam() const { return m_beam.get(); }
    size_t hitCount() const { return m_hitEnemies.size(); }

    float m_beamSpeed = kBeamSpeed;
    float m_beamMaxTravel = kBeamMaxTravel;
    float m_beamTravel = 0;
    float m_beamAngle = 0;

private:
    bw::Rc<bw::Sprite> m_beam;
    std::vector<bw::Rc<GAMEEnemy>> m_hitEnemies;
};
