// GAMESoundMapping: sound identifiers to files under "sound/android/", and key names to ids.
#pragma once

#include <string>

#include "data/GAME_RES_SOUND_ID.h"

class GAMESoundMapping {
public:
    static GAMESoundMapping* createInstance();
    static GAMESoundMapping* getInstance();
    static void deleteInstance();

    // "sound/android/<key>.ogg", or "" for an id out of range.
    static std::string getSoundPath(int id);
    // The key of an id ("effect_btn_pressed"), or "" out of range.
    static const char* getSoundKey(int id);
    // The id of a key, or -1.
    static int getSoundId(const std::string& key);

private:
    GAMESoundMapping() = default;
    static GAMESoundMapping* _instance;
};
