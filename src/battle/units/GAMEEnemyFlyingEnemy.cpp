/*
 * Plans one route from the current node to the destination node, then on each frame updates the
 * effects before checking the target and moving, until the enemy is dead.
 */
#include "battle/units/GAMEEnemyFlyingEnemy.h"

#include "battle/units/GAMEEnemyHealthBar.h"
#include "map/Astar.h"
#include "map/NodeMap.h"
#include "platform/Log.h"

bool GAMEEnemyFlyingEnemy::findPath() {
    // A flyer plans once; the re-planning asked of everyone after building changes nothing here.
    if (!m_path.empty()) return false;
    bool found = false;
    if (m_currNode && m_desNode && NodeMap::sharedMap()) {
        Astar search;
        found = search.findPathFlyingMode(m_currNode, m_desNode);
        if (found) search.getPath(m_path);
    }
    if (!found) {
        BW_LOG_WARN("enemy can not find path");
        // A missing node or map ends here too: the enemy dies with its gold paid.
        dead(true);
        return false;
    }
    findNextNodeTargetPosition();
    return true;
}

void GAMEEnemyFlyingEnemy::update(float dt) {
    if (isDead()) return;
    updateEffect(dt);
    if (m_desNode && m_currNode && !m_path.empty()) {
        checkTargetPosition(dt);
        updatePosition(dt);
    }
}

void GAMEEnemyFlyingEnemy::updateZorder() {
    // Once the depth is 201, later calls stop here; the bar goes to 202, one above its flyer.
    if (localZOrder() == kFlyingDepth || !m_currNode) return;
    setLocalZOrder(kFlyingDepth);
    if (m_healthBar) m_healthBar->setLocalZOrder(kFlyingDepth + 1);
}
