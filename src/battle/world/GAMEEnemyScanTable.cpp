/*
 * Copies position, radius and in-play state out of the enemies, then drops the copies along with
 * the list's address.
 */
#include "battle/world/GAMEEnemyScanTable.h"

#include "battle/units/GAMEEnemy.h"

void GAMEEnemyScanTable::begin(const EnemyList& enemies) {
    m_entries.clear();
    m_entries.reserve(enemies.size());
    for (const auto& e : enemies) m_entries.push_back({e->position(), e->m_radius, !e->isOutOfPlay()});
    m_list = &enemies;
}

void GAMEEnemyScanTable::end() {
    m_list = nullptr;
    m_entries.clear();
}
