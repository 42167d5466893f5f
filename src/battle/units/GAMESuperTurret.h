// GAMESuperTurret: the battle's special weapon, a fixed emplacement that charges as enemies die
// or escape. Full, the player taps it, aims anywhere on the map and fires one heavy shell that
// flies straight, bursts on the first enemy it touches and takes half the full health of every
// enemy around the blast. Bound to the game clock; tells the tutorial what it does through
// "superEnterReady", "superEnterShoot" and "touchOnSuper".
#pragma once

#include <vector>

#include "platform/Node.h"

namespace bw {
class EventListener;
class ProgressIndicator;
class Sprite;
class Timeline;
class TouchOneByOneListener;
}

class GAMESuperTurret : public bw::Node {
public:
    static constexpr int kMaxChargeValue = 150;
    static constexpr int kChargeCap = 10;
    static constexpr int kEscapeFactor = 3;
    static constexpr float kBulletSpeed = 720;
    static constexpr float kBlastRadius = 100;
    static constexpr int kTouchPriority = 1;
    static constexpr int kShellDepth = 201;
    static constexpr float kTapSlop = 10;

    static bw::Rc<GAMESuperTurret> create();
    // What a death (escaped false) or an escape of an enemy worth `gold` adds to the charge.
    static int chargeFor(int gold, bool escaped);
    // The energy bar's percentage for a charge.
    static float barPercentageFor(int charge);

    GAMESuperTurret();
    ~GAMESuperTurret() override;
    bool init();

    void setChargeValue(int v);
    void enterReadyMode();
    void quitReadyMode();
    void enterShootState();
    void quitShootState();
    // Fires towards a screen (world) location; only in ready mode.
    void shoot(bw::Vec2 location);
    // The same, at a point of the map (the turret's parent).
    void shootAt(bw::Vec2 mapPoint);
    bw::Rect getRect() const;
    void update(float dt) override;
    void cleanup() override;

    bool onTouchBegan(bw::Vec2 location, bool& stopPropagation);
    void onTouchEnded(bw::Vec2 location);

    size_t shellsInFlight() const { return m_bullets.size(); }
    bw::ProgressIndicator* energyBar() const { return m_energyBar; }
    bw::Timeline* timeline() const { return m_superTimeline; }

    bw::Node* m_superNode = nullptr;
    bw::Timeline* m_superTimeline = nullptr;
    bw::ProgressIndicator* m_energyBar = nullptr;
    int m_maxChargeValue = kMaxChargeValue;
    int m_chargeValue = 0;
    bool m_isReadyMode = false;
    bool m_isShootState = false;
    float m_bulletSpeed = kBulletSpeed;
    bw::Vec2 m_touchBeganPos, m_touchEndedPos;

private:
    struct Shell {
        float angle;  // radians
        bw::Rc<bw::Sprite> sprite;
    };
    void charge(void* userData, int factor);
    void explode(const Shell& shell, const std::vector<bw::Rc<class GAMEEnemy>>& enemies);

    std::vector<Shell> m_bullets;
    bw::Rc<bw::TouchOneByOneListener> m_touchListener;
    bw::Rc<bw::EventListener> m_deadListener, m_escapeListener;
};
