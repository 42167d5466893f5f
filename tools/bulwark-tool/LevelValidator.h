// LevelValidator: checks one level's data as the battle will read it: its level file, its TMX map
// (layer and group names, size, safe area, the super turret), every enemy path with the game's own
// A* on the empty map (checkpoints reached in order; flight paths from the border), and for round
// levels every round file of every difficulty against the enemy catalogue and the paths.
#pragma once

#include <map>
#include <string>

#include "ValidationReport.h"

namespace bw {
class Files;
}

namespace bw::tool {

class LevelValidator {
public:
    static constexpr int kColumns = 26, kRows = 15, kTile = 50;
    static constexpr int kSafeMinColumn = 4, kSafeMaxColumn = 21, kSafeMinRow = 2, kSafeMaxRow = 12;

    // enemyTypes: enemy id -> "ground" or "fly", from the enemy catalogue.
    LevelValidator(const Files& files, const std::map<int, std::string>& enemyTypes, ValidationReport& report)
        : m_files(files), m_enemyTypes(enemyTypes), m_report(report) {}

    // level: 1 to 18, as files number them.
    void check(int level);

    // Reads the enemy catalogue's ids and types; problems go to the report.
    static std::map<int, std::string> readEnemyTypes(const Files& files, ValidationReport& report);

private:
    const Files& m_files;
    const std::map<int, std::string>& m_enemyTypes;
    ValidationReport& m_report;
};

} // namespace bw::tool
