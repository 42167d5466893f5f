/*
 * Multiplies a turret's damage on the first tick and divides it by the same factor later. No
 * earlier value is stored: both steps work on the damage as it stands at that moment.
 */
#include "battle/units/GAMEEffectAddDamage.h"

#include "battle/turrets/GAMETurret.h"

bw::Rc<GAMEEffectAddDamage> GAMEEffectAddDamage::create(float duration, float value) {
    auto e = bw::makeRc<GAMEEffectAddDamage>();
    e->init(duration, value);
    return e;
}

bool GAMEEffectAddDamage::init(float duration, float value) {
    m_type = kTypeAddDamage;
    m_duration = duration;
    m_value = value;
    m_isApplied = false;
    m_isCastOver = false;
    return true;
}

void GAMEEffectAddDamage::update(float dt) {
    if (m_isCastOver) return;
    m_elapsedTime += dt;
    if (m_elapsedTime > m_duration) castOver();
    // The flag is set only on success, so the factor is applied once and not on each tick.
    if (!m_isApplied && applyToAcceptor()) m_isApplied = true;
}

void GAMEEffectAddDamage::resetEffect() { undoOnAcceptor(); }

void GAMEEffectAddDamage::castOver() {
    undoOnAcceptor();
    m_isCastOver = true;
}

bool GAMEEffectAddDamage::applyToAcceptor() {
    auto* turret = dynamic_cast<GAMETurret*>(m_acceptor);
    if (!turret) return false;
    // A bonus of 0.25 turns 40 into 50.
    turret->setDamage((m_value + 1) * turret->m_damage);
    return true;
}

bool GAMEEffectAddDamage::undoOnAcceptor() {
    auto* turret = dynamic_cast<GAMETurret*>(m_acceptor);
    if (!turret) return false;
    // The reverse of the step above: 50 / 1.25 = 40.
    turret->setDamage(turret->m_damage / (m_value + 1));
    return true;
}
