// GAMEEnemyNodeIndex: during the world's enemy sweep, which enemies stand on each path node, in
// the enemy list's order, so collision avoidance looks at the few on its own node instead of
// every enemy on the map. It follows the sweep step by step (an enemy's node changes only in
// its own update; enemies released meanwhile are appended; the sweep removes only the enemy it
// stands at). Anything it cannot follow (a node outside the node map) switches it off for the
// rest of the sweep, and callers then walk the whole list: the answers are the same either way.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/RefCounted.h"

class GAMEEnemy;
class pathNode;

class GAMEEnemyNodeIndex {
public:
    using EnemyList = std::vector<bw::Rc<GAMEEnemy>>;

    // Starts over on the list as it stands, on a node map of columns x rows x layers.
    void begin(const EnemyList& enemies, int columns, int rows, int layers);
    void end() { m_active = false; }
    bool active() const { return m_active; }

    // The sweep removed the enemy it stands at.
    void removeCurrent();
    // The current enemy was updated (its node may have moved) and the sweep moves on; enemies
    // appended to the list meanwhile join.
    void advance(const EnemyList& enemies);

    // The enemies that may stand on node, in list order: those the index holds on its cell,
    // then any appended since the last step (the caller checks each one's node itself).
    template <typename Visit>
    bool anyOn(const pathNode* node, const EnemyList& enemies, Visit visit) const {
        const long cell = cellOf(node);
        if (cell < 0) return anyIn(enemies, m_live, visit);
        for (size_t slot : m_cells[static_cast<size_t>(cell)])
            if (visit(m_slots[slot])) return true;
        return anyIn(enemies, m_live, visit);
    }

private:
    template <typename Visit>
    static bool anyIn(const EnemyList& enemies, size_t from, Visit visit) {
        for (size_t k = from; k < enemies.size(); ++k)
            if (visit(enemies[k].get())) return true;
        return false;
    }
    long cellOf(const pathNode* node) const;
    void add(GAMEEnemy* enemy);
    void unlink(size_t slot);

    bool m_active = false;
    int m_columns = 0, m_rows = 0, m_layers = 0;
    // Slots in list order (removed enemies leave a null slot behind); each cell lists its slots
    // in increasing order.
    std::vector<GAMEEnemy*> m_slots;
    std::vector<const pathNode*> m_slotNodes;
    std::vector<std::vector<size_t>> m_cells;
    std::vector<size_t> m_touched;  // cells with something in them, cleared at the next begin
    size_t m_current = 0;           // the slot the sweep stands at
    size_t m_live = 0;              // list entries the index holds (those after it were appended since)
};
