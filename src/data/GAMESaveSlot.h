// GAMESaveSlot: what each used save slot holds: its name, integer or boolean, the default its owner
// reads with and whether the owner verifies it. Owners pass these to GAMESaveManage themselves; the
// table serves tools (bulwark-tool save) and tests. Depends on GAME_SAVE_ID and Variant only.
#pragma once

#include <string>
#include <vector>

#include "data/GAME_SAVE_ID.h"
#include "platform/Variant.h"

struct GAMESaveSlot {
    enum class Kind { Integer, Boolean };

    GAME_SAVE_ID id;
    std::string name;  // "SAVE_ID_GOLDS", "SAVE_ID_LEVEL_STARS_3"
    Kind kind;
    bw::Variant defaultValue;
    bool verify;

    // Every slot the game uses, in slot order.
    static const std::vector<GAMESaveSlot>& usedSlots();
    // The used slot with this number, or null.
    static const GAMESaveSlot* find(int slot);
};
