// GAMEItemJianSuZhuangZhi: the slowing device. Lies on a walkable path cell; the first enemy
// within 20 starts its smoke, and for 8 s every enemy within 75 is slowed to 0.2 of its speed by
// a 0.1 s slow-down renewed each frame, so it is let go 0.1 s after it leaves the smoke.
#pragma once

#include "battle/units/GAMEItem.h"

class GAMEItemJianSuZhuangZhi : public GAMEItem {
public:
    static constexpr float kTriggerRadius = 20;
    static constexpr float kSmokeRadius = 75;
    static constexpr float kEffectTime = 0.1f;
    static constexpr int kSmokeDepth = 200;

    ~GAMEItemJianSuZhuangZhi() override;
    bool init() override;
    bool checkCanPut(int x, int y) override;
    void update(float dt) override;
    void excute();
    void excuteOver();

    bw::Rc<bw::Node> m_smoke;
    float m_slowValue = 0.8f;
    float m_duration = 8;
    float m_elapsedTime = 0;
    bool m_isActive = false;
    int m_soundId = -1;
};
