/*
 * Builds one spawn record from the values as given; no range is checked here, so callers must pass
 * sensible ones.
 */
#include "battle/world/EnemyConfig.h"

bw::Rc<EnemyConfig> EnemyConfig::create(int enemyId, float healthXishu, float speedXishu, float time, int pathIndex) {
    auto c = bw::makeRc<EnemyConfig>();
    c->m_enemyId = enemyId;
    c->m_healthXishu = healthXishu;
    c->m_speedXishu = speedXishu;
    c->m_time = time;
    c->m_pathIndex = pathIndex;
    return c;
}
