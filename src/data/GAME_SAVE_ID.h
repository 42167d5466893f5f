// GAME_SAVE_ID: the numbered slots of the save store. A number is a position in "xml/save.xml"
// and never changes; numbers without a name here are not used by the game. What each slot holds,
// its default and whether it is verified are in GAMESaveSlot.
#pragma once

enum GAME_SAVE_ID : int {
    SAVE_ID_GEMS = 0,
    SAVE_ID_GOLDS = 1,
    SAVE_ID_HELP_FINISHED = 3,
    SAVE_ID_TURRET_UNLOCK = 24,
    SAVE_ID_ITEM_LEFT_TIMES_1 = 32,  // item id n uses SAVE_ID_ITEM_LEFT_TIMES_1 + n - 1
    SAVE_ID_ITEM_LEFT_TIMES_2,
    SAVE_ID_ITEM_LEFT_TIMES_3,
    SAVE_ID_ITEM_LEFT_TIMES_4,
    SAVE_ID_ITEM_LEFT_TIMES_5,
    SAVE_ID_ITEM_LEFT_TIMES_6,
    SAVE_ID_ITEM_LEFT_TIMES_7,
    SAVE_ID_ITEM_LEFT_TIMES_8,
    SAVE_ID_SOUND_ON = 40,
    SAVE_ID_MUSIC_ON = 41,
    SAVE_ID_MUSIC_VOLUME = 42,    // 0 to 100
    SAVE_ID_EFFECTS_VOLUME = 43,  // 0 to 100
    SAVE_ID_UNLOCKED_LEVELS = 59,
    SAVE_ID_LEVEL_SCORES_1 = 60,  // level index i uses SAVE_ID_LEVEL_SCORES_1 + i
    SAVE_ID_LEVEL_SCORES_18 = 77,
    SAVE_ID_LEVEL_STARS_1 = 120,  // level index i uses SAVE_ID_LEVEL_STARS_1 + i
    SAVE_ID_LEVEL_STARS_18 = 137,
    SAVE_ID_VIDEO_AD_TIME = 199,
    SAVE_ID_FB_LOGIN_TIME = 200,
    SAVE_ID_FB_SHARE_TIME = 201,
    SAVE_ID_HAS_RATED = 202,
    SAVE_ID_RATE_POPUP_TIME = 203,
    SAVE_ID_LANGUAGE = 210,  // "" (follow the desktop) or a language code
    SAVE_ID_SEEN_ENEMIES = 230,  // the enemy kinds met in a battle, "14,15,21"
    // Every "xml/save.xml" holds at least this many keys.
    SAVE_ID_MIN_KEY_COUNT = 204,
};
