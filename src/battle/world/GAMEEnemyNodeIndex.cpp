/*
 * Files enemies under the map cell of their node and keeps that filing in step with a sweep over
 * the enemy list. After begin, each enemy swept needs exactly one call, removeCurrent if it left
 * the list or advance if it stayed, because both move m_current on. Once the index is inactive,
 * both do nothing until the next begin.
 */
#include "battle/world/GAMEEnemyNodeIndex.h"

#include <algorithm>

#include "battle/units/GAMEEnemy.h"
#include "map/pathNode.h"

long GAMEEnemyNodeIndex::cellOf(const pathNode* node) const {
    if (!node || node->x < 0 || node->y < 0 || node->z < 0 || node->x >= m_columns || node->y >= m_rows || node->z >= m_layers)
        return -1;
    // With 10 columns and 8 rows, node (3, 2, 1) gives (1 * 8 + 2) * 10 + 3 = 103.
    return (static_cast<long>(node->z) * m_rows + node->y) * m_columns + node->x;
}

void GAMEEnemyNodeIndex::begin(const EnemyList& enemies, int columns, int rows, int layers) {
    // Clears only the cells used last time. m_cells never shrinks, so these numbers hold even when
    // the map size changes.
    for (size_t cell : m_touched) m_cells[cell].clear();
    m_touched.clear();
    m_slots.clear();
    m_slotNodes.clear();
    m_current = 0;
    m_live = 0;
    m_columns = std::max(0, columns);
    m_rows = std::max(0, rows);
    m_layers = std::max(0, layers);
    const size_t cells = static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows) * static_cast<size_t>(m_layers);
    if (m_cells.size() < cells) m_cells.resize(cells);
    m_active = cells > 0;
    for (const auto& e : enemies) {
        if (!m_active) return;
        add(e.get());
    }
}

void GAMEEnemyNodeIndex::add(GAMEEnemy* enemy) {
    const long cell = cellOf(enemy->m_currNode);
    if (cell < 0) {
        m_active = false;
        return;
    }
    const size_t slot = m_slots.size();
    m_slots.push_back(enemy);
    m_slotNodes.push_back(enemy->m_currNode);
    std::vector<size_t>& list = m_cells[static_cast<size_t>(cell)];
    if (list.empty()) m_touched.push_back(static_cast<size_t>(cell));
    list.push_back(slot);  // the largest slot yet: the list stays in order
    ++m_live;
}

void GAMEEnemyNodeIndex::unlink(size_t slot) {
    // Looks under the node the slot was filed by, not the enemy's present one, which may have
    // changed.
    std::vector<size_t>& list = m_cells[static_cast<size_t>(cellOf(m_slotNodes[slot]))];
    list.erase(std::lower_bound(list.begin(), list.end(), slot));
}

void GAMEEnemyNodeIndex::removeCurrent() {
    if (!m_active) return;
    unlink(m_current);
    // The slot is emptied, not erased, so later slot numbers stay valid.
    m_slots[m_current] = nullptr;
    ++m_current;
    --m_live;
}

void GAMEEnemyNodeIndex::advance(const EnemyList& enemies) {
    if (!m_active) return;
    GAMEEnemy* e = m_slots[m_current];
    if (e->m_currNode != m_slotNodes[m_current]) {
        const long cell = cellOf(e->m_currNode);
        if (cell < 0) {
            m_active = false;
            return;
        }
        unlink(m_current);
        m_slotNodes[m_current] = e->m_currNode;
        std::vector<size_t>& list = m_cells[static_cast<size_t>(cell)];
        if (list.empty()) m_touched.push_back(static_cast<size_t>(cell));
        list.insert(std::lower_bound(list.begin(), list.end(), m_current), m_current);
    }
    // Removals make slots and list positions differ, so m_live finds the newcomers: after one
    // removal from five, the next arrival is enemies[4] but takes slot 5.
    ++m_current;
    while (m_active && m_live < enemies.size()) add(enemies[m_live].get());
}
