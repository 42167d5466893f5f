/*
 * Rolls once for double gold on an enemy and halves it again when the time is over.
 */
#include "battle/units/GAMEEffectAddCostGold.h"

#include "app/GAMEUtility.h"
#include "battle/units/GAMEEnemy.h"

bw::Rc<GAMEEffectAddCostGold> GAMEEffectAddCostGold::create(float duration) {
    auto e = bw::makeRc<GAMEEffectAddCostGold>();
    e->init(duration);
    return e;
}

bool GAMEEffectAddCostGold::init(float duration) {
    m_type = kTypeAddCostGold;
    m_duration = duration;
    m_isApplied = false;
    m_isDoubled = false;
    m_isCastOver = false;
    return true;
}

void GAMEEffectAddCostGold::update(float dt) {
    if (m_isCastOver) return;
    m_elapsedTime += dt;
    if (m_elapsedTime > m_duration) castOver();
    if (!m_isApplied) {
        if (auto* enemy = dynamic_cast<GAMEEnemy*>(m_acceptor)) {
            // Three of the ten values, 0 to 2, win.
            if (GAMEUtility::RandomInt(0, 9) <= 2) {
                enemy->m_costGold *= 2;
                m_isDoubled = true;
            }
            // Set after a lost roll too, so later ticks do not roll again.
            m_isApplied = true;
        }
    }
}

void GAMEEffectAddCostGold::castOver() {
    // Halves only what was doubled, and clearing the flag keeps a second call from halving again.
    // 15 became 30, so the division is exact.
    if (m_isDoubled) {
        if (auto* enemy = dynamic_cast<GAMEEnemy*>(m_acceptor)) enemy->m_costGold /= 2;
        m_isDoubled = false;
    }
    m_isCastOver = true;
}
