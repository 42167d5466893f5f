// GAMEDataEnemy: the enemy catalogue, read once from "attr/enemy.json" (through bw::Files) and
// asked by id by the wave manager and the enemies. A broken file leaves it empty; an element with
// a missing or mistyped key is refused with a log line; the first record of an id wins.
#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>

#include "data/GAMEEnemyAttr.h"

class GAMEDataEnemy {
public:
    static constexpr const char* kAttrFile = "attr/enemy.json";

    GAMEDataEnemy();  // loads kAttrFile
    GAMEDataEnemy(const GAMEDataEnemy&) = delete;
    GAMEDataEnemy& operator=(const GAMEDataEnemy&) = delete;

    // The record of id, or null.
    const GAMEEnemyAttr* getEnemyAttr(int id) const;

    // Replaces the catalogue by the records of a JSON text; the number of records kept.
    size_t loadAttributes(std::string_view json);
    size_t size() const { return m_attrs.size(); }

private:
    std::unordered_map<int, std::unique_ptr<GAMEEnemyAttr>> m_attrs;
};
