// GAMETurretRecord: what one placed turret did in its battle: its kind and tile, the highest level
// it reached, the health it took from enemies (splash included) and the enemies it killed. The
// turret and the world share it, so shells still in flight after a sale keep counting.
#pragma once

struct GAMETurretRecord {
    int kind = 0;
    int col = -1;
    int row = -1;
    int level = 1;
    long long damage = 0;
    int kills = 0;
};
