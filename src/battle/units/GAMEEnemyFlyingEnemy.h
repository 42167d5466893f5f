// GAMEEnemyFlyingEnemy: the enemy of a "fly" record. Plans its L-shaped flight once (buildings and
// links do not matter to it), neither pushes nor is pushed by others, and flies above every path
// layer once it has left its first tile.
#pragma once

#include "battle/units/GAMEEnemy.h"

class GAMEEnemyFlyingEnemy : public GAMEEnemy {
public:
    static constexpr int kFlyingDepth = 201;

    GAMEEnemyFlyingEnemy() { m_flying = true; }

    void update(float dt) override;
    bool findPath() override;
    void updateZorder() override;
};
