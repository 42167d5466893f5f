// GAMETurretAttr: one turret kind's record from "attr/turret.json": names, prices, damage, attack
// interval and range per upgrade level, unlock prices, blind zone, sounds and picture anchor.
// Plain data owned by GAMEDataTurret; ranges are in tiles (the turret scales them to pixels).
#pragma once

#include <string>

#include "platform/Geometry.h"

struct GAMETurretAttr {
    int id = 0;
    std::string name;  // text keys
    std::string describe1, describe2, describe3;
    std::string iconName;  // sprite-frame name
    int buildCost1 = 0, buildCost2 = 0, buildCost3 = 0;  // build, then upgrade to 2 and to 3
    int damage1 = 0, damage2 = 0, damage3 = 0;
    float attackSpeed1 = 1, attackSpeed2 = 1, attackSpeed3 = 1;  // seconds between attacks
    float attackRange1 = 0, attackRange2 = 0, attackRange3 = 0;  // tiles
    int unlockLevel = 0;
    int unlockGem = 0;
    int unlockGold = 0;
    float attackMangQu = 0;  // blind-zone radius, tiles
    std::string attackSound, hitSound;
    std::string anchorPoint;  // "{x,y}" as written in the file
    bw::Vec2 anchor;          // anchorPoint read as a point

    // Per-level views; a level outside 1 to 3 answers as level 1 does.
    int buildCost(int level) const { return level == 2 ? buildCost2 : level == 3 ? buildCost3 : buildCost1; }
    int damage(int level) const { return level == 2 ? damage2 : level == 3 ? damage3 : damage1; }
    float attackSpeed(int level) const { return level == 2 ? attackSpeed2 : level == 3 ? attackSpeed3 : attackSpeed1; }
    float attackRange(int level) const { return level == 2 ? attackRange2 : level == 3 ? attackRange3 : attackRange1; }
    const std::string& describe(int level) const { return level == 2 ? describe2 : level == 3 ? describe3 : describe1; }
};
