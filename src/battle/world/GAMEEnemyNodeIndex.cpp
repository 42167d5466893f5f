#include "battle/world/GAMEEnemyNodeIndex.h"

#include <algorithm>

#include "battle/units/GAMEEnemy.h"
#include "map/pathNode.h"

GAMEEnemyNodeIndex::Facts GAMEEnemyNodeIndex::factsOf(const GAMEEnemy& enemy) {
    return {enemy.m_speed, enemy.m_targetPosition, enemy.position(), !enemy.isOutOfPlay() && !enemy.isFlying()};
}

long GAMEEnemyNodeIndex::cellOf(const pathNode* node) const {
    if (!node || node->x < 0 || node->y < 0 || node->z < 0 || node->x >= m_columns || node->y >= m_rows || node->z >= m_layers)
        return -1;
    return (static_cast<long>(node->z) * m_rows + node->y) * m_columns + node->x;
}

void GAMEEnemyNodeIndex::begin(const EnemyList& enemies, int columns, int rows, int layers) {
    for (size_t cell : m_touched) {
        Cell& c = m_cells[cell];
        for (size_t g = 0; g < c.used; ++g) c.groups[g].slots.clear();
        c.used = 0;
    }
    m_touched.clear();
    m_slots.clear();
    m_slotNodes.clear();
    m_facts.clear();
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
    if (cellOf(enemy->m_currNode) < 0) {
        m_active = false;
        return;
    }
    const size_t slot = m_slots.size();
    m_slots.push_back(enemy);
    m_slotNodes.push_back(enemy->m_currNode);
    m_facts.push_back(factsOf(*enemy));
    link(slot);
    ++m_live;
}

// Files the slot under its node and target, by its facts, among the slower ones.
void GAMEEnemyNodeIndex::link(size_t slot) {
    const size_t cell = static_cast<size_t>(cellOf(m_slotNodes[slot]));
    Cell& c = m_cells[cell];
    const Facts& f = m_facts[slot];
    Group* group = nullptr;
    for (size_t g = 0; g < c.used && !group; ++g)
        if (c.groups[g].target.x == f.target.x && c.groups[g].target.y == f.target.y) group = &c.groups[g];
    if (!group) {
        if (c.used == 0) m_touched.push_back(cell);
        if (c.used == c.groups.size()) c.groups.emplace_back();
        group = &c.groups[c.used++];
        group->target = f.target;
        group->slots.clear();
    }
    auto at = std::upper_bound(group->slots.begin(), group->slots.end(), f.speed,
                               [this](float speed, size_t other) { return speed < m_facts[other].speed; });
    group->slots.insert(at, slot);
}

void GAMEEnemyNodeIndex::unlink(size_t slot) {
    Cell& c = m_cells[static_cast<size_t>(cellOf(m_slotNodes[slot]))];
    const Facts& f = m_facts[slot];
    for (size_t g = 0; g < c.used; ++g) {
        Group& group = c.groups[g];
        if (group.target.x != f.target.x || group.target.y != f.target.y) continue;
        auto at = std::find(group.slots.begin(), group.slots.end(), slot);
        if (at != group.slots.end()) group.slots.erase(at);
        return;
    }
}

void GAMEEnemyNodeIndex::removeCurrent() {
    if (!m_active) return;
    unlink(m_current);
    m_slots[m_current] = nullptr;
    ++m_current;
    --m_live;
}

void GAMEEnemyNodeIndex::advance(const EnemyList& enemies) {
    if (!m_active) return;
    GAMEEnemy* e = m_slots[m_current];
    const Facts now = factsOf(*e);
    Facts& held = m_facts[m_current];
    if (e->m_currNode != m_slotNodes[m_current] || now.target.x != held.target.x || now.target.y != held.target.y ||
        now.speed != held.speed) {
        if (cellOf(e->m_currNode) < 0) {
            m_active = false;
            return;
        }
        unlink(m_current);
        m_slotNodes[m_current] = e->m_currNode;
        held = now;
        link(m_current);
    } else {
        held = now;
    }
    ++m_current;
    while (m_active && m_live < enemies.size()) add(enemies[m_live].get());
}
