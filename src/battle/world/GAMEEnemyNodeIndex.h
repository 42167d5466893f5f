// GAMEEnemyNodeIndex: during the world's enemy sweep, which enemies stand on each path node, so
// collision avoidance looks at the few that can block it instead of every enemy on the map. It
// follows the sweep step by step (an enemy's node changes only in its own update; enemies
// released meanwhile are appended; the sweep removes only the enemy it stands at). Anything it
// cannot follow (a node outside the node map) switches it off for the rest of the sweep, and
// callers then walk the whole list: the answers are the same either way.
//
// Beside each enemy it keeps the facts collision avoidance tests, read when the enemy joined or
// was last updated (nothing else changes them during the sweep). On each node the enemies are
// grouped by the lane point they walk to and sorted by speed, so a crowded node costs a look at
// the slower enemies heading the same way, not at everyone on it. Only whether some enemy
// blocks matters, never which one, so the order of the look does not change an answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Geometry.h"
#include "platform/RefCounted.h"

class GAMEEnemy;
class pathNode;

class GAMEEnemyNodeIndex {
public:
    using EnemyList = std::vector<bw::Rc<GAMEEnemy>>;

    // What collision avoidance reads of an enemy, as of its last update.
    struct Facts {
        float speed;
        bw::Vec2 target;  // the lane point it walks to
        bw::Vec2 position;
        bool walking;     // in play and not flying
    };

    // Starts over on the list as it stands, on a node map of columns x rows x layers.
    void begin(const EnemyList& enemies, int columns, int rows, int layers);
    void end() { m_active = false; }
    bool active() const { return m_active; }

    // The sweep removed the enemy it stands at.
    void removeCurrent();
    // The current enemy was updated (its node may have moved) and the sweep moves on; enemies
    // appended to the list meanwhile join.
    void advance(const EnemyList& enemies);

    // True when visitHeld accepts one of the held enemies on node slower than `speed` whose
    // target passes sameTarget(target) (tested once per distinct target), or visitNew one of
    // the enemies appended since the last step (the caller checks everything about those).
    template <typename SameTarget, typename VisitHeld, typename VisitNew>
    bool anySlowerOn(const pathNode* node, float speed, SameTarget sameTarget, const EnemyList& enemies,
                     VisitHeld visitHeld, VisitNew visitNew) const {
        const long cell = cellOf(node);
        if (cell >= 0) {
            const Cell& c = m_cells[static_cast<size_t>(cell)];
            for (size_t g = 0; g < c.used; ++g) {
                const Group& group = c.groups[g];
                if (group.members.empty() || !sameTarget(group.target)) continue;
                for (const Member& m : group.members) {
                    if (!(speed > m.speed)) break;  // slowest first: no slower one follows
                    if (m_links[m.slot] != m.link) continue;  // moved on or removed since
                    if (visitHeld(m_slots[m.slot], m_facts[m.slot])) return true;
                }
            }
        }
        for (size_t k = m_live; k < enemies.size(); ++k)
            if (visitNew(enemies[k].get())) return true;
        return false;
    }

private:
    // An enemy leaving a group is not searched for and taken out (groups on a crowded road are
    // long): its member goes stale, as its slot's link count moves on, until the next begin.
    struct Member {
        float speed;
        uint32_t slot;
        uint32_t link;  // the slot's link count when filed
        bool operator<(const Member& o) const { return speed < o.speed; }
    };
    // Held enemies of one node walking to one lane point, slowest first.
    struct Group {
        bw::Vec2 target;
        std::vector<Member> members;
    };
    // Groups are reused from sweep to sweep so a steady battle allocates nothing here.
    struct Cell {
        std::vector<Group> groups;
        size_t used = 0;
    };

    static Facts factsOf(const GAMEEnemy& enemy);
    long cellOf(const pathNode* node) const;
    void add(GAMEEnemy* enemy);
    Group& groupFor(size_t cell, bw::Vec2 target);
    void link(size_t slot);
    void unlink(size_t slot);

    bool m_active = false;
    int m_columns = 0, m_rows = 0, m_layers = 0;
    // Slots in list order (removed enemies leave a null slot behind).
    std::vector<GAMEEnemy*> m_slots;
    std::vector<const pathNode*> m_slotNodes;
    std::vector<Facts> m_facts;
    std::vector<uint32_t> m_links;  // per slot: how often it was filed or taken out
    std::vector<Cell> m_cells;
    std::vector<size_t> m_touched;  // cells with groups in use, cleared at the next begin
    size_t m_current = 0;           // the slot the sweep stands at
    size_t m_live = 0;              // list entries the index holds (those after it were appended since)
};
