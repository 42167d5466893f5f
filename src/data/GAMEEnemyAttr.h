// GAMEEnemyAttr: one enemy kind's record from "attr/enemy.json": walking or flying, health, speed,
// rewards, animations, sounds and the attack type it shrugs off. Plain data owned by GAMEDataEnemy.
#pragma once

#include <string>

struct GAMEEnemyAttr {
    // immuneType of an enemy that every attack type hurts (attack types are 0 to 3).
    static constexpr int kNoImmunity = -1;

    int id = 0;
    std::string type;  // "ground" or "fly"
    std::string name;  // text keys
    std::string describe;
    int healthValue = 1;
    float speed = 1;  // pixels per second
    int costScore = 0;
    int costGold = 0;
    int unlockLevel = 0;
    float scale = 1;
    std::string moveCsb;  // effect table keys
    std::string deadCsb;
    std::string normalSound;  // sound name, empty for none
    bool isNormalLoop = false;
    std::string deadSound;
    int immuneType = kNoImmunity;

    bool isFlying() const { return type == "fly"; }
};
