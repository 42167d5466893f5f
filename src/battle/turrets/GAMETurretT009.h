// GAMETurretT009: the flamethrower. Each attack points a tongue of fire from the nozzle towards
// the target and burns every enemy near its tip (flame attack, so fire-proof enemies shrug it
// off). The fire goes out half a second after the target is lost.
#pragma once

#include "battle/turrets/GAMETurret.h"
#include "platform/ParticleBatchNode.h"
#include "platform/ParticleSystem.h"

class GAMETurretT009 : public GAMETurret {
public:
    static constexpr int kAttackType = 1;
    static constexpr float kFlameLength = 50 * 1.5f;
    static constexpr float kNozzle = 25;
    static constexpr float kFireOffDelay = 0.5f;
    static constexpr int kParticleCapacity = 500;

    ~GAMETurretT009() override;
    bool init() override;
    void attack() override;
    void haveTargetProcess(float dt) override;
    void haveNoTargetProcess(float dt) override;
    void fireDisapear(float dt);
    void exited() override;
    void cleanup() override;

    // Where the last attack put the tip of the flame (map space).
    bw::Vec2 flameTip() const { return m_flameTip; }
    bw::ParticleBatchNode* flame() const { return m_flameBatch.get(); }

    float m_fireLength = kFlameLength;
    bool m_isFireOffScheduled = false;

private:
    bw::Rc<bw::ParticleSystem> m_fire;
    bw::Rc<bw::ParticleBatchNode> m_flameBatch;
    bw::Vec2 m_flameTip;
};
