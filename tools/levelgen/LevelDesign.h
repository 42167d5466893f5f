// LevelDesign: one level as written in its compact design file (assets/levels-src/levelN.level).
// Plain data filled by DesignParser and read by every writer; coordinates are node-map cells
// (column x from the left, row y from the top, path layer z). Knows nothing about files or drawing.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace bw::levelgen {

struct LevelDesign {
    static constexpr int kColumns = 26;
    static constexpr int kRows = 15;
    static constexpr int kTileSize = 50;
    // Area the player surely sees between the HUD bars: columns 4..21, rows 2..12.
    static constexpr int kSafeMinX = 4, kSafeMaxX = 21, kSafeMinY = 2, kSafeMaxY = 12;

    enum class World { Frontier, Canyon, Frozen, Hive };

    struct Cell {
        int x = 0, y = 0, z = 0;
        bool operator==(const Cell&) const = default;
    };

    // A straight deck on path layer 1 from `from` to `to` (inclusive); joined to layer 0 at both ends.
    struct Bridge {
        Cell from, to;
        int line = 0;
    };

    struct Path {
        Cell start, end;
        std::vector<Cell> checkpoints;
        bool flight = false;
        int line = 0;
    };

    // "COUNTxID@PATH at T every I hp H spd S": COUNT enemies of one kind, one every I seconds from T.
    struct Group {
        int count = 1;
        int enemyId = 14;
        int path = 0;
        double at = 0.0;
        double every = 1.5;
        double health = 1.0;
        double speed = 1.0;
    };

    struct Round {
        std::vector<Group> groups;
        int line = 0;
    };

    // How one difficulty scales every spawn of the level.
    struct Scale {
        double health = 1.0;
        double speed = 1.0;
        double count = 1.0;
    };

    std::string sourceFile;
    int number = 0;  // 1..18
    std::string name;
    World world = World::Frontier;
    int mode = 0;
    int startGold = 400;
    int escape = 20;
    int needKill = 0;
    int timeSeconds = 0;
    int rounds = 0;  // modes 1 and 2 give it; mode 0 counts its waves
    double growth = 0.10;  // health coefficient added per round after the first
    std::array<Scale, 3> difficulty{{{0.75, 0.90, 0.80}, {1.00, 1.00, 1.00}, {1.45, 1.12, 1.35}}};

    std::vector<std::string> ground;  // kRows rows of kColumns tile codes
    std::vector<Bridge> bridges;
    std::vector<Path> paths;  // in file order; the index is the "path" of the round files
    std::vector<Round> waves;

    char code(int x, int y) const {
        if (x < 0 || y < 0 || x >= kColumns || y >= kRows) return '\0';
        return ground[static_cast<size_t>(y)][static_cast<size_t>(x)];
    }
    int pathLayers() const { return bridges.empty() ? 1 : 2; }
    int roundCount() const { return mode == 0 ? static_cast<int>(waves.size()) : rounds; }
};

inline const char* worldName(LevelDesign::World w) {
    switch (w) {
        case LevelDesign::World::Frontier: return "frontier";
        case LevelDesign::World::Canyon: return "canyon";
        case LevelDesign::World::Frozen: return "frozen";
        case LevelDesign::World::Hive: return "hive";
    }
    return "frontier";
}

} // namespace bw::levelgen
