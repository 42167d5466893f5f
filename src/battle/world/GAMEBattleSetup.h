// GAMEBattleSetup: readies the data for a battle chosen outside the screens (the --battle option,
// the simulator): the level and difficulty, and the turret and item loadouts, the same fields the
// level select and the choice screens fill. Writes nothing to the save store.
#pragma once

#include <string>
#include <vector>

class GAMEBattleSetup {
public:
    // "casual", "tough", "heroic" in any case, or "0" to "2"; -1 for anything else.
    static int difficultyFromName(const std::string& text);
    static const char* difficultyName(int difficulty);  // "casual", "tough", "heroic", "unknown"

    // What a player who has won every level before levelIndex has unlocked, in the catalogue's
    // unlock order (its "unlockLevel", then id), of which the last five.
    static std::vector<int> defaultTurretLoadout(int levelIndex);

    // Chooses level index 0 to 17 and difficulty 0 to 2 and sets the loadouts (any listed kinds,
    // locked or not). False, with nothing changed, for a level or difficulty out of range.
    static bool prepare(int levelIndex, int difficulty, const std::vector<int>& turrets, const std::vector<int>& items);
};
