/*
 * Scales an enemy's speed down on the first tick and divides the factor out again at the end. It
 * works on the current speed and stores no earlier one, so applying and undoing must stay paired.
 */
#include "battle/units/GAMEEffectSlowDown.h"

#include "battle/units/GAMEEnemy.h"

bw::Rc<GAMEEffectSlowDown> GAMEEffectSlowDown::create(float duration, float value) {
    auto e = bw::makeRc<GAMEEffectSlowDown>();
    e->init(duration, value);
    return e;
}

bool GAMEEffectSlowDown::init(float duration, float value) {
    m_type = kTypeSlowDown;
    m_duration = duration;
    m_value = value;
    m_isApplied = false;
    m_isCastOver = false;
    m_noFrozenLook = false;
    return true;
}

void GAMEEffectSlowDown::update(float dt) {
    if (m_isCastOver) return;
    m_elapsedTime += dt;
    if (m_elapsedTime > m_duration) castOver();
    if (!m_isApplied) {
        if (auto* enemy = dynamic_cast<GAMEEnemy*>(m_acceptor)) {
            // A value of 0.2 turns a speed of 100 into 80, and resetEffect() gets back 80 / 0.8 =
            // 100.
            enemy->setSpeed((1 - m_value) * enemy->m_speed);
            m_isApplied = true;
        }
    }
}

void GAMEEffectSlowDown::resetEffect() {
    auto* enemy = dynamic_cast<GAMEEnemy*>(m_acceptor);
    // A full stop (value 1) cannot be divided back out; the enemy's setter refused it anyway.
    if (enemy && 1 - m_value > 0) enemy->setSpeed(enemy->m_speed / (1 - m_value));
}

void GAMEEffectSlowDown::castOver() {
    resetEffect();
    m_isCastOver = true;
}
