// EnemyConfig: one spawn of a round: which enemy, on which level path, how many seconds after the
// round's start, and the health and speed coefficients of the difficulty.
#pragma once

#include "platform/RefCounted.h"

class EnemyConfig : public bw::RefCounted {
public:
    static bw::Rc<EnemyConfig> create(int enemyId, float healthXishu, float speedXishu, float time, int pathIndex);

    int m_enemyId = 0;
    float m_healthXishu = 1;
    float m_speedXishu = 1;
    float m_time = 0;
    int m_pathIndex = 0;
};
