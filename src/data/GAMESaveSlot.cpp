/*
 * Builds one fixed table describing save slots and answers lookups from it. Single slots are
 * listed by hand, loops add the numbered runs for items and levels, and the first call to
 * usedSlots() builds the table that later calls share.
 */
#include "data/GAMESaveSlot.h"

#include <algorithm>

namespace {

std::vector<GAMESaveSlot> buildTable() {
    using K = GAMESaveSlot::Kind;
    std::vector<GAMESaveSlot> t = {
        {SAVE_ID_GEMS, "SAVE_ID_GEMS", K::Integer, 100, true},
        {SAVE_ID_GOLDS, "SAVE_ID_GOLDS", K::Integer, 0, true},
        {SAVE_ID_HELP_FINISHED, "SAVE_ID_HELP_FINISHED", K::Integer, 0, true},
        // Turrets 7, 10 and 11: bits 6, 9 and 10.
        {SAVE_ID_TURRET_UNLOCK, "SAVE_ID_TURRET_UNLOCK", K::Integer, 1600, true},
        {SAVE_ID_SOUND_ON, "SAVE_ID_SOUND_ON", K::Boolean, true, true},
        {SAVE_ID_MUSIC_ON, "SAVE_ID_MUSIC_ON", K::Boolean, true, true},
        {SAVE_ID_MUSIC_VOLUME, "SAVE_ID_MUSIC_VOLUME", K::Integer, 100, true},
        {SAVE_ID_EFFECTS_VOLUME, "SAVE_ID_EFFECTS_VOLUME", K::Integer, 100, true},
        {SAVE_ID_UNLOCKED_LEVELS, "SAVE_ID_UNLOCKED_LEVELS", K::Integer, 1, true},
        {SAVE_ID_VIDEO_AD_TIME, "SAVE_ID_VIDEO_AD_TIME", K::Integer, 0, true},
        {SAVE_ID_FB_LOGIN_TIME, "SAVE_ID_FB_LOGIN_TIME", K::Integer, 0, true},
        {SAVE_ID_FB_SHARE_TIME, "SAVE_ID_FB_SHARE_TIME", K::Integer, 0, true},
        {SAVE_ID_HAS_RATED, "SAVE_ID_HAS_RATED", K::Boolean, false, true},
        {SAVE_ID_RATE_POPUP_TIME, "SAVE_ID_RATE_POPUP_TIME", K::Integer, 0, true},
    };
    // Items 1 to 8 take consecutive slots: item 3 gets 32 + 3 - 1 = 34.
    for (int item = 1; item <= 8; ++item) {
        t.push_back({static_cast<GAME_SAVE_ID>(SAVE_ID_ITEM_LEFT_TIMES_1 + item - 1),
                     "SAVE_ID_ITEM_LEFT_TIMES_" + std::to_string(item), K::Integer, 1, true});
    }
    // Names count from 1 but offsets from 0: level index 2 gives slots 62 and 122, both named with
    // 3.
    for (int level = 0; level < 18; ++level) {
        const std::string n = std::to_string(level + 1);
        t.push_back({static_cast<GAME_SAVE_ID>(SAVE_ID_LEVEL_SCORES_1 + level), "SAVE_ID_LEVEL_SCORES_" + n,
                     K::Integer, 0, false});
        t.push_back({static_cast<GAME_SAVE_ID>(SAVE_ID_LEVEL_STARS_1 + level), "SAVE_ID_LEVEL_STARS_" + n,
                     K::Integer, 0, false});
    }
    // The loops append 60, 120, 61, 121 and so on, so ascending slot order comes from this sort.
    std::sort(t.begin(), t.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return t;
}

} // namespace

const std::vector<GAMESaveSlot>& GAMESaveSlot::usedSlots() {
    static const std::vector<GAMESaveSlot> table = buildTable();
    return table;
}

const GAMESaveSlot* GAMESaveSlot::find(int slot) {
    for (const auto& s : usedSlots()) {
        // The pointer stays valid after return because the static table is not changed once built.
        if (s.id == slot) return &s;
    }
    return nullptr;
}
