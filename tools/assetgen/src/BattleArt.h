// BattleArt: the battle's own pieces in "images/pictures2": HUD buttons ("images/play_bnt_*"),
// build-hint tiles, the path arrow, health-bar frames, the eight item pictures (whose frame names
// are the items' "iconName"), the super turret's parts and shell, the turret menu buttons, HUD
// bars and slots; plus the range-ring discs "images/play_yuan_green.png" / "_red.png".
#pragma once

#include <string>
#include <vector>

namespace bw::art {

class ArtOutput;

class BattleArt {
public:
    // Item frame names by item id 1..8 ("iconName" of attr/item.json).
    static std::string itemIconName(int itemId);
    static void describe(ArtOutput& out);
};

} // namespace bw::art
