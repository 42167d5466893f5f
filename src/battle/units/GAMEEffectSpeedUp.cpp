/*
 * Scales an enemy's speed up on the first tick and divides the same factor out at the end, working
 * on the current speed both times.
 */
#include "battle/units/GAMEEffectSpeedUp.h"

#include "battle/units/GAMEEnemy.h"

bw::Rc<GAMEEffectSpeedUp> GAMEEffectSpeedUp::create(float duration, float value) {
    auto e = bw::makeRc<GAMEEffectSpeedUp>();
    e->init(duration, value);
    return e;
}

bool GAMEEffectSpeedUp::init(float duration, float value) {
    m_type = kTypeSpeedUp;
    m_duration = duration;
    m_value = value;
    m_isApplied = false;
    m_isCastOver = false;
    return true;
}

void GAMEEffectSpeedUp::update(float dt) {
    if (m_isCastOver) return;
    m_elapsedTime += dt;
    if (m_elapsedTime > m_duration) castOver();
    if (!m_isApplied) {
        if (auto* enemy = dynamic_cast<GAMEEnemy*>(m_acceptor)) {
            // A value of 0.5 turns 60 into 90; undoing gives 90 / 1.5 = 60.
            enemy->setSpeed((m_value + 1) * enemy->m_speed);
            m_isApplied = true;
        }
    }
}

void GAMEEffectSpeedUp::resetEffect() {
    auto* enemy = dynamic_cast<GAMEEnemy*>(m_acceptor);
    // The test keeps a value of -1 or less from dividing by zero or turning the speed negative.
    if (enemy && m_value + 1 > 0) enemy->setSpeed(enemy->m_speed / (m_value + 1));
}

void GAMEEffectSpeedUp::castOver() {
    resetEffect();
    m_isCastOver = true;
}
