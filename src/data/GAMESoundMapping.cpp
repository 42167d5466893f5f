/*
 * Turns a sound id into its key or its .ogg path by indexing one table, and a key back into its id
 * by searching the same table. The lookups are static and keep no state, so they work whether or
 * not the singleton has been created.
 */
#include "data/GAMESoundMapping.h"

namespace {

// The id is the index, so the order here must match the numbering of the sound ids: id 0 gives
// "sound/android/music_fighting_1.ogg". A key too many does not compile, but one too few leaves a
// null pointer at the end, which the lookups would then use.
const char* const kKeys[SOUND_COUNT] = {
    "music_fighting_1", "music_fighting_2", "music_lose", "music_main_1", "music_win",
    "effect_btn_pressed",
    "effect_e014_dead", "effect_e015_dead", "effect_e016_dead", "effect_e017_dead",
    "effect_e018_dead", "effect_e018_normal", "effect_e019_dead", "effect_e019_normal",
    "effect_e020_dead", "effect_e021_dead",
    "effect_e022_dead", "effect_e022_normal", "effect_e023_dead", "effect_e023_normal",
    "effect_e024_dead", "effect_e024_normal", "effect_e025_dead", "effect_e025_normal",
    "effect_e026_dead", "effect_e026_normal", "effect_e027_dead", "effect_e027_normal",
    "effect_e028_dead", "effect_e028_normal",
    "effect_i001", "effect_i002", "effect_i003",
    "effect_t007_attack", "effect_t008_attack", "effect_t009_attack", "effect_t010_attack",
    "effect_t011_attack", "effect_t012_attack", "effect_t013_attack", "effect_t014_attack",
    "effect_t015_attack", "effect_t016_attack", "effect_t017_attack", "effect_t018_attack",
    "effect_turret_put_down", "effect_turret_sold", "effect_turret_upgrade", "effect_win_star",
};

} // namespace

GAMESoundMapping* GAMESoundMapping::_instance = nullptr;

GAMESoundMapping* GAMESoundMapping::createInstance() { return getInstance(); }

GAMESoundMapping* GAMESoundMapping::getInstance() {
    if (!_instance) _instance = new GAMESoundMapping();
    return _instance;
}

void GAMESoundMapping::deleteInstance() {
    delete _instance;
    _instance = nullptr;
}

const char* GAMESoundMapping::getSoundKey(int id) { return id >= 0 && id < SOUND_COUNT ? kKeys[id] : ""; }

std::string GAMESoundMapping::getSoundPath(int id) {
    if (id < 0 || id >= SOUND_COUNT) return "";
    return std::string("sound/android/") + kKeys[id] + ".ogg";
}

// Compares the whole key, case included, so a path or a name with ".ogg" finds nothing.
int GAMESoundMapping::getSoundId(const std::string& key) {
    for (int i = 0; i < SOUND_COUNT; ++i)
        if (key == kKeys[i]) return i;
    return -1;
}
