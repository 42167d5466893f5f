// GAMEEnemyScanTable: where each enemy of the world's list stands, as of the start of the turrets'
// step, side by side in one array. Every turret without a target, every beam and every blast
// looks over the whole list; read through the enemies themselves that is a few cache lines an
// enemy a look, which at thousands of enemies no longer stay in the cache from one look to the
// next. During the turrets' step no enemy moves, the list only grows (released enemies are
// appended), and an enemy out of play never comes back, so the table answers for the enemies it
// holds: a searcher skips those out of play or out of reach by the table and asks the enemy
// itself only whether it is still in play. Enemies appended since are looked at directly.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/Geometry.h"
#include "platform/RefCounted.h"

class GAMEEnemy;

class GAMEEnemyScanTable {
public:
    using EnemyList = std::vector<bw::Rc<GAMEEnemy>>;

    struct Entry {
        bw::Vec2 position;
        float radius;
        bool inPlay;  // false: out of play for good
    };

    // Reads every enemy of the list as it stands.
    void begin(const EnemyList& enemies);
    void end();

    // True while the table stands for this very list (the world's, between begin and end).
    bool covers(const EnemyList& enemies) const { return m_list == &enemies && enemies.size() >= m_entries.size(); }
    // The entries of the list's first size() enemies, in list order.
    const Entry& operator[](size_t i) const { return m_entries[i]; }
    size_t size() const { return m_entries.size(); }

private:
    const EnemyList* m_list = nullptr;
    std::vector<Entry> m_entries;  // kept from step to step: a steady battle allocates nothing here
};
