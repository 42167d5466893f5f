/*
 * Keeps each enemy of a sweep as a slot (the enemy, its node, its facts) and as a member of that
 * node's group for its target. begin files the whole list; from then on the sweep reports each
 * enemy it stands at through removeCurrent or advance, so m_current keeps step with it. A member
 * counts only while its link equals the slot's count in m_links, which lets an enemy be refiled
 * without a search for its old member.
 */
#include "battle/world/GAMEEnemyNodeIndex.h"

#include <algorithm>

#include "battle/units/GAMEEnemy.h"
#include "map/pathNode.h"

GAMEEnemyNodeIndex::Facts GAMEEnemyNodeIndex::factsOf(const GAMEEnemy& enemy) {
    return {enemy.m_speed, enemy.m_targetPosition, enemy.position(), !enemy.isOutOfPlay() && !enemy.isFlying()};
}

long GAMEEnemyNodeIndex::cellOf(const pathNode* node) const {
    // Null and out-of-map nodes give -1. Otherwise cells run by column, then row, then layer: with
    // 10 columns and 8 rows, x 3, y 2, z 1 is (1 * 8 + 2) * 10 + 3 = 103.
    if (!node || node->x < 0 || node->y < 0 || node->z < 0 || node->x >= m_columns || node->y >= m_rows || node->z >= m_layers)
        return -1;
    return (static_cast<long>(node->z) * m_rows + node->y) * m_columns + node->x;
}

void GAMEEnemyNodeIndex::begin(const EnemyList& enemies, int columns, int rows, int layers) {
    // Only the cells filled since the last begin are emptied, and this must come before m_touched
    // is cleared, as that is the record of which they are.
    for (size_t cell : m_touched) {
        Cell& c = m_cells[cell];
        for (size_t g = 0; g < c.used; ++g) c.groups[g].members.clear();
        c.used = 0;
    }
    m_touched.clear();
    m_slots.clear();
    m_slotNodes.clear();
    m_facts.clear();
    m_links.clear();
    m_current = 0;
    m_live = 0;
    m_columns = std::max(0, columns);
    m_rows = std::max(0, rows);
    m_layers = std::max(0, layers);
    const size_t cells = static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows) * static_cast<size_t>(m_layers);
    if (m_cells.size() < cells) m_cells.resize(cells);
    m_active = cells > 0;
    // Filed unsorted, then each group sorted once.
    for (const auto& e : enemies) {
        if (!m_active) return;
        if (cellOf(e->m_currNode) < 0) {
            m_active = false;
            return;
        }
        const size_t slot = m_slots.size();
        m_slots.push_back(e.get());
        m_slotNodes.push_back(e->m_currNode);
        m_facts.push_back(factsOf(*e));
        m_links.push_back(0);
        groupFor(static_cast<size_t>(cellOf(e->m_currNode)), m_facts[slot].target)
            .members.push_back({m_facts[slot].speed, static_cast<uint32_t>(slot), 0});
        ++m_live;
    }
    for (size_t cell : m_touched) {
        Cell& c = m_cells[cell];
        for (size_t g = 0; g < c.used; ++g) std::sort(c.groups[g].members.begin(), c.groups[g].members.end());
    }
}

GAMEEnemyNodeIndex::Group& GAMEEnemyNodeIndex::groupFor(size_t cell, bw::Vec2 target) {
    Cell& c = m_cells[cell];
    for (size_t g = 0; g < c.used; ++g)
        if (c.groups[g].target.x == target.x && c.groups[g].target.y == target.y) return c.groups[g];
    // A cell enters m_touched once, when its first group comes into use.
    if (c.used == 0) m_touched.push_back(cell);
    if (c.used == c.groups.size()) c.groups.emplace_back();
    Group& group = c.groups[c.used++];
    group.target = target;
    group.members.clear();
    return group;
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
    m_links.push_back(0);
    link(slot);
    ++m_live;
}

// Files the slot under its node and target, by its facts, after the slower ones.
void GAMEEnemyNodeIndex::link(size_t slot) {
    const Facts& f = m_facts[slot];
    Group& group = groupFor(static_cast<size_t>(cellOf(m_slotNodes[slot])), f.target);
    const Member m{f.speed, static_cast<uint32_t>(slot), m_links[slot]};
    group.members.insert(std::upper_bound(group.members.begin(), group.members.end(), m), m);
}

void GAMEEnemyNodeIndex::unlink(size_t slot) { ++m_links[slot]; }

void GAMEEnemyNodeIndex::removeCurrent() {
    if (!m_active) return;
    unlink(m_current);
    // The slot stays as a null, so the slot numbers held by other members remain right.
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
        // The count goes up before link copies it, so the new member matches and the old one goes
        // stale; in the other order both would be stale.
        unlink(m_current);
        m_slotNodes[m_current] = e->m_currNode;
        held = now;
        link(m_current);
    } else {
        held = now;
    }
    // m_live is also the list position of the first enemy not yet held, since a removal shortens
    // the list and m_live alike.
    ++m_current;
    while (m_active && m_live < enemies.size()) add(enemies[m_live].get());
}
