#include "battle/units/GAMEEffectAddDamage.h"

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
    if (!m_isApplied && applyToAcceptor()) m_isApplied = true;
}

void GAMEEffectAddDamage::resetEffect() { undoOnAcceptor(); }

void GAMEEffectAddDamage::castOver() {
    undoOnAcceptor();
    m_isCastOver = true;
}

// No turret kind exists yet, so every acceptor is of the wrong kind: the effect changes nothing
// and runs out. The turret base makes these two change its damage.
bool GAMEEffectAddDamage::applyToAcceptor() { return false; }
bool GAMEEffectAddDamage::undoOnAcceptor() { return false; }
