// GAMEItemAttr: one battle item's record from "attr/item.json": text keys, icon, prices in gems
// and golds, and how its picture is drawn on the map. Plain data owned by GAMEDataItem.
#pragma once

#include <string>

#include "platform/Geometry.h"

struct GAMEItemAttr {
    int id = 0;
    std::string name;      // text key
    std::string describe;  // text key
    std::string iconName;  // sprite-frame name
    int costGems = 0;      // price of one use
    int costGolds = 0;
    float scale = 1;
    std::string anchorPoint;  // "{x,y}" as written in the file
    bw::Vec2 anchor;          // anchorPoint read as a point
};
