// GAMEDataLimits: the largest counts and values the game accepts from its files (level, round
// and attribute files, the battle snapshot). Each is about ten times what the shipped data needs
// (docs/data-files.md lists them with the shipped figures): room for a generous designer, yet
// small enough that a battle built from them stays playable and no sum of them overflows an int.
#pragma once

struct GAMEDataLimits {
    // Rounds a level may declare (shipped: at most 20).
    static constexpr int kMaxRounds = 200;
    // Spawns in one round file (shipped: at most 78).
    static constexpr int kMaxSpawnsPerRound = 1000;
    // Paths in a level file (shipped: at most 6) and checkpoints on one path or saved enemy.
    static constexpr int kMaxPaths = 64;
    static constexpr int kMaxCheckPoints = 256;
    // Enemies a battle snapshot may hold: what one round may spawn.
    static constexpr int kMaxSnapshotEnemies = kMaxSpawnsPerRound;
    // Turrets and items stand one to a tile (shipped maps: 26 x 15 = 390 tiles).
    static constexpr int kMaxSnapshotTurrets = 5000;
    static constexpr int kMaxSnapshotItems = 5000;
    static constexpr int kMaxSnapshotIds = 64;  // the turret and item bars' lists

    // An enemy's catalogue health and speed in pixels a second (shipped: 3 000 and 90).
    static constexpr int kMaxEnemyHealth = 1'000'000;
    static constexpr float kMaxEnemySpeed = 1000.0f;
    // A spawn's coefficients in a round file (shipped: 2.9 and 1.05).
    static constexpr float kMaxHealthXishu = 100.0f;
    static constexpr float kMaxSpeedXishu = 10.0f;
    // A spawned enemy's full health: catalogue health times its coefficient, never more.
    static constexpr int kMaxSpawnHealth = 100'000'000;

    // Gold, score, kills, escapes and the other battle counters (gold and score stay far
    // below this in any battle the shipped levels allow).
    static constexpr int kMaxCounter = 100'000'000;
    // Seconds: a level's time limit, the battle clocks a snapshot holds and a spawn's time in its
    // round (shipped: 240 s and 23 s; a spawn set far off never comes, which tests use).
    static constexpr int kMaxSeconds = 1'000'000;
    static constexpr float kMaxSpawnTime = static_cast<float>(kMaxSeconds);
};
